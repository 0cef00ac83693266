// Path routines, case-insensitive lookup, back-ups and the start directory.
#include "files/file_routines.hpp"

#include "files_fixture.hpp"

namespace files_test {
namespace {

using platform::Key;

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

TEST_F(FilesTest, MakeBackupReplacesTheOldBackupAndSkipsBackups) {
  Write("BRIEF.TXT", "neu");
  Write("BRIEF.BAK", "alt");
  Write("NOTIZ.BAK", "notiz");
  EXPECT_EQ(files::MakeBackup("BRIEF.TXT"), files::BackupResult::Made);
  EXPECT_EQ(Read("BRIEF.BAK"), "neu");
  EXPECT_FALSE(Exists("BRIEF.TXT"));
  EXPECT_EQ(files::MakeBackup("NOTIZ.BAK"), files::BackupResult::NotNeeded);
  EXPECT_EQ(Read("NOTIZ.BAK"), "notiz");
  EXPECT_EQ(files::MakeBackup("FEHLT.TXT"), files::BackupResult::NotNeeded);
}

TEST_F(FilesTest, FailingBackupIsReportedAndKeepsTheFile) {
  Write("BRIEF.TXT", "text");
  Write("BRIEF.BAK/inhalt", "x");   // a directory in the back-up's place cannot be replaced
  Keys({Note(), Key(platform::KeyEnter)});
  EXPECT_EQ(files::MakeBackup("BRIEF.TXT"), files::BackupResult::Failed);
  EXPECT_EQ(Read("BRIEF.TXT"), "text");
  EXPECT_TRUE(Shown("BRIEF.TXT: Sicherungskopie (.BAK) konnte nicht angelegt werden"));
}

TEST_F(FilesTest, BackToStartDirReturnsAndReportsAFailure) {
  fs::create_directory(Path("sub"));
  ASSERT_TRUE(files::ChangeDirectory("sub"));
  EXPECT_EQ(files::CurrentDirectory(), Dir() + "sub/");
  EXPECT_TRUE(files::BackToStartDir());
  EXPECT_EQ(files::CurrentDirectory(), Dir());

  ASSERT_TRUE(files::ChangeDirectory("sub"));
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
