// The file picker over a scratch directory, and the delete command.
#include "files/file_picker.hpp"

#include <cstdio>

#include "files_fixture.hpp"

namespace files_test {
namespace {

using platform::Key;
using platform::Typed;

// Checks the path from a mask to a chosen name: mask matching alone, the list built for a
// directory, the keys that move through it, and the delete command, which starts with a choice
// from it. A test queues its keys with Keys() and then calls the command that reads them; a Note()
// among them keeps the screen of that moment in screens. The expected orders and highlights rest
// on the small set of files the constructor writes, so a file added there can change what End or
// Enter reaches.
class FilePickerTest : public FilesTest {
 protected:
  // B.TXT is written before A.TXT so that sorting shows. The hidden file matches *.TXT yet must
  // not be listed, and X.TXT makes BRIEFE a directory with one match of its own.
  FilePickerTest() {
    Write("B.TXT", "b");
    Write("A.TXT", "a");
    Write("c.doc", "c");
    Write(".versteckt.TXT", "v");
    Write("BRIEFE/X.TXT", "x");
  }
  std::vector<std::string> Listed(const std::string& mask, bool dirs) {
    std::vector<std::string> shown;
    for (const files::PickerEntry& e : files::ListDirectory(mask, dirs)) shown.push_back(e.Shown());
    return shown;
  }
};

// "*.*" also takes names without a dot, and "BRIEF.*" takes plain BRIEF. "?" needs exactly one
// character, so "B?.TXT" takes B1.TXT but not B.TXT. Case is ignored.
TEST(MaskMatches, DosMasks) {
  struct Case {
    const char* mask;
    const char* name;
    bool match;
  };
  const Case cases[] = {
      {"*.TXT", "brief.txt", true}, {"*.TXT", "BRIEF.DOC", false}, {"*.*", "README", true},
      {"*.*", "a.b.c", true},       {"BRIEF.*", "BRIEF", true},     {"B?.TXT", "B1.TXT", true},
      {"B?.TXT", "B.TXT", false},   {"*", "x.y", true},             {"A*Z.TXT", "ABCZ.TXT", true},
  };
  for (const Case& c : cases) EXPECT_EQ(files::MaskMatches(c.mask, c.name), c.match) << c.mask << " " << c.name;
}

// The mask filters files but not directories: BRIEFE does not match *.TXT and is listed. An entry
// fills 14 columns, one for the marker or slash and 13 for the name.
TEST_F(FilePickerTest, ListsFilesThenDirectoriesAlphabetically) {
  EXPECT_EQ(Listed("*.TXT", true), (std::vector<std::string>{" A.TXT        ", " B.TXT        ", "/.            ",
                                                           "/..           ", "/BRIEFE       "}));
  EXPECT_EQ(Listed("*.*", false), (std::vector<std::string>{" A.TXT        ", " B.TXT        ", " c.doc        "}));
}

TEST_F(FilePickerTest, ShowsTheListAndChoosesWithEnter) {
  Keys({Note(), Key(platform::KeyEnter)});
  EXPECT_EQ(files::ChooseFile("*.TXT"), "A.TXT");
  ASSERT_EQ(screens.size(), 1u);
  EXPECT_NE(screens[0].find("┌" + Dir()), std::string::npos) << screens[0];
  // The highlight replaces the first and last of the entry's 14 columns. Four entries make a row,
  // so /BRIEFE, the fifth, falls into the next one and is looked for separately.
  EXPECT_NE(screens[0].find("►A.TXT       ◄ B.TXT        /.            /..           "), std::string::npos)
      << screens[0];
  EXPECT_NE(screens[0].find("/BRIEFE"), std::string::npos);
}

// The letter is matched without regard to case, and B.TXT comes before /BRIEFE. No entry begins
// with x, so the highlight stays on A.TXT and Enter takes that.
TEST_F(FilePickerTest, LettersJumpToTheFirstEntryWithThatLetter) {
  Keys({Typed('b'), Key(platform::KeyEnter)});
  EXPECT_EQ(files::ChooseFile("*.TXT"), "B.TXT");
  Keys({Typed('x'), Key(platform::KeyEnter)});
  EXPECT_EQ(files::ChooseFile("*.TXT"), "A.TXT");
  files::Picker().PickerDrives = true;
  Keys({Key(platform::KeyCtrlC), Key(platform::KeyEsc)});
  EXPECT_EQ(files::ChooseFile("*.TXT"), std::nullopt);
  EXPECT_EQ(backend.Beeps(), 1) << "there are no drives to change to";
}

// End reaches /BRIEFE, the last entry. Entering it lists the directory with the same mask, where
// X.TXT is first. The answer is a bare name, so it is valid only together with the directory the
// picker leaves as the current one.
TEST_F(FilePickerTest, EnteringADirectoryListsItAndStaysThere) {
  Keys({Key(platform::KeyEnd), Key(platform::KeyEnter), Note(), Key(platform::KeyEnter)});
  EXPECT_EQ(files::ChooseFile("*.TXT"), "X.TXT");
  EXPECT_NE(screens.at(0).find("┌" + Dir() + "BRIEFE/"), std::string::npos) << screens[0];
  EXPECT_EQ(files::CurrentDirectory(), Dir() + "BRIEFE/");

  // The second call starts in BRIEFE, where End reaches "/..". Esc then cancels the choice but
  // does not undo the change of directory.
  Keys({Key(platform::KeyEnd), Key(platform::KeyEnter), Key(platform::KeyEsc)});
  EXPECT_EQ(files::ChooseFile("*.TXT"), std::nullopt);
  EXPECT_EQ(files::CurrentDirectory(), Dir()) << "\"..\" goes to the parent";
}

TEST_F(FilePickerTest, DotGoesToTheRootWhereNoDotEntriesAreListed) {
  // From /BRIEFE at the end, two steps left pass "/.." and reach "/.".
  Keys({Key(platform::KeyEnd), Key(platform::KeyLeft), Key(platform::KeyLeft), Key(platform::KeyEnter),
        platform::Call([this] { screens.push_back(support::ScreenDump()); }), Key(platform::KeyEsc)});
  EXPECT_EQ(files::ChooseFile("*.TXT"), std::nullopt);
  EXPECT_EQ(files::CurrentDirectory(), "/");
  EXPECT_EQ(screens.at(0).find("/.."), std::string::npos);
}

TEST_F(FilePickerTest, AFailingDirectoryChangeIsReportedAndTheListStays) {
  // The directory is removed after the list is drawn and before Enter, so the change has to fail.
  // One Enter closes the message and the next takes A.TXT, which shows the highlight on the first
  // entry again.
  Keys({Key(platform::KeyEnd), platform::Call([this] { fs::remove_all(Path("BRIEFE")); }), Key(platform::KeyEnter),
        Note(), Key(platform::KeyEnter), Key(platform::KeyEnter)});
  EXPECT_EQ(files::ChooseFile("*.TXT"), "A.TXT");
  EXPECT_TRUE(Shown("BRIEFE/: Verzeichniswechsel nicht möglich!"));
  EXPECT_EQ(files::CurrentDirectory(), Dir());
}

TEST_F(FilePickerTest, WithoutDirectoriesAnEmptyListEndsWithAnyKey) {
  files::Picker().PickerDirs = false;
  Keys({Note(), Typed('q')});
  EXPECT_EQ(files::ChooseFile("*.XYZ"), std::nullopt);
  EXPECT_TRUE(Shown("Keine Dateien - Taste drücken!"));
}

// With four entries in a row, a page of 36 is nine rows. PgDn goes from F01 to F37; a second one
// would reach 73, past the 60 files, and stops at F60. The cursor keys right and left run through
// the whole list, while the mouse keys stop at the ends of a row: the fourth step right stays on
// F04.
TEST_F(FilePickerTest, CursorKeysAndPagesMoveTheHighlight) {
  for (int i = 1; i <= 60; ++i) {
    char name[16];
    // Two digits keep the alphabetical order equal to the numeric one; without the zero F10 would
    // come before F2.
    std::snprintf(name, sizeof name, "F%02d.DAT", i);
    Write(name, "");
  }
  files::Picker().PickerDirs = false;
  using K = std::vector<platform::ScriptEntry>;
  struct Case {
    const char* what;
    K keys;
    const char* chosen;
  };
  const Case cases[] = {
      {"PgDn is a page of 36", K{Key(platform::KeyPgDn)}, "F37.DAT"},
      {"PgDn near the end is End", K{Key(platform::KeyPgDn), Key(platform::KeyPgDn)}, "F60.DAT"},
      {"PgUp", K{Key(platform::KeyEnd), Key(platform::KeyPgUp)}, "F24.DAT"},
      {"PgUp near the start is Home", K{Key(platform::KeyRight), Key(platform::KeyPgUp)}, "F01.DAT"},
      {"Up is a row", K{Key(platform::KeyEnd), Key(platform::KeyUp)}, "F56.DAT"},
      {"Down is a row", K{Key(platform::KeyRight), Key(platform::KeyDown)}, "F06.DAT"},
      {"Left stops at the first", K{Key(platform::KeyLeft)}, "F01.DAT"},
      {"Right stops at the last", K{Key(platform::KeyEnd), Key(platform::KeyRight)}, "F60.DAT"},
      {"mouse right stays in its row",
       K{Key(platform::KeyMouseRight), Key(platform::KeyMouseRight), Key(platform::KeyMouseRight),
         Key(platform::KeyMouseRight)},
       "F04.DAT"},
      {"mouse left stays in its row", K{Key(platform::KeyRight), Key(platform::KeyDown), Key(platform::KeyMouseLeft),
                                        Key(platform::KeyMouseLeft)},
       "F05.DAT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Keys(c.keys);
    // Queued behind the keys of the case, Enter turns the highlighted entry into an answer that
    // can be compared.
    Keys({Key(platform::KeyEnter)});
    EXPECT_EQ(files::ChooseFile("*.DAT"), c.chosen);
  }
  Keys({Key(platform::KeyEnd), Note(), Key(platform::KeyEnter)});
  files::ChooseFile("*.DAT");
  EXPECT_NE(screens.at(0).find(" F57.DAT       F58.DAT       F59.DAT      ►F60.DAT     ◄"), std::string::npos)
      << "the visible rows follow the highlight\n" << screens[0];
}

TEST_F(FilePickerTest, DeleteNeedsYesAndThenTab) {
  using K = std::vector<platform::ScriptEntry>;
  struct Case {
    const char* what;
    K keys;
    bool deleted;
  };
  const Case cases[] = {
      {"Ja and Tab", K{Typed('j'), Note(), Key(platform::KeyTab), Note(), Key(platform::KeyEnter)}, true},
      {"Ja and another key", K{Typed('j'), Key(platform::KeyEnter)}, false},
      {"Nein", K{Typed('n')}, false},
      {"Esc in the picker", K{}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The messages are looked for in screens, so those of the case before must be gone.
    screens.clear();
    // The first case deletes the file, so it is written anew for each case.
    Write("A.TXT", "a");
    // A case without keys stands for Esc in the picker; the others first choose A.TXT with Enter
    // and then answer the question.
    Keys({c.keys.empty() ? Key(platform::KeyEsc) : Key(platform::KeyEnter)});
    Keys(c.keys);
    files::DeleteFileCommand();
    EXPECT_EQ(Exists("A.TXT"), !c.deleted);
    // Keys left over would mean that the command ended before it asked everything the case
    // expects.
    EXPECT_TRUE(backend.ScriptDone());
    if (c.deleted) {
      EXPECT_TRUE(Shown("Drücken Sie jetzt die TAB Taste um \"A.TXT\" zu löschen")) << screens.at(0);
      EXPECT_TRUE(Shown("\"A.TXT\" wurde gelöscht!"));
    }
  }
}

}  // namespace
}  // namespace files_test
