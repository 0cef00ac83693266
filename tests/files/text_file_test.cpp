// Loading and saving documents and blocks through the prompts, and the safe save.
#include "files/text_file.hpp"

#include <sys/stat.h>

#include <cerrno>

#include "files/pick_list.hpp"
#include "files/text_format.hpp"
#include "files_fixture.hpp"

namespace files_test {
namespace {

using platform::Key;
using platform::TypedText;

// Runs the load, save and block commands the way a user would meet them, against real files in the
// scratch directory. A test queues the keys for the prompts it expects, calls one files::
// function, which uses them up, and then compares the disk, the document, ed.DocName and
// TextSaved. The keys must be queued before the call, in the order the questions come. Where a
// message matters, Note() goes into the script just ahead of the answer, and Shown() searches the
// screens collected that way. Failing disks are played by swapping the write function.
class TextFileTest : public FilesTest {
 protected:
  // Clears the prompt's field, types the text and presses Enter.
  void Answer(const std::string& text) {
    // Answer("") hands in an empty field because the offered text is cleared first; a test that
    // wants the offered name sends a bare Enter instead.
    Keys({Key(platform::KeyCtrlY)});
    Keys(TypedText(text));
    Keys({Key(platform::KeyEnter)});
  }
  // Lists files and subdirectories of the scratch directory itself, without descending. Comparing
  // the whole list also catches a temporary file that a save left behind, whatever its name.
  std::vector<std::string> DirectoryEntries() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(Path(""))) {
      const std::string name = e.path().filename().string();
      if (!name.ends_with(".wml")) names.push_back(name);   // the lock of the open document
    }
    // directory_iterator promises no order, so the names are sorted to make the lists comparable.
    std::sort(names.begin(), names.end());
    return names;
  }
  // A reference to the editor's own state, so a DocName or RightMargin changed by a files:: call
  // is seen here at once.
  editor::EditorState& ed = editor::Ed();
};

TEST_F(TextFileTest, NewDocumentIsSavedUnderTheNameGivenWithItsExtension) {
  // The literal is split after \xE1 because the following "e" is a hex digit and would otherwise
  // be read as part of the escape. The trailing "|" is the test's way of writing the \xFF that
  // stands before the line end in the file.
  SetDocument({"Lieber Hans,|", "", "viele Gr\x81\xE1" "e.|"});
  Answer("brief");             // the name prompt
  Answer("Brief an Hans");     // the recognition text of a document new in the pick list
  ASSERT_TRUE(files::QuickSave());
  EXPECT_EQ(Read("BRIEF.TXT"), "Lieber Hans,\xFF\r\n\r\nviele Gr\x81\xE1" "e.\xFF\r\n");
  EXPECT_EQ(ed.DocName, Dir() + "BRIEF.TXT");
  EXPECT_TRUE(editor::Doc().TextSaved);
  // The pick list file has its full fixed size after the first entry already.
  EXPECT_EQ(fs::file_size(Path("WORTMAL.PCK")), files::PickFileSize);

  Answer("brief");
  Answer("");   // BRIEF.ASC is the document's name now, new in the pick list
  ASSERT_TRUE(files::SaveText(true, 1, editor::Doc().LastLine, files::SaveForm::Flowing));
  EXPECT_EQ(Read("BRIEF.ASC"), "Lieber Hans,\xFF\r\n viele Gr\x81\xE1" "e.\xFF\r\n");
  // Keys left over would mean that a question expected here was not asked.
  EXPECT_TRUE(backend.ScriptDone());
}

TEST_F(TextFileTest, SavingAgainKeepsTheOldFileAsBackup) {
  Write("BRIEF.TXT", "alt\r\n");
  ed.DocName = Dir() + "BRIEF.TXT";
  SetDocument({"neu|"});
  // The document already has a name, so this answers the recognition text, not a name prompt.
  Answer("Brief");
  ASSERT_TRUE(files::QuickSave());
  EXPECT_EQ(Read("BRIEF.TXT"), "neu\xFF\r\n");
  EXPECT_EQ(Read("BRIEF.BAK"), "alt\r\n");

  editor::StoreLine(2, "mehr");
  ASSERT_TRUE(files::QuickSave()) << "no second question for a known document";
  // The backup goes back one save only: "alt" is gone now, and BRIEF.BAK holds what BRIEF.TXT held
  // before this save.
  EXPECT_EQ(Read("BRIEF.BAK"), "neu\xFF\r\n");
  EXPECT_TRUE(backend.ScriptDone());
  EXPECT_EQ(DirectoryEntries(), (std::vector<std::string>{"BRIEF.BAK", "BRIEF.TXT", "WORTMAL.PCK"}));
}

