// Unsaved text kept against everything that ends the program: the rescue file with its fallback
// places, the recovery copy written when idle and offered at the next load, and the lock that
// tells a second running copy.
#include "files/recovery_file.hpp"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "files/document_guard.hpp"
#include "files_fixture.hpp"
#include "ui/console_notes.hpp"
#include "ui/keyboard.hpp"

namespace files_test {
namespace {

using platform::Key;

ssize_t DiskFull(int, const void*, size_t) {
  errno = ENOSPC;
  return -1;
}

class RecoveryTest : public FilesTest {
 protected:
  RecoveryTest() {
    const char* home = std::getenv("HOME");
    if (home) oldHome_ = home;
    fs::create_directory(Path("home"));
    ::setenv("HOME", Path("home").c_str(), 1);
    ui::TakeConsoleNotes();
  }
  ~RecoveryTest() override {
    if (oldHome_.empty()) ::unsetenv("HOME");
    else ::setenv("HOME", oldHome_.c_str(), 1);
  }
  // Unsaved text of a document in the scratch directory, keys typed since the start.
  void Unsaved(const std::string& name, const std::string& text) {
    ed.DocName = Dir() + name;
    SetDocument({text});
    editor::Doc().TextSaved = false;
    ++ui::Keyboard().KeyCount;
  }
  editor::EditorState& ed = editor::Ed();

 private:
  std::string oldHome_;
};

TEST_F(RecoveryTest, TheRescueFileGoesToTheFirstPlaceThatTakesItAndSaysWhere) {
  // The document's directory is gone, the current directory too: $HOME takes it.
  fs::create_directories(Path("weg/hier"));
  Unsaved("weg/BRIEF.TXT", "Rettung|");
  fs::current_path(Path("weg/hier"));
  fs::remove_all(Path("weg"));
  EXPECT_TRUE(files::RescueUnsavedText());
  EXPECT_EQ(Read("home/BRIEF.SAV"), "Rettung\xFF\r\n");
  EXPECT_EQ(ui::TakeConsoleNotes(),
            std::vector<std::string>{"Ungesicherter Text gerettet in " + Dir() + "home/BRIEF.SAV"});
}

TEST_F(RecoveryTest, ARescueFileNeverReplacesAnotherOne) {
  Write("BRIEF.SAV", "alt");
  Unsaved("BRIEF.TXT", "neu|");
  EXPECT_TRUE(files::RescueUnsavedText());
  EXPECT_EQ(Read("BRIEF.SAV"), "alt");
  EXPECT_EQ(Read("BRIEF.S01"), "neu\xFF\r\n");
}

TEST_F(RecoveryTest, WhenNoPlaceTakesTheRescueTheNoteNamesTheRecoveryCopy) {
  Unsaved("BRIEF.TXT", "Text|");
  ASSERT_TRUE(files::WriteRecoveryCopy());
  files::SetWriteFunction(DiskFull);
  EXPECT_FALSE(files::RescueUnsavedText());
  const auto notes = ui::TakeConsoleNotes();
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0], "Ungesicherter Text konnte nicht gerettet werden: BRIEF.TXT; der Stand der letzten "
                      "Sekunden liegt in " + Dir() + ".BRIEF.TXT.wmr");
  EXPECT_TRUE(Exists(".BRIEF.TXT.wmr"));
}

int failuresLeft = 0;
ssize_t FailsOnce(int fd, const void* data, size_t size) {
  if (failuresLeft > 0) {
    --failuresLeft;
    errno = EIO;
    return -1;
  }
  return ::write(fd, data, size);
}

// A write that breaks off in the first place starts over in the next: the whole text lands there.
TEST_F(RecoveryTest, ARescueThatFailsWhileWritingWritesTheWholeTextInTheNextPlace) {
  fs::create_directories(Path("hier"));
  fs::current_path(Path("hier"));
  Unsaved("BRIEF.TXT", "Rettung|");
  files::SetWriteFunction(FailsOnce);
  failuresLeft = 1;
  EXPECT_TRUE(files::RescueUnsavedText());
  EXPECT_FALSE(Exists("BRIEF.SAV"));
  EXPECT_EQ(Read("hier/BRIEF.SAV"), "Rettung\xFF\r\n");
}

