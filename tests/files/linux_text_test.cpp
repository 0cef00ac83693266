// Linux text documents through loading and saving: the form found on load, paragraphs cut at the
// margins, byte-exact round trips, the question about characters without a code, ^KR, ^OU.
#include "files/linux_text.hpp"

#include "editor/screen_view.hpp"
#include "files_fixture.hpp"
#include "files/utf8_text.hpp"
#include "ui/windows.hpp"

namespace files_test {
namespace {

using editor::TextForm;
using platform::Key;
using namespace std::string_literals;

// Takes UTF-8 text through loading, editing and saving, and compares the bytes on disk. Loading
// picks the form, turns the characters into code page 437 and breaks long lines at the margins;
// saving joins the paragraphs again and writes unchanged ones with the bytes they came with.
// Load() sets the document name and loads without a prompt, and LoadAndSave() adds a save with no
// edit between. ed refers to the one global editor state, so what a test sets there applies to the
// load that follows.
class LinuxTextTest : public FilesTest {
 protected:
  LinuxTextTest() { files::ResetLinuxText(); }

  // Loads the file as the document (no prompt) and saves it again unchanged.
  std::string LoadAndSave(const std::string& name, const std::string& bytes) {
    Write(name, bytes);
    Load(name);
    EXPECT_TRUE(files::QuickSave());
    return Read(name);
  }
  void Load(const std::string& name) {
    ed.DocName = name;
    files::LoadText(false);
  }