TEST_F(TextFileTest, ABackupThatIsAHardLinkToTheFileLeavesNoTemporaryFile) {
  Write("BRIEF.TXT", "alt\r\n");
  // Both names now lead to the same file. POSIX rename does nothing and still reports success when
  // source and target are links to one file, so a name expected to vanish by renaming would stay
  // behind; the directory list at the end would show it.
  fs::create_hard_link(Path("BRIEF.TXT"), Path("BRIEF.BAK"));
  ed.DocName = Dir() + "BRIEF.TXT";
  SetDocument({"neu"});
  Answer("");
  ASSERT_TRUE(files::QuickSave());
  EXPECT_EQ(Read("BRIEF.TXT"), "neu\r\n");
  EXPECT_EQ(Read("BRIEF.BAK"), "alt\r\n");
  EXPECT_EQ(DirectoryEntries(), (std::vector<std::string>{"BRIEF.BAK", "BRIEF.TXT", "WORTMAL.PCK"}));
}

TEST_F(TextFileTest, SavingThroughALinkReplacesTheFileItPointsTo) {
  Write("echt/brief.txt", "alt\r\n");
  // The link's target is relative to the directory of the link, so it resolves inside the scratch
  // directory wherever that lies.
  fs::create_symlink("echt/brief.txt", Path("BRIEF.TXT"));
  ed.DocName = Dir() + "BRIEF.TXT";
  SetDocument({"neu"});
  Answer("");
  ASSERT_TRUE(files::QuickSave());
  EXPECT_TRUE(fs::is_symlink(Path("BRIEF.TXT")));
  EXPECT_EQ(Read("echt/brief.txt"), "neu\r\n");
  // The backup lies beside the real file and takes its name from there, not from the link.
  EXPECT_EQ(Read("echt/brief.BAK"), "alt\r\n");
}

TEST_F(TextFileTest, SavingABackupFileMakesNoBackupOfIt) {
  Write("NOTIZ.BAK", "alt\r\n");
  // The backup name made from NOTIZ.BAK would be NOTIZ.BAK itself; the save replaces the file and
  // leaves no second one.
  ed.DocName = Dir() + "NOTIZ.BAK";
  SetDocument({"neu"});
  Answer("");
  ASSERT_TRUE(files::QuickSave());
  EXPECT_EQ(Read("NOTIZ.BAK"), "neu\r\n");
  EXPECT_EQ(DirectoryEntries(), (std::vector<std::string>{"NOTIZ.BAK", "WORTMAL.PCK"}));
}

// The name field holds 60 characters; a document deeper down must still be saved where it is.
TEST_F(TextFileTest, ALongDocumentPathTakenAsOfferedIsSavedUnderTheWholeName) {
  const std::string longDir = std::string(45, 'd') + "/";
  // Without the scratch directory the first name has 45 + 1 + 9 = 55 characters and fits the field
  // of 60; the second has 55 + 31 = 86 and cannot be offered whole.
  const std::string cases[] = {
      longDir + "BRIEF.TXT",                                        // fits relative to here
      longDir + std::string(30, 'e') + "/" + "BRIEF.TXT",           // does not fit at all
  };
  for (const std::string& relative : cases) {
    SCOPED_TRACE(relative);
    Write(relative, "alt\r\n");
    ed.DocName = Dir() + relative;
    SetDocument({"neu|"});
    // The name as offered and "Ja" to overwriting (too long a name for the pick list).
    Keys({Key(platform::KeyEnter), platform::Typed('j')});
    // The first argument true asks for the name even though the document has one.
    ASSERT_TRUE(files::SaveText(true, 1, editor::Doc().LastLine, files::SaveForm::Text));
    EXPECT_EQ(Read(relative), "neu\xFF\r\n");
    // A name cut to the width of the field must not end up as the document's name.
    EXPECT_EQ(ed.DocName, Dir() + relative);
    EXPECT_TRUE(backend.ScriptDone());
  }
}

