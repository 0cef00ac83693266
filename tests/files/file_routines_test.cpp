// Path routines, case-insensitive lookup, back-ups and the start directory.
#include "files/file_routines.hpp"

#include "files_fixture.hpp"
#include "platform/codepage.hpp"

namespace files_test {
namespace {

using platform::Key;

// Cuts names into parts, turns system names into the program's names and back, finds files without
// regard to case, and returns to the start directory. The table here fixes the splitting: a dot
// counts only behind the last slash, so "/TEXTE.ALT/BRIEF" has no extension, and only the last one
// ends the name, so "alt.v2.txt" becomes "alt.v2". The directory part keeps its slash, which makes
// directory part plus name give the input again, also for "/" and the empty string.
TEST(PathRoutines, SplitNames) {
  struct Case {
    const char* name;
    const char* stripped;
    const char* nameOnly;
    const char* dirPart;
  };
  const Case cases[] = {
      {"/TEXTE.ALT/BRIEF", "/TEXTE.ALT/BRIEF", "BRIEF", "/TEXTE.ALT/"},
      {"BRIEF.TXT", "BRIEF", "BRIEF.TXT", ""},
      {"texte/alt.v2.txt", "texte/alt.v2", "alt.v2.txt", "texte/"},
      {"/", "/", "", "/"},
      {"", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(files::StripExtension(c.name), c.stripped);
    EXPECT_EQ(files::FileNameOnly(c.name), c.nameOnly);
    EXPECT_EQ(files::DirectoryPart(c.name), c.dirPart);
  }
}

// A byte that cannot be shown becomes "⌂" and two hex digits: E4 turns into "⌂E4", and the three
// bytes of "€" into three such groups. A "⌂" in the system's name is written that way too, since
// "⌂E4" would otherwise be read back as the byte E4.
TEST(PathRoutines, SystemNamesKeepTheirBytesThroughAStandIn) {
  struct Case {
    std::string os;     // the name as the system has it
    std::string shown;  // the program's name, as UTF-8 on the screen
  };
  // Some literals are split because a hex escape takes in the hex digits that follow: without the
  // break, the "c" of "cke" would belong to \xBC.
  const Case cases[] = {
      {"Br\xC3\xBC" "cke.TXT", "Brücke.TXT"},                      // UTF-8 in code page 437
      {"\xE4rger.TXT", "⌂E4rger.TXT"},                            // Latin-1 "ä"
      {"Preis\xE2\x82\xAC.TXT", "Preis⌂E2⌂82⌂AC.TXT"},            // "€" is not in code page 437
      {"alt\xE2\x8C\x82" "E4.TXT", "alt⌂E2⌂8C⌂82E4.TXT"},          // a real "⌂" stays itself
      {"Ende\xC3", "Ende⌂C3"},                                    // a sequence cut off
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    const std::optional<std::string> name = files::ProgramName(c.os);
    ASSERT_TRUE(name);
    EXPECT_EQ(platform::Utf8FromCp437(*name), c.shown);
    // The way back must give the same bytes, or the program would open or create another file.
    EXPECT_EQ(files::OsPath(*name), c.os);
  }
}

TEST_F(FilesTest, ADocumentWhoseNameIsNotUtf8IsLoadedAndSavedUnderItsOwnBytes) {
  Write("\xE4rger.TXT", "Inhalt\r\n");
  const std::optional<std::string> name = files::ProgramName("\xE4rger.TXT");
  editor::Ed().DocName = *name;
  files::LoadText(false);
  EXPECT_EQ(Document(), std::vector<std::string>{"Inhalt"});
  editor::StoreLine(1, "Neu");
  EXPECT_TRUE(files::QuickSave());
  EXPECT_EQ(Read("\xE4rger.TXT"), "Neu\r\n");
  // Collects the raw names on disk, so a copy saved under a converted name would show up as a
  // third entry.
  std::vector<std::string> entries;
  for (const auto& e : fs::directory_iterator(Path("")))
    if (e.path().filename().string().find("rger") != std::string::npos) entries.push_back(e.path().filename().string());
  // directory_iterator gives no fixed order.
  std::sort(entries.begin(), entries.end());
  EXPECT_EQ(entries, (std::vector<std::string>{"\xE4rger.BAK", "\xE4rger.TXT"})) << "no second file";
}

// A name with a slash keeps its case, and an absolute one is left as it is. The name is changed in
// place.
TEST_F(FilesTest, MakeFullPathUpperCasesOnlyABareName) {
  struct Case {
    std::string in, out;
  };
  const Case cases[] = {
      {"brief.txt", Dir() + "BRIEF.TXT"},
      {"texte/brief.txt", Dir() + "texte/brief.txt"},
      {"/abs/Brief.txt", "/abs/Brief.txt"},
  };
  for (const Case& c : cases) {
    std::string name = c.in;
    files::MakeFullPath(name);
    EXPECT_EQ(name, c.out) << c.in;
  }
}

// FindExisting answers the spelling on disk behind the directory part it was given. A missing file
// has size 0, so the size alone does not tell it from an empty one.
TEST_F(FilesTest, NamesAreFoundIgnoringCase) {
  Write("brief.txt", "abc");
  fs::create_directory(Path("ORDNER.TXT"));
  EXPECT_EQ(files::FindExisting("BRIEF.TXT"), "brief.txt");
  EXPECT_EQ(files::FindExisting(Dir() + "Brief.Txt"), Dir() + "brief.txt");
  EXPECT_TRUE(files::FileExists("BRIEF.TXT"));
  EXPECT_EQ(files::FileSizeOf("BRIEF.TXT"), 3u);
  EXPECT_FALSE(files::FileExists("ORDNER.TXT")) << "a directory is not a file";
  EXPECT_FALSE(files::FileExists(""));
  EXPECT_EQ(files::FileSizeOf("FEHLT.TXT"), 0u);
  EXPECT_TRUE(files::DeleteFile("BRIEF.TXT"));
  EXPECT_FALSE(Exists("brief.txt"));
  EXPECT_TRUE(files::DeleteFile("FEHLT.TXT")) << "nothing to delete is no failure";
}

TEST_F(FilesTest, BackToStartDirReturnsAndReportsAFailure) {
  fs::create_directory(Path("sub"));
  ASSERT_TRUE(files::ChangeDirectory("sub"));
  EXPECT_EQ(files::CurrentDirectory(), Dir() + "sub/");
  EXPECT_TRUE(files::BackToStartDir());
  EXPECT_EQ(files::CurrentDirectory(), Dir());

  ASSERT_TRUE(files::ChangeDirectory("sub"));
  // Makes "sub" the start directory. Once it is removed the return must fail, and the program
  // stays where it is.
  files::SaveStartDir();
  ASSERT_TRUE(files::ChangeDirectory(".."));
  fs::remove(Path("sub"));
  Keys({Note(), Key(platform::KeyEnter)});
  EXPECT_FALSE(files::BackToStartDir());
  EXPECT_TRUE(Shown("Verzeichniswechsel nicht möglich!"));
  EXPECT_EQ(files::CurrentDirectory(), Dir());
}

}  // namespace
}  // namespace files_test