  editor::EditorState& ed = editor::Ed();
};

// CRLF alone does not make a file DOS form: with UTF-8 in it, it counts as Linux text, and so does
// one with mixed line ends. Blanks at line ends, repeated blanks and a missing last line end must
// survive, although the paragraphs are broken and joined in between.
TEST_F(LinuxTextTest, UnchangedFilesAreSavedByteForByte) {
  std::string thousand;
  while (thousand.size() < 1000) thousand += "Wörter über Wörter, ";
  struct Case {
    const char* what;
    std::string bytes;
    TextForm form;
    bool asks = false;   // bytes that are not UTF-8: the question is answered with "Weiter"
  };
  // The case with control bytes needs the s suffix, since a plain literal would end at its NUL
  // byte.
  const Case cases[] = {
      {"dos form", "         Absatz eins geht\r\n         weiter.\xFF\r\n\r\n         zwei\xFF\r\n", TextForm::Dos},
      {"linux lines", "Zeile eins\nZeile zwei\n", TextForm::Linux},
      {"no final line end", "Grüße\nohne Ende", TextForm::Linux},
      {"empty lines", "\nerste\n\n\nzweite\n\n\n", TextForm::Linux},
      {"trailing blanks", "Text mit Blanks   \n   \n\t\n", TextForm::Linux},
      {"several blanks", "a  b   c    d " + std::string(80, 'e') + "  f  g\n", TextForm::Linux},
      {"paragraph of 1000", thousand + "\nEnde\n", TextForm::Linux},
      {"crlf with utf-8", "Grüße\r\nzweite Zeile\r\n", TextForm::Linux},
      {"mixed line ends", "a\r\nb\nc\nä\n", TextForm::Linux},
      {"control bytes", "Tab\there\x01 NUL\x00" "da\nok\n"s, TextForm::Linux},
      {"invalid utf-8", "Gr\x81\xE1" "e\nund \xC3\xA4\n", TextForm::Linux, true},
      {"only line ends", "\n\n", TextForm::Linux},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The keys are queued before the load, because the question comes up during it.
    if (c.asks) Keys({Key(platform::KeyRight), Key(platform::KeyEnter)});
    EXPECT_EQ(LoadAndSave("DOC.TXT", c.bytes), c.bytes);
    EXPECT_EQ(ed.Form, c.form);
    // Fails if the question was expected and did not come, since its keys would be left.
    EXPECT_TRUE(backend.ScriptDone());
  }
}

TEST_F(LinuxTextTest, LongLinesBecomeParagraphsAtTheMargins) {
  // Justified lines would be filled up with blanks and would not match the text below.
  ed.Justify = false;
  Write("NOTIZEN.TXT",
        "Ein langer Absatz mit Umlauten: äöü ÄÖÜ ß, der länger als die Zeile zwischen den Rändern ist.\n\nkurz\n");
  Load("NOTIZEN.TXT");
  // Nine blanks stand for the left margin. The first line ends exactly in column 70, which holds
  // only if an umlaut counts as one character and not as its two UTF-8 bytes. The hard return
  // stands at the end of the paragraph; a line without it goes on in the next.
  EXPECT_EQ(Document(), (std::vector<std::string>{
                            "         Ein langer Absatz mit Umlauten: \x84\x94\x81 \x8E\x99\x9A \xE1, der l\x84nger als die",
                            "         Zeile zwischen den R\x84ndern ist.|", "", "         kurz|"}));
  EXPECT_EQ(ed.RightMargin, 70) << "the margins stay where they are";
  // Breaking and converting the text while loading does not count as a change.
  EXPECT_TRUE(editor::Doc().TextSaved);
  editor::DrawFrame();
  EXPECT_EQ(support::RowText(1, 43, 47), "UTF-8");
}

// The first paragraph must keep its double blanks, while the second is built anew from its lines
// and must not keep blanks that came from justifying.
TEST_F(LinuxTextTest, AChangedParagraphIsJoinedAgainAndTheOthersKeepTheirBytes) {
  ed.Justify = true;
  const std::string first = "Der erste Absatz bleibt,  wie er ist, auch mit  doppelten Blanks und über die Zeile hinaus.";
  Write("DOC.TXT", first + "\nDer zweite Absatz wird geändert und ist auch länger als eine Zeile breit ist.\r\n");
  Load("DOC.TXT");
  ASSERT_EQ(editor::Doc().LastLine, 4);
  // Index 9 is the first character behind the nine blanks of the margin.
  editor::StoreLine(3, editor::GetLine(3).replace(9, 3, "DER"));
  ASSERT_TRUE(files::QuickSave());
  EXPECT_EQ(Read("DOC.TXT"),
            first + "\nDER zweite Absatz wird geändert und ist auch länger als eine Zeile breit ist.\r\n");

  // A new paragraph behind the last one: the old last one keeps its line end.
  editor::StoreLine(5, "         neu\xFF");
  ASSERT_TRUE(files::QuickSave());
  // The new paragraph ends in CRLF, like the one before it, although the first ends in LF.
  EXPECT_EQ(Read("DOC.TXT").substr(first.size()), "\nDER zweite Absatz wird geändert und ist auch länger als eine Zeile "
                                                   "breit ist.\r\nneu\r\n");
}

TEST_F(LinuxTextTest, CharactersWithoutACodeAreListedBeforeAnythingChanges) {
  Write("ALT.TXT", "bleibt\xFF\r\n");
  Load("ALT.TXT");
  Write("EURO.TXT", "Preis: 5 €\nPfeil → und € noch einmal\n");
  Keys({Note(), Key(platform::KeyEsc)});
  Load("EURO.TXT");
  EXPECT_TRUE(Shown("U+20AC  2-mal, zuerst in Zeile 1")) << screens.front();
  EXPECT_TRUE(Shown("U+2192  1-mal, zuerst in Zeile 2"));
  EXPECT_EQ(Document(), (std::vector<std::string>{"bleibt|"})) << "cancelled: nothing changed";
  // Load() had already put EURO.TXT into DocName, so cancelling must bring back the old name as
  // well. Otherwise the next save would write the old text into the other file.
  EXPECT_EQ(ed.DocName, Dir() + "ALT.TXT");

  Keys({Key(platform::KeyRight), Key(platform::KeyEnter)});   // "Ersatzzeichen"
  Load("EURO.TXT");
  EXPECT_EQ(Document(), (std::vector<std::string>{"         Preis: 5 ?|", "         Pfeil ? und ? noch einmal|"}));
  ASSERT_TRUE(files::QuickSave());
  // The "?" stands in the document only; for an untouched paragraph the kept bytes are written.
  EXPECT_EQ(Read("EURO.TXT"), "Preis: 5 €\nPfeil → und € noch einmal\n") << "unchanged paragraphs keep their characters";
  EXPECT_TRUE(backend.ScriptDone());
}

// Between columns 10 and 30 there is room for four words of "wort ", 20 bytes of the text. The
// 300000 bytes would need 15000 lines, more than the 9999 a document holds.
TEST_F(LinuxTextTest, AParagraphTooLongForTheDocumentIsLoadedAsFarAsItGoesAndReported) {
  ed.RightMargin = 30;   // narrow lines: 9999 of them hold less text, so the test stays quick
  std::string line;
  while (line.size() < 300000) line += "wort ";
  Write("RIESIG.TXT", line);
  Keys({Note(), Key(platform::KeyEnter)});
  Load("RIESIG.TXT");
  EXPECT_EQ(editor::Doc().LastLine, editor::MaxLines);
  EXPECT_TRUE(Shown("RIESIG.TXT konnte nicht ganz geladen werden"));
}

// The block goes in before the current line, with margin and hard returns like a loaded document.
TEST_F(LinuxTextTest, ABlockReadFromLinuxTextIsConverted) {
  ed.Justify = false;
  SetDocument({"eins|", "zwei|"});
  ed.CurLine = 2;
  Write("TEIL.TXT", "Grüße\naus\n");
  Keys({Key(platform::KeyCtrlY)});
  Keys(platform::TypedText("TEIL.TXT"));
  Keys({Key(platform::KeyEnter)});
  files::LoadBlock();
  EXPECT_EQ(Document(), (std::vector<std::string>{"eins|", "         Gr\x81\xE1" "e|", "         aus|", "zwei|"}));
  EXPECT_EQ(ed.Form, TextForm::Dos) << "the document keeps its form";
}

TEST_F(LinuxTextTest, TheFormCanBeChangedForADocument) {
  ed.Justify = true;
  SetDocument({"         Gr\x81\xE1" "e an alle, die hier mitlesen, und noch ein paar Worte", "         mehr.|", "",
               "         Ende|"});
  ed.DocName = Dir() + "NEU.TXT";
  files::ToggleTextForm();
  // The change of form alone marks the document as unsaved, since the file would now get other
  // bytes.
  EXPECT_EQ(ed.Form, TextForm::Linux);
  EXPECT_FALSE(editor::Doc().TextSaved);
  Keys({Key(platform::KeyEnter)});   // the recognition text of a file new in the pick list
  ASSERT_TRUE(files::QuickSave());
  // The two lines of the first paragraph become one, joined by a blank, and the margin goes; the
  // empty line stays.
  EXPECT_EQ(Read("NEU.TXT"), "Grüße an alle, die hier mitlesen, und noch ein paar Worte mehr.\n\nEnde\n");

  files::ToggleTextForm();
  ASSERT_TRUE(files::QuickSave());
  // Back in DOS form the file has the margin and code page 437 again: 9 blanks and 8 characters
  // make the 17 bytes compared.
  EXPECT_EQ(Read("NEU.TXT").substr(0, 17), "         Gr\x81\xE1" "e an");
  editor::ClearDocument();
  EXPECT_EQ(ed.Form, TextForm::Dos) << "a new document is DOS form";
}

}  // namespace
}  // namespace files_test