TEST_F(TextFileTest, AMaskIsNoNameToSaveUnder) {
  SetDocument({"neu"});
  Answer("*.txt");
  // Enter closes the error message; no second name prompt follows, and the document keeps the name
  // it had.
  Keys({Note(), Key(platform::KeyEnter)});
  EXPECT_FALSE(files::QuickSave());
  EXPECT_TRUE(Shown("*.txt konnte nicht gespeichert werden"));
  EXPECT_EQ(ed.DocName, "NONAME.TXT");
}

TEST_F(TextFileTest, F2OnADocumentNamedByAMaskAsksForAName) {
  SetDocument({"neu"});
  ed.DocName = Dir() + "*.TXT";   // the program was started on "*.TXT" and no file matched
  // One QuickSave call runs through all of this: the refused mask, the message closed with Enter,
  // then the name prompt answered below.
  Keys({Note(), Key(platform::KeyEnter)});
  Answer("brief");
  Answer("");   // the recognition text
  ASSERT_TRUE(files::QuickSave());
  EXPECT_TRUE(Shown("*.TXT konnte nicht gespeichert werden"));
  EXPECT_FALSE(Exists("*.TXT"));
  EXPECT_EQ(Read("BRIEF.TXT"), "neu\r\n");
  EXPECT_EQ(ed.DocName, Dir() + "BRIEF.TXT");
}

TEST_F(TextFileTest, OverwritingAnExistingFileIsAskedFirst) {
  Write("BRIEF.TXT", "alt\r\n");
  SetDocument({"neu"});
  // Typed in small letters, the name still meets the existing BRIEF.TXT, so the question comes up.
  Answer("brief.txt");
  Keys({platform::Typed('n')});   // "Nein"
  EXPECT_FALSE(files::QuickSave());
  EXPECT_EQ(Read("BRIEF.TXT"), "alt\r\n");
  EXPECT_EQ(ed.DocName, "NONAME.TXT");
  EXPECT_FALSE(editor::Doc().TextSaved);
}

// Stands in for write(2) and fails the way it does, with -1 and the reason in errno.
ssize_t DiskFull(int, const void*, size_t) {
  errno = ENOSPC;
  return -1;
}

// Kept outside the function because the replacement for write has no state of its own. It is not
// set back anywhere, so set it to 0 before installing FullAfter100000 a second time.
std::size_t writtenSoFar = 0;
ssize_t FullAfter100000(int fd, const void* data, size_t size) {
  // A piece that would pass the limit is refused whole, with no partial write; exactly 100000
  // bytes still fit.
  if (writtenSoFar + size > 100000) return DiskFull(fd, data, size);
  writtenSoFar += size;
  return ::write(fd, data, size);
}

// A document of many pieces is saved byte for byte and loads back line for line; a disk that
// fills up after the first pieces leaves the old file as it was.
TEST_F(TextFileTest, ALargeDocumentSavesInPiecesAndLoadsBack) {
  std::vector<std::string> lines;
  for (int i = 0; i < 9000; ++i)
    lines.push_back(std::to_string(i) + std::string(static_cast<std::size_t>(i % 90), 'x') + (i % 7 ? "" : "|"));
  SetDocument(lines);
  const std::string bytes = files::EncodeDocument(1, 9000, false, false);
  // Makes sure that saving really takes several writes. The text comes to some 450000 bytes, which
  // also puts the 100000 byte limit used below in the middle of it.
  ASSERT_GT(bytes.size(), 3 * files::DocumentPieceBytes);
  ed.DocName = Dir() + "GROSS.TXT";
  Answer("Ein langer Text");   // the recognition text of a document new in the pick list
  ASSERT_TRUE(files::QuickSave());
  EXPECT_EQ(Read("GROSS.TXT"), bytes);

  // Changes the text, so the failing save has something new to write that must not reach the old
  // file.
  editor::StoreLine(1, "anders");
  files::SetWriteFunction(FullAfter100000);
  Keys({Note(), Key(platform::KeyEnter)});
  EXPECT_FALSE(files::QuickSave());
  EXPECT_EQ(Read("GROSS.TXT"), bytes);
  EXPECT_FALSE(editor::Doc().TextSaved);
  files::SetWriteFunction(nullptr);

  editor::ClearDocument();
  files::LoadText(false);
  EXPECT_EQ(Document(), lines);
}