TEST_F(RecoveryTest, TheRecoveryCopyIsWrittenWhenIdleAndRemovedOnceTheTextIsSaved) {
  Unsaved("BRIEF.TXT", "erster Stand|");
  files::RecoveryIdle(files::RecoveryDelayMs - 1);
  EXPECT_FALSE(Exists(".BRIEF.TXT.wmr")) << "never while the user is typing";
  files::RecoveryIdle(files::RecoveryDelayMs);
  ASSERT_TRUE(Exists(".BRIEF.TXT.wmr"));
  EXPECT_EQ(fs::status(Path(".BRIEF.TXT.wmr")).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(Read(".BRIEF.TXT.wmr"),
            "WORTMAL Wiederherstellung\r\n" + Dir() + "BRIEF.TXT\r\nerster Stand\xFF\r\n");

  editor::StoreLine(1, "zweiter Stand");
  files::RecoveryIdle(files::RecoveryDelayMs * 2);
  EXPECT_NE(Read(".BRIEF.TXT.wmr").find("erster"), std::string::npos) << "no key since: not written again";
  ++ui::Keyboard().KeyCount;
  files::RecoveryIdle(files::RecoveryDelayMs);
  EXPECT_NE(Read(".BRIEF.TXT.wmr").find("zweiter Stand\r\n"), std::string::npos);

  editor::Doc().TextSaved = true;
  files::RecoveryIdle(0);
  EXPECT_FALSE(Exists(".BRIEF.TXT.wmr"));
}

TEST_F(RecoveryTest, ACopyThatCannotLieBesideTheDocumentGoesToTheNextPlace) {
  fs::create_directories(Path("weg"));
  Unsaved("weg/BRIEF.TXT", "Text|");
  fs::remove_all(Path("weg"));
  ASSERT_TRUE(files::WriteRecoveryCopy());
  const std::string copy = files::RecoveryCopyName();
  EXPECT_EQ(files::DirectoryPart(copy), Dir());
  EXPECT_NE(files::FileNameOnly(copy).find("-BRIEF.TXT.wmr"), std::string::npos) << copy;
  EXPECT_EQ(files::FindRecoveryCopy(Dir() + "weg/BRIEF.TXT"), copy);
  EXPECT_EQ(files::FindRecoveryCopy(Dir() + "BRIEF.TXT"), std::nullopt) << "another document's copy";
}

TEST_F(RecoveryTest, TheNextLoadOffersTheCopy) {
  struct Case {
    const char* what;
    platform::ScriptEntry answer;
    std::vector<std::string> document;
    bool copyKept;
  };
  const Case cases[] = {
      {"Ja takes the copy", platform::Typed('j'), {"verloren geglaubt|"}, true},
      {"Nein removes it", platform::Typed('n'), {"auf der Platte"}, false},
      {"Esc leaves it for the next time", Key(platform::KeyEsc), {"auf der Platte"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A copy left by an earlier run that ended without a word (SIGKILL, a crash).
    Write("BRIEF.TXT", "auf der Platte\r\n");
    Write(".BRIEF.TXT.wmr", "WORTMAL Wiederherstellung\r\n" + Dir() + "BRIEF.TXT\r\nverloren geglaubt\xFF\r\n");
    files::ResetRecovery();
    screens.clear();
    Keys({Note(), c.answer});
    ed.DocName = "BRIEF.TXT";
    files::LoadText(false);
    EXPECT_TRUE(Shown("Ungesicherter Text von \"BRIEF.TXT\" ("));
    EXPECT_EQ(Document(), c.document);
    EXPECT_EQ(editor::Doc().TextSaved, c.document[0] == "auf der Platte");
    EXPECT_EQ(Exists(".BRIEF.TXT.wmr"), c.copyKept);
    EXPECT_EQ(Read("BRIEF.TXT"), "auf der Platte\r\n");
  }
}

TEST_F(RecoveryTest, ASecondCopyOnTheSameDocumentIsWarnedAndAStaleLockIsTakenOver) {
  const std::string host = [] {
    char name[256] = {};
    ::gethostname(name, sizeof name - 1);
    return std::string(name);
  }();
  Write("BRIEF.TXT", "Text\r\n");
  // A lock of a running process (the test's parent stands in for the other copy).
  Write(".BRIEF.TXT.wml", std::to_string(::getppid()) + "\n" + host + "\n");
  Keys({Note(), Key(platform::KeyEnter)});
  ed.DocName = "BRIEF.TXT";
  files::LoadText(false);
  EXPECT_TRUE(Shown("BRIEF.TXT ist schon in einem anderen WORTMAL geöffnet (Prozess " +
                    std::to_string(::getppid()) + ")!"));
  EXPECT_EQ(Read(".BRIEF.TXT.wml"), std::to_string(::getppid()) + "\n" + host + "\n") << "not taken";

  // A lock whose process is gone (an earlier run killed) is taken without a word.
  files::ResetDocumentGuard();
  screens.clear();
  const pid_t gone = ::fork();
  if (gone == 0) ::_exit(0);
  ::waitpid(gone, nullptr, 0);
  Write(".BRIEF.TXT.wml", std::to_string(gone) + "\n" + host + "\n");
  files::LoadText(false);
  EXPECT_TRUE(screens.empty());
  EXPECT_EQ(Read(".BRIEF.TXT.wml"), std::to_string(::getpid()) + "\n" + host + "\n");
  files::UnlockDocument();
  EXPECT_FALSE(Exists(".BRIEF.TXT.wml"));
}

// A lock file whose first line is not a process number names no holder: it counts as stale. A
// lock from another host cannot be checked and keeps its holder.
TEST_F(RecoveryTest, ALockFileIsReadForAProcessNumberOnly) {
  const struct {
    std::string lock;
    int holder;
  } cases[] = {
      {"4242\nandere-maschine\n", 4242},
      {"-1\nandere-maschine\n", 0},
      {"99999999999999999999\nandere-maschine\n", 0},
      {"42x\nandere-maschine\n", 0},
      {"\nandere-maschine\n", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lock);
    Write(".BRIEF.TXT.wml", c.lock);
    EXPECT_EQ(files::LockHolder("BRIEF.TXT"), c.holder);
  }
}

}  // namespace
}  // namespace files_test