TEST_F(TextFileTest, AFailingSaveKeepsOldFileNameAndUnsavedState) {
  struct Case {
    const char* what;
    std::string name;
    bool diskFull;
  };
  Write("DATEI", "keine Verzeichnis");
  Write("ORDNER.TXT/inhalt", "x");
  Write("BRIEF.TXT", "alt\r\n");
  Write("BRIEF.BAK", "sicher\r\n");
  // DATEI is a regular file, so no path can lead through it. The third name has 304 characters,
  // over the 255 that usual file systems allow for one name.
  const Case cases[] = {
      {"directory part is a file", Dir() + "DATEI/BRIEF.TXT", false},
      {"disk full while writing", Dir() + "BRIEF.TXT", true},
      {"name too long", Dir() + std::string(300, 'X') + ".TXT", false},
  };
  // Taken once before the loop: each case must leave the directory as it found it, so the same
  // list serves for all three.
  const std::vector<std::string> before = DirectoryEntries();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    screens.clear();
    ed.DocName = c.name;
    SetDocument({"neu|"});
    // Set anew for each case; nullptr brings back the real write, so the full disk of the second
    // case does not reach the third.
    files::SetWriteFunction(c.diskFull ? DiskFull : nullptr);
    Keys({Note(), Key(platform::KeyEnter)});
    EXPECT_FALSE(files::QuickSave());
    EXPECT_TRUE(Shown(" konnte nicht gespeichert werden")) << screens.at(0);
    EXPECT_EQ(ed.DocName, c.name);
    EXPECT_FALSE(editor::Doc().TextSaved);
    EXPECT_EQ(Document(), std::vector<std::string>{"neu|"});
    EXPECT_EQ(Read("BRIEF.TXT"), "alt\r\n");
    EXPECT_EQ(Read("BRIEF.BAK"), "sicher\r\n");
    EXPECT_EQ(DirectoryEntries(), before) << "no temporary file is left behind";
  }
}

TEST_F(TextFileTest, LoadingAppliesTheReadingRules) {
  // Four rules in one file: a lone \n does not end a line, 200 characters are cut to 140, the mark
  // at the end of a line is kept, and Ctrl-Z (\x1A) ends the text, whatever follows it.
  std::string bytes = "eins\ntwo\r\n" + std::string(200, 'x') + "\r\nletzte|\r\n\x1A" "nicht mehr\r\n";
  Write("regeln.txt", Marked(bytes));
  // The file is called regeln.txt on disk; it is found regardless of case, and the document then
  // goes by the name in capitals.
  ed.DocName = "REGELN.TXT";
  Keys({Note(), Key(platform::KeyEnter)});
  files::LoadText(false);
  EXPECT_EQ(Document(), (std::vector<std::string>{"eins\ntwo", std::string(140, 'x'), "letzte|"}));
  EXPECT_TRUE(Shown("REGELN.TXT konnte nicht ganz geladen werden")) << "the cut line is reported";
  EXPECT_TRUE(backend.ScriptDone());
  // The margin is one less than the longest line kept, 140 - 1.
  EXPECT_EQ(ed.RightMargin, 139);
  EXPECT_EQ(ed.DocName, Dir() + "REGELN.TXT");
  EXPECT_TRUE(editor::Doc().TextSaved);
}

TEST_F(TextFileTest, TheRightMarginMakesRoomForTheLongestLine) {
  Write("B80.TXT", std::string(80, 'b') + "\r\nkurz\r\n");
  ed.DocName = "B80.TXT";
  files::LoadText(false);
  EXPECT_EQ(ed.RightMargin, 79);
  Write("B50.TXT", std::string(50, 'b') + "\r\n");
  ed.DocName = "B50.TXT";
  // A line of 50 would need a margin of 49 only. Loading widens the margin when a line needs it
  // but does not narrow it.
  ed.RightMargin = 70;
  files::LoadText(false);
  EXPECT_EQ(ed.RightMargin, 70);
}

TEST_F(TextFileTest, AFileOverTheLineLimitLoadsAsFarAsItGoes) {
  std::string bytes;
  // Line N holds the number N, so the check of the last line also shows that no line was lost or
  // shifted before it.
  for (int i = 1; i <= editor::MaxLines + 1; ++i) bytes += std::to_string(i) + "\r\n";
  Write("LANG.TXT", bytes);
  ed.DocName = "LANG.TXT";
  Keys({Note(), Key(platform::KeyEnter)});
  files::LoadText(false);
  EXPECT_EQ(editor::Doc().LastLine, editor::MaxLines);
  EXPECT_EQ(editor::GetLine(editor::MaxLines).substr(0, 4), "9999");
  EXPECT_TRUE(Shown("LANG.TXT konnte nicht ganz geladen werden"));
}

TEST_F(TextFileTest, ReadingStopsAtTheSizeLimit) {
  Write("GROSS.TXT", "0123456789");
  // The literal is split because the "3" would otherwise be read as part of the hex escape. Ctrl-Z
  // is the third of ten bytes.
  Write("ENDE.TXT", "01\x1A" "3456789");
  std::string bytes;
  bool truncated = false;
  ASSERT_TRUE(files::ReadWholeFile("GROSS.TXT", bytes, truncated, 4));
  EXPECT_EQ(bytes, "0123");
  EXPECT_TRUE(truncated);
  // A limit equal to the file size is not a cut: reaching the limit alone does not set truncated,
  // there must be more behind it.
  ASSERT_TRUE(files::ReadWholeFile("GROSS.TXT", bytes, truncated, 10));
  EXPECT_FALSE(truncated);
  // The limit of 4 cuts the file as well, but Ctrl-Z lies within the first 4 bytes, so no text is
  // lost.
  ASSERT_TRUE(files::ReadWholeFile("ENDE.TXT", bytes, truncated, 4));
  EXPECT_FALSE(truncated) << "nothing behind a Ctrl-Z counts";
  EXPECT_FALSE(files::ReadWholeFile("FEHLT.TXT", bytes, truncated));
}

TEST_F(TextFileTest, LoadPromptReportsAMissingFileAndKeepsTheDocument) {
  SetDocument({"bleibt|"});
  ed.DocName = "ALT.TXT";
  // With the prompt a missing file is an error and the typed name is dropped. Without it, as in
  // LoadingANewNameKeepsTheDocumentUnderThatName, the name is taken for a new document.
  Answer("fehlt.txt");
  Keys({Note(), Key(platform::KeyEnter)});
  files::LoadText(true);
  EXPECT_TRUE(Shown("fehlt.txt nicht gefunden!"));
  EXPECT_EQ(Document(), std::vector<std::string>{"bleibt|"});
  EXPECT_EQ(ed.DocName, "ALT.TXT");
}

TEST_F(TextFileTest, AMaskInTheLoadPromptGoesThroughThePicker) {
  Write("texte/brief.txt", "Hallo|\r\n");
  Answer("texte/*.txt");
  // The Enter here goes to the picker and takes the only file that matches.
  Keys({Note(), Key(platform::KeyEnter)});
  files::LoadText(true);
  EXPECT_EQ(Document(), std::vector<std::string>{"Hallo|"});
  EXPECT_EQ(ed.DocName, Dir() + "texte/BRIEF.TXT");
  EXPECT_EQ(files::CurrentDirectory(), Dir()) << "loading returns to the start directory";
  EXPECT_TRUE(Shown("bewegt Balken,")) << "the picker's key hint";
  EXPECT_EQ(support::TrimRight(support::RowText(25)), "") << "the hint line is restored";
  EXPECT_EQ(files::TextFiles().LoadMask, "texte/*.txt");
}

TEST_F(TextFileTest, LoadingByTypingHandsThePickedFileToTheEditor) {
  Write("sub/Baustein.txt", "x");
  Keys({Key(platform::KeyEnd), Key(platform::KeyEnter), Key(platform::KeyEnter)});   // into sub, take the file
  // The picked name keeps its spelling on disk, unlike DocName after a load, which has the file
  // name in capitals.
  EXPECT_EQ(files::ChooseKeyFile(), Dir() + "sub/Baustein.txt");
  EXPECT_EQ(files::CurrentDirectory(), Dir());
  Keys({Key(platform::KeyEsc)});
  EXPECT_EQ(files::ChooseKeyFile(), std::nullopt);
}

TEST_F(TextFileTest, LoadingANewNameKeepsTheDocumentUnderThatName) {
  SetDocument({"bleibt|"});
  ed.DocName = "NEU.TXT";
  // No keys are queued: a name without a file brings up neither a message nor a question.
  files::LoadText(false);
  EXPECT_EQ(Document(), std::vector<std::string>{"bleibt|"});
  EXPECT_EQ(ed.DocName, Dir() + "NEU.TXT");
}

TEST_F(TextFileTest, BlockLoadInsertsBeforeTheCursorLineAndMarksIt) {
  std::vector<std::string> lines;
  for (int i = 1; i <= 12; ++i) lines.push_back("Zeile " + std::to_string(i));
  SetDocument(lines);
  Write("TEIL.TXT", "a\r\nb\r\nc\r\n");
  ed.CurLine = 10;
  Answer("teil.txt");
  files::LoadBlock();
  const auto doc = Document();
  ASSERT_EQ(doc.size(), 15u);
  EXPECT_EQ(doc[9], "a");
  EXPECT_EQ(doc[11], "c");
  EXPECT_EQ(doc[12], "Zeile 10");
  const editor::LineStoreState& d = editor::Doc();
  EXPECT_EQ(std::vector<int>({d.BlockBeginLine, d.BlockEndLine, d.BlockBeginCol, d.BlockEndCol}),
            std::vector<int>({10, 12, 1, 140}));
}

TEST_F(TextFileTest, ABlockLoadStoppedByShortMemoryLeavesNoEmptyLine) {
  SetDocument({"eins", "zwei"});
  Write("TEIL.TXT", "a\r\nb\r\n");
  ed.CurLine = 2;
  Answer("teil.txt");
  // Two messages come one after the other, the full memory first and then the incomplete load, and
  // each needs its own Enter.
  Keys({Note(), Key(platform::KeyEnter), Note(), Key(platform::KeyEnter)});
  // Budget minus free is what is in use now; adding the reserve less 1 leaves one byte under the
  // reserve, so the first inserted line is refused already. It must follow SetDocument, whose
  // lines have to count as used.
  platform::HeapSetBudget(platform::HeapBudget() - platform::HeapFree() + editor::MemoryReserve - 1);
  files::LoadBlock();
  EXPECT_TRUE(Shown("Textspeicher voll!"));
  EXPECT_TRUE(Shown("teil.txt konnte nicht ganz geladen werden"));
  EXPECT_EQ(Document(), (std::vector<std::string>{"eins", "zwei"}));
  EXPECT_TRUE(backend.ScriptDone());
}

TEST_F(TextFileTest, BlockSaveWritesTheBlockUnderItsOwnName) {
  std::vector<std::string> lines;
  for (int i = 1; i <= 12; ++i) lines.push_back("Zeile " + std::to_string(i));
  SetDocument(lines);
  ed.DocName = Dir() + "GANZ.TXT";
  editor::Doc().BlockBeginLine = 5, editor::Doc().BlockEndLine = 9;
  editor::Doc().BlockBeginCol = 3, editor::Doc().BlockEndCol = 8;
  // Runs when the script reaches it, while the prompt is still open; afterwards the heading would
  // be gone from the screen.
  Keys({platform::Call([this] { screens.push_back(support::ScreenDump()); })});
  Keys(TypedText("teil"));
  Keys({Key(platform::KeyEnter)});
  files::SaveBlock();
  EXPECT_TRUE(Shown("Block speichern"));
  EXPECT_EQ(Read("TEIL.TXT"), "Zeile 5\r\nZeile 6\r\nZeile 7\r\nZeile 8\r\nZeile 9\r\n");
  EXPECT_EQ(ed.DocName, Dir() + "GANZ.TXT");
  EXPECT_EQ(editor::Doc().BlockBeginCol, 1);
  EXPECT_EQ(editor::Doc().BlockEndCol, 140);
  EXPECT_FALSE(Exists("WORTMAL.PCK")) << "a block save is not recorded";
}

// Esc and a failed save cancel what asked (quit, load, "Neu"): only "Nein" lets the text go.
TEST_F(TextFileTest, TheUnsavedChangesQuestionGoesOnOnlyAfterASaveOrNein) {
  struct Case {
    const char* what;
    std::string docName;
    std::vector<platform::ScriptEntry> answer;
    bool diskFull;
    bool goesOn;
    std::string onDisk;   // BRIEF.TXT afterwards
  };
  // The key after "j" depends on the row: in the first it accepts the recognition text, with the
  // full disk it closes the error message, and for NONAME.TXT it is Esc at the name prompt.
  const Case cases[] = {
      {"Ja saves", "BRIEF.TXT", {platform::Typed('j'), Key(platform::KeyEnter)}, false, true, "neu\xFF\r\n"},
      {"Nein drops", "BRIEF.TXT", {platform::Typed('n')}, false, true, "alt\r\n"},
      {"Esc cancels", "BRIEF.TXT", {Key(platform::KeyEsc)}, false, false, "alt\r\n"},
      {"a failed save cancels", "BRIEF.TXT", {platform::Typed('j'), Key(platform::KeyEnter)}, true, false,
       "alt\r\n"},
      {"Esc at the name of a new text cancels", "NONAME.TXT", {platform::Typed('j'), Key(platform::KeyEsc)}, false,
       false, "alt\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Write("BRIEF.TXT", "alt\r\n");
    files::ResetDocumentGuard();   // the file is rewritten here, not by another program
    // NONAME.TXT stays without a directory because that is how a document without a name of its
    // own is recognized here; a save then asks for the name.
    ed.DocName = c.docName == "NONAME.TXT" ? c.docName : Dir() + c.docName;
    SetDocument({"neu|"});
    files::SetWriteFunction(c.diskFull ? DiskFull : nullptr);
    Keys(c.answer);
    EXPECT_EQ(files::WarnUnsaved(), c.goesOn);
    EXPECT_TRUE(backend.ScriptDone());
    EXPECT_EQ(Read("BRIEF.TXT"), c.onDisk);
    // The text is still there even after "Nein": WarnUnsaved only answers whether to go on, and
    // dropping the text is left to the caller.
    EXPECT_EQ(Document(), std::vector<std::string>{"neu|"});
    // The case that saves leaves a backup, and the next one should start without it. fs::remove
    // just returns false when there is none.
    fs::remove(Path("BRIEF.BAK"));
  }
}

TEST_F(TextFileTest, WhatIsNotARegularFileIsNeitherLoadedNorReplaced) {
  // Opening a pipe for reading blocks until somebody writes to it, so the kind of file has to be
  // known before it is opened; otherwise the test would hang here.
  ASSERT_EQ(::mkfifo(Path("ROHR.TXT").c_str(), 0644), 0);
  // The link points to a file that does not exist. Saving through it could create that file, which
  // the last check of the test rules out.
  fs::create_symlink(Path("FEHLT.TXT"), Path("LINK.TXT"));
  fs::create_directory(Path("ORDNER.TXT"));
  for (const std::string name : {"ROHR.TXT", "LINK.TXT", "ORDNER.TXT"}) {
    SCOPED_TRACE(name);
    screens.clear();
    ed.DocName = Dir() + "BRIEF.TXT";
    SetDocument({"mein Text|"});
    Keys({Note(), Key(platform::KeyEnter)});
    ed.DocName = name;
    files::LoadText(false);
    EXPECT_TRUE(Shown(name + " ist keine normale Datei!"));
    EXPECT_EQ(Document(), std::vector<std::string>{"mein Text|"});

    screens.clear();
    ed.DocName = Dir() + name;
    Keys({Note(), Key(platform::KeyEnter)});
    EXPECT_FALSE(files::QuickSave());
    EXPECT_TRUE(Shown(name + " ist keine normale Datei!"));
    EXPECT_FALSE(fs::is_regular_file(Path(name)));
  }
  EXPECT_TRUE(fs::is_fifo(Path("ROHR.TXT")));
  EXPECT_TRUE(fs::is_symlink(Path("LINK.TXT")));
  EXPECT_FALSE(fs::exists(Path("FEHLT.TXT")));
}

TEST_F(TextFileTest, AWriteProtectedFileIsOverwrittenOnlyWhenTheUserSaysSo) {
  Write("BRIEF.TXT", "alt\r\n");
  // Replacing a file by renaming needs write permission for the directory, not for the file, so
  // the system itself would not stop such a save; the question has to come from the program.
  fs::permissions(Path("BRIEF.TXT"), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  ed.DocName = Dir() + "BRIEF.TXT";
  SetDocument({"neu|"});
  Keys({Note(), platform::Typed('n')});
  EXPECT_FALSE(files::QuickSave());
  EXPECT_TRUE(Shown("BRIEF.TXT ist schreibgeschützt. Trotzdem überschreiben?"));
  EXPECT_EQ(Read("BRIEF.TXT"), "alt\r\n");
  EXPECT_FALSE(editor::Doc().TextSaved);
  // The earlier "Nein" is not remembered: the next save asks the same question again.
  Keys({platform::Typed('j'), Key(platform::KeyEnter)});   // "Ja", then the recognition text
  EXPECT_TRUE(files::QuickSave());
  EXPECT_EQ(Read("BRIEF.TXT"), "neu\xFF\r\n");
}

TEST_F(TextFileTest, AFileChangedOnDiskSinceItWasLoadedIsNotOverwrittenWithoutAsking) {
  Write("BRIEF.TXT", "vom Laden\r\n");
  ed.DocName = "BRIEF.TXT";
  // Loading notes the state of the file on disk, against which later saves compare it.
  files::LoadText(false);
  editor::StoreLine(1, "geaendert");
  EXPECT_TRUE(files::QuickSave()) << "unchanged on disk: no question";
  EXPECT_TRUE(backend.ScriptDone());

  Write("BRIEF.TXT", "von einem anderen Programm\r\n");
  editor::StoreLine(1, "wieder geaendert");
  Keys({Note(), platform::Typed('n')});
  EXPECT_FALSE(files::QuickSave());
  EXPECT_TRUE(Shown("BRIEF.TXT wurde inzwischen von außen geändert. Überschreiben?"));
  EXPECT_EQ(Read("BRIEF.TXT"), "von einem anderen Programm\r\n");
  // Refusing did not accept the foreign version as known, so the question returns and this time is
  // answered with "Ja".
  Keys({platform::Typed('j')});
  EXPECT_TRUE(files::QuickSave());
  EXPECT_EQ(Read("BRIEF.TXT"), "wieder geaendert\r\n");
}

TEST_F(TextFileTest, ASaveRefusedByTheBackupNamesTheBackup) {
  Write("BRIEF.TXT", "alt\r\n");
  fs::create_directory(Path("BRIEF.BAK"));
  // A directory with something in it can be neither replaced by renaming a file onto it nor
  // removed with a plain remove, so the backup cannot be made.
  Write("BRIEF.BAK/drin", "x");
  ed.DocName = Dir() + "BRIEF.TXT";
  SetDocument({"neu|"});
  Keys({Note(), Key(platform::KeyEnter)});
  EXPECT_FALSE(files::QuickSave());
  EXPECT_TRUE(Shown("BRIEF.TXT: Sicherungskopie (.BAK) konnte nicht angelegt werden"));
  EXPECT_EQ(Read("BRIEF.TXT"), "alt\r\n");
}

TEST_F(TextFileTest, WarnUnsavedOffersToSave) {
  ed.DocName = Dir() + "BRIEF.TXT";
  SetDocument({"text|"});
  Keys({Note(), platform::Typed('j')});
  // The recognition text, asked once "Ja" has started the save.
  Answer("Brief");
  EXPECT_TRUE(files::WarnUnsaved());
  EXPECT_TRUE(Shown("WARNUNG: \"BRIEF.TXT\" wurde verändert! Speichern?"));
  EXPECT_EQ(Read("BRIEF.TXT"), "text\xFF\r\n");
  EXPECT_TRUE(editor::Doc().TextSaved);
  EXPECT_TRUE(files::WarnUnsaved());   // nothing to ask now
  EXPECT_TRUE(backend.ScriptDone());
}

}  // namespace
}  // namespace files_test
