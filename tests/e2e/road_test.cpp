// The roads users take, with the real program in a real terminal (tmux): start on a document,
// type, save, go to the menu, quit; then the bytes on disk and the shell screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <unistd.h>
#include <iterator>
#include <regex>
#include <csignal>
#include <string>
#include <utility>
#include <vector>
#include <thread>

#include "tmux_session.hpp"

namespace e2e {
namespace {

namespace fs = std::filesystem;

// Takes the program through whole sessions in a tmux terminal and checks the screen, the terminal
// modes and the files left in dir_. A test starts a session, then alternates between sending keys
// and waiting for text on the pane, because the program runs in its own process and answers in its
// own time. The free functions below supply what several tests share: the pid for signals, the
// pause after a box, polling for a file and a common start with typed text. "[exit N]" on the pane
// shows that the program has ended, after which its last files can be read.
class RoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The skip returns from SetUp at once and leaves dir_ empty; TearDown then finds nothing that
    // exists and does no work.
    if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
    // The pid keeps test processes that run side by side apart. Tests within one process share the
    // path, so leftovers are removed before the directory is made anew.
    dir_ = fs::temp_directory_path() / ("wortmal-road-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  // A program still ending (the session was just closed) may remove its lock file meanwhile.
  void TearDown() override {
    std::error_code error;
    // Up to five tries with a tenth of a second after a failed one. The overload with an error
    // code is needed because the throwing one would fail the test when a file vanishes or appears
    // during the removal.
    for (int attempt = 0; attempt < 5 && fs::exists(dir_); ++attempt) {
      fs::remove_all(dir_, error);
      if (error) ::usleep(100000);
    }
  }

  std::unique_ptr<TmuxSession> Start(const std::string& args) {
    // The two paths are quoted for the shell, but args is not, so it may hold several arguments or
    // none.
    return std::make_unique<TmuxSession>("cd '" + dir_.string() + "' && '" + WORTMAL_PATH + "' " + args);
  }

  fs::path dir_;
};

TEST_F(RoadTest, WriteALetterSaveItAndQuit) {
  auto s = Start("BRIEF.TXT");
  ASSERT_TRUE(s->WaitForText("Bytes RAM frei")) << s->Capture();   // the info box
  s->Keys({"Enter"});
  ASSERT_TRUE(s->WaitForText("Text:BRIEF.TXT")) << s->Capture();
  s->Literal("Sehr geehrte Damen und Herren, dies ist ein Brief mit Umlauten: äöü, und er wird umgebrochen.");
  s->Keys({"Enter"});
  s->Literal("Grüße");
  s->Keys({"F2"});
  // The star at the start of the pane goes away once the text is saved. The second condition keeps
  // an empty or half-drawn pane from counting as saved.
  ASSERT_TRUE(s->WaitFor([](const std::string& pane) { return pane.rfind(" * Zeile", 0) != 0 && pane.find("Zeile") != std::string::npos; }))
      << s->Capture();
  s->Keys({"Escape"});
  ASSERT_TRUE(s->WaitForText("Formatieren")) << s->Capture();
  s->Keys({"M-x"});
  ASSERT_TRUE(s->WaitForText("Taste")) << s->Capture();   // the closing box waits for a key
  s->Keys({"Enter"});
  ASSERT_TRUE(s->WaitForText("[exit 0]")) << s->Capture();

  const std::string pane = s->Capture();
  EXPECT_EQ(pane.rfind("WORTMAL  Version 1.03", 0), 0u) << pane;   // the shell screen is back
  // Both flags at 0 mean that the alternate screen is left and that the terminal no longer reports
  // the mouse.
  EXPECT_EQ(s->Display("#{alternate_on} #{mouse_any_flag}"), "0 0");

  const std::string text = ReadBytes(dir_ / "BRIEF.TXT");
  // The first line is justified between the margins 10 and 70.
  const std::string firstLine = text.substr(0, text.find("\r\n"));
  // Nine blanks put the first letter in column 10, the left margin.
  EXPECT_EQ(firstLine.rfind("         Sehr geehrte ", 0), 0u) << text;
  // Nine blanks and the 61 columns from 10 to 70 make 70 bytes, since code page 437 takes one byte
  // for each character, umlauts included.
  EXPECT_EQ(firstLine.size(), 70u) << firstLine;
  EXPECT_NE(text.find("\x84\x94\x81"), std::string::npos) << "umlauts in code page 437";
  // \xFF before the line end marks the end of a paragraph, here set by the Enter typed after the
  // sentence.
  EXPECT_NE(text.find("umgebrochen.\xFF\r\n"), std::string::npos) << text;
  // No Enter followed the last word, so its line ends without \xFF. G, r, ü, ß, e, CR and LF are
  // the 7 bytes compared.
  EXPECT_EQ(text.substr(text.size() - 7), "Gr\x81\xE1" "e\r\n");
  EXPECT_EQ(text.find("\n\n"), std::string::npos);

  const std::string profile = ReadBytes(dir_ / "wortmal.pro");
  EXPECT_EQ(profile.rfind("WORTMAL 1.03 Profildatei\r\n\r\n.BACKFORE:", 0), 0u) << profile;
  const std::string pick = ReadBytes(dir_ / "WORTMAL.PCK");
  ASSERT_EQ(pick.size(), 1770u);
  EXPECT_NE(pick.find("BRIEF.TXT"), std::string::npos);
}

TEST_F(RoadTest, StartsInTheMenuWithoutADocument) {
  auto s = Start("");
  ASSERT_TRUE(s->WaitForText("Bytes RAM frei")) << s->Capture();
  s->Keys({"Enter"});
  ASSERT_TRUE(s->WaitForText("Alt-X:Beenden")) << s->Capture();
  s->Keys({"M-x"});
  ASSERT_TRUE(s->WaitForText("Taste")) << s->Capture();
  s->Keys({"Enter"});
  ASSERT_TRUE(s->WaitForText("[exit 0]")) << s->Capture();
  // Nothing was typed, so quitting must not leave a file behind.
  EXPECT_FALSE(fs::exists(dir_ / "NONAME.TXT"));
}

TEST_F(RoadTest, TheProfileInTheCurrentDirectoryIsReadAndWrittenBack) {
  {
    // The inner block closes the stream, so the profile is complete on disk before the program
    // starts and reads it.
    std::ofstream profile(dir_ / "wortmal.pro", std::ios::binary);
    profile << "WORTMAL 1.03 Profildatei\r\n\r\n.UHR:     1\r\n.AUTOSAVE: 250\r\n";
  }
  auto s = Start("");
  ASSERT_TRUE(s->WaitForText("Bytes RAM frei")) << s->Capture();
  s->Keys({"Enter"});
  // The clock ticks at row 1, columns 73 to 80.
  ASSERT_TRUE(s->WaitFor([](const std::string& pane) {
    const std::string row = pane.substr(0, pane.find('\n'));
    // The row was cut at its line feed, so $ demands that the clock is the last thing on it.
    return std::regex_search(row, std::regex("[0-2][0-9]:[0-5][0-9]:[0-5][0-9]$"));
  })) << s->Capture();
  s->Keys({"M-x"});
  ASSERT_TRUE(s->WaitForText("Taste")) << s->Capture();
  s->Keys({"Enter"});
  ASSERT_TRUE(s->WaitForText("[exit 0]")) << s->Capture();
  const std::string profile = ReadBytes(dir_ / "wortmal.pro");
  EXPECT_NE(profile.find("\r\n.UHR:     1\r\n"), std::string::npos) << profile;
  // The blank given before 250 is gone, which shows that the program wrote the file anew. Names
  // are filled up to ten characters before the value: ".UHR:" gets five blanks, ".AUTOSAVE:" none.
  EXPECT_NE(profile.find("\r\n.AUTOSAVE:250\r\n"), std::string::npos) << profile;
}

// The program's pid: the child of the pane's shell.
int ProgramPid(TmuxSession& s) {
  // The pane's own process is the shell, and Linux lists the children of its main thread in this
  // /proc file. The first entry is taken; pid stays 0 if the file cannot be read or the shell has
  // no child.
  const std::string shell = s.Display("#{pane_pid}");
  std::ifstream children("/proc/" + shell + "/task/" + shell + "/children");
  int pid = 0;
  children >> pid;
  return pid;
}

TEST_F(RoadTest, UnsavedTextIsRescuedWhenTheProgramIsTerminated) {
  auto s = Start("BRIEF.TXT");
  ASSERT_TRUE(s->WaitForText("Bytes RAM frei")) << s->Capture();
  s->Keys({"Enter"});
  ASSERT_TRUE(s->WaitForText("Text:BRIEF.TXT")) << s->Capture();
  s->Literal("Wichtiger Text");
  ASSERT_TRUE(s->WaitForText("Wichtiger Text")) << s->Capture();
  const int pid = ProgramPid(*s);
  // A pid of 0 would make kill signal the whole process group of the test itself.
  ASSERT_GT(pid, 0);
  ::kill(pid, SIGTERM);
  ASSERT_TRUE(s->WaitForText("[exit 0]")) << s->Capture();
  EXPECT_TRUE(s->WaitForText("Ungesicherter Text gerettet in")) << s->Capture();
  // The rescue goes to a file of its own and leaves the document's name alone: BRIEF.TXT was never
  // saved, so it must not exist now.
  EXPECT_FALSE(fs::exists(dir_ / "BRIEF.TXT"));
  EXPECT_EQ(ReadBytes(dir_ / "BRIEF.SAV"), "         Wichtiger Text\r\n");
}

// Keys typed within the pause after a box are dropped: wait until the box is gone and the pause over.
void SettleAfterBox(TmuxSession& s, const std::string& boxText) {
  EXPECT_TRUE(s.WaitFor([&](const std::string& pane) { return pane.find(boxText) == std::string::npos; }))
      << s.Capture();
  ::usleep(400000);
}

// Polls until the file exists (the recovery copy is written a few seconds after the last key).
bool WaitForFile(const fs::path& path) {
  // 500 rounds of 20 milliseconds give the file about ten seconds to appear.
  for (int i = 0; i < 500; ++i) {
    if (fs::exists(path)) return true;
    ::usleep(20000);
  }
  return false;
}

// Starts on BRIEF.TXT, leaves the info box and types the text.
std::unique_ptr<TmuxSession> StartTyping(const std::function<std::unique_ptr<TmuxSession>()>& start,
                                         const std::string& text) {
  // The session comes from a callable because Start is a protected member of the fixture, which
  // this free function cannot call.
  auto s = start();
  // The ASSERT macros return without a value, which a function with a result does not allow. So a
  // failure here is only recorded, and the caller goes on with the session.
  EXPECT_TRUE(s->WaitForText("Bytes RAM frei")) << s->Capture();
  s->Keys({"Enter"});
  EXPECT_TRUE(s->WaitForText("Text:BRIEF.TXT")) << s->Capture();
  s->Literal(text);
  // The text on the pane proves that the program has taken in all the keys. Without this wait a
  // signal sent by the caller could arrive before the text it should rescue.
  EXPECT_TRUE(s->WaitForText(text)) << s->Capture();
  return s;
}

TEST_F(RoadTest, AQuitWhoseSaveFailsKeepsTheProgramAndTheText) {
  {
    std::ofstream(dir_ / "BRIEF.TXT", std::ios::binary) << "alt\r\n";
  }
  // A directory that is not empty can neither be deleted like a file nor be overwritten by
  // renaming a file onto it.
  fs::create_directories(dir_ / "BRIEF.BAK" / "drin");   // the back-up cannot be replaced
  auto s = StartTyping([&] { return Start("BRIEF.TXT"); }, "Wichtig");
  s->Keys({"M-x"});
  ASSERT_TRUE(s->WaitForText("Speichern?")) << s->Capture();
  s->Literal("j");
  ASSERT_TRUE(s->WaitForText("Sicherungskopie (.BAK) konnte nicht angelegt werden")) << s->Capture();
  s->Keys({"Enter"});
  // Back in the editor with the text; F2 after the cause is gone saves it.
  ASSERT_TRUE(s->WaitFor([](const std::string& pane) {
    // All three conditions are needed: the document's name and the text show the editor, and the
    // missing question shows that the quit was given up.
    return pane.find("Text:BRIEF.TXT") != std::string::npos && pane.find("Wichtig") != std::string::npos &&
           pane.find("Speichern?") == std::string::npos;
  })) << s->Capture();
  // The F2 below would be lost in the pause after the message box.
  SettleAfterBox(*s, "Sicherungskopie");
  fs::remove_all(dir_ / "BRIEF.BAK");
  s->Keys({"F2"});
  // The condition ignores the pane and reads the file; WaitFor serves here only as the polling
  // loop, since the save runs in the other process.
  ASSERT_TRUE(s->WaitFor([&](const std::string&) { return ReadBytes(dir_ / "BRIEF.TXT").find("Wichtig") != std::string::npos; }))
      << s->Capture();
  s->Keys({"M-x"});
  ASSERT_TRUE(s->WaitForText("Taste")) << s->Capture();
  s->Keys({"Enter"});
  ASSERT_TRUE(s->WaitForText("[exit 0]")) << s->Capture();
}

TEST_F(RoadTest, ASaveOverTheFileSizeLimitFailsWithAMessageAndTheProgramGoesOn) {
  {
    std::ofstream out(dir_ / "BRIEF.TXT", std::ios::binary);
    // 53 characters and CRLF make 55 bytes, so 400 lines come to 22000 bytes.
    for (int i = 0; i < 400; ++i) out << "Eine Zeile Text, die den Platz bis zur Grenze fuellt.\r\n";
  }
  const std::string before = ReadBytes(dir_ / "BRIEF.TXT");
  // The limit holds for the pane's shell and the program it starts, not for this test. 8 blocks
  // are 4096 or 8192 bytes, depending on the shell, and the 22000 bytes of the document exceed
  // both. Writing past the limit raises SIGXFSZ, which ends a process by default, so the message
  // below also shows that the program outlives it.
  auto s = std::make_unique<TmuxSession>("cd '" + dir_.string() + "' && ulimit -f 8 && '" + WORTMAL_PATH +
                                         "' BRIEF.TXT");
  ASSERT_TRUE(s->WaitForText("Bytes RAM frei")) << s->Capture();
  s->Keys({"Enter"});
  ASSERT_TRUE(s->WaitForText("Text:BRIEF.TXT")) << s->Capture();
  // A change is needed, so that the quit further down has something to ask about.
  s->Literal("x");
  s->Keys({"F2"});
  ASSERT_TRUE(s->WaitForText("BRIEF.TXT konnte nicht gespeichert werden")) << s->Capture();
  s->Keys({"Enter"});
  SettleAfterBox(*s, "konnte nicht gespeichert");
  s->Keys({"M-x"});
  ASSERT_TRUE(s->WaitForText("Speichern?")) << s->Capture();
  s->Literal("n");
  ASSERT_TRUE(s->WaitForText("Taste")) << s->Capture();
  s->Keys({"Enter"});
  ASSERT_TRUE(s->WaitForText("[exit 0]")) << s->Capture();
  EXPECT_EQ(s->Display("#{alternate_on} #{mouse_any_flag}"), "0 0");
  // A failed save must leave the old document whole, byte for byte, and no file whose name starts
  // with "~wm" beside it.
  EXPECT_EQ(ReadBytes(dir_ / "BRIEF.TXT"), before);
  for (const auto& e : fs::directory_iterator(dir_))
    EXPECT_EQ(e.path().filename().string().rfind("~wm", 0), std::string::npos) << e.path();
}

TEST_F(RoadTest, TheRescueFileFindsAnotherPlaceWhenTheDocumentsDirectoryIsGone) {
  fs::create_directories(dir_ / "sub");
  auto s = StartTyping([&] { return Start("sub/BRIEF.TXT"); }, "Gerettet");
  // The document's directory disappears while the program runs. Its working directory dir_
  // remains, and that is where the rescue file is expected.
  fs::remove_all(dir_ / "sub");
  ::kill(ProgramPid(*s), SIGTERM);
  ASSERT_TRUE(s->WaitForText("[exit 0]")) << s->Capture();
  EXPECT_TRUE(s->WaitForText("Ungesicherter Text gerettet in " + dir_.string() + "/BRIEF.SAV")) << s->Capture();
  EXPECT_EQ(ReadBytes(dir_ / "BRIEF.SAV"), "         Gerettet\r\n");
}

TEST_F(RoadTest, ATerminalClosedWhileADialogWaitsRescuesTheText) {
  auto s = StartTyping([&] { return Start("BRIEF.TXT"); }, "Im Dialog");
  s->Keys({"M-x"});
  // The signal must not be sent before the question is up, or it would reach the editor and not
  // the waiting dialog.
  ASSERT_TRUE(s->WaitForText("Speichern?")) << s->Capture();
  ::kill(ProgramPid(*s), SIGHUP);
  ASSERT_TRUE(s->WaitForText("[exit 0]")) << s->Capture();
  EXPECT_EQ(ReadBytes(dir_ / "BRIEF.SAV"), "         Im Dialog\r\n");
  EXPECT_EQ(s->Display("#{alternate_on} #{mouse_any_flag}"), "0 0");
  // An orderly end by signal also removes the lock file, as a normal quit does.
  EXPECT_FALSE(fs::exists(dir_ / ".BRIEF.TXT.wml"));
}

TEST_F(RoadTest, AfterSigkillTheNextStartOffersTheRecoveryCopy) {
  {
    // The block ends the first session before the second one starts on the same document.
    auto s = StartTyping([&] { return Start("BRIEF.TXT"); }, "Nicht verlieren");
    // SIGKILL cannot be caught, so nothing can be rescued at that moment; the recovery copy has to
    // be on disk before the signal goes out.
    ASSERT_TRUE(WaitForFile(dir_ / ".BRIEF.TXT.wmr"));
    ::kill(ProgramPid(*s), SIGKILL);
    // The shell reports a death by signal as 128 plus its number: 128 + 9 = 137.
    ASSERT_TRUE(s->WaitForText("[exit 137]")) << s->Capture();
  }
  auto s = Start("BRIEF.TXT");
  ASSERT_TRUE(s->WaitForText("Bytes RAM frei")) << s->Capture();
  s->Keys({"Enter"});
  ASSERT_TRUE(s->WaitForText("Ungesicherter Text von \"BRIEF.TXT\"")) << s->Capture();
  s->Literal("j");
  ASSERT_TRUE(s->WaitForText("Nicht verlieren")) << s->Capture();
  // The question must be gone and its pause over, or the F2 below would be dropped.
  SettleAfterBox(*s, "Ungesicherter Text von");
  EXPECT_NE(s->Capture().find(" * Zeile"), std::string::npos) << "the copy is not saved yet";
  s->Keys({"F2"});   // the name is in the pick list since the first start: no recognition text
  // The recovery copy goes away with a successful save, so its absence is the sign that BRIEF.TXT
  // can be read.
  ASSERT_TRUE(s->WaitFor([&](const std::string&) { return !fs::exists(dir_ / ".BRIEF.TXT.wmr"); })) << s->Capture();
  EXPECT_EQ(ReadBytes(dir_ / "BRIEF.TXT"), "         Nicht verlieren\r\n");
  s->Keys({"M-x"});
  ASSERT_TRUE(s->WaitForText("Taste")) << s->Capture();
  s->Keys({"Enter"});
  ASSERT_TRUE(s->WaitForText("[exit 0]")) << s->Capture();
  EXPECT_FALSE(fs::exists(dir_ / ".BRIEF.TXT.wml")) << "the lock is given back";
}

TEST_F(RoadTest, ACrashRestoresTheTerminalAndNamesTheRecoveryCopy) {
  auto s = StartTyping([&] { return Start("BRIEF.TXT"); }, "Absturz");
  // The message after the crash names this copy, so it must exist before the signal is sent.
  ASSERT_TRUE(WaitForFile(dir_ / ".BRIEF.TXT.wmr"));
  ::kill(ProgramPid(*s), SIGSEGV);
  // 128 + 11, the shell's code for SIGSEGV: the terminal is put back, yet the crash is not hidden
  // behind an ordinary exit code.
  ASSERT_TRUE(s->WaitForText("[exit 139]")) << s->Capture();
  const std::string pane = s->Capture();
  EXPECT_NE(pane.find("Laufzeitfehler: 216 Programm gestoppt"), std::string::npos) << pane;
  EXPECT_NE(pane.find("Der Text der letzten Sekunden liegt in " + dir_.string() + "/.BRIEF.TXT.wmr"),
            std::string::npos) << pane;
  EXPECT_EQ(s->Display("#{alternate_on} #{mouse_any_flag}"), "0 0");
}

TEST_F(RoadTest, AStopFromOutsideGivesTheTerminalBackUntilTheProgramContinues) {
  auto s = StartTyping([&] { return Start("BRIEF.TXT"); }, "Pause");
  const int pid = ProgramPid(*s);
  ::kill(pid, SIGTSTP);
  // The terminal modes are asked for anew on each round, because the stop takes effect some time
  // after kill returns.
  ASSERT_TRUE(s->WaitFor([&](const std::string&) { return s->Display("#{alternate_on} #{mouse_any_flag}") == "0 0"; }))
      << s->Capture();
  ::kill(pid, SIGCONT);
  // Modes alone are not enough: the screen was given back to the shell, so the program must also
  // have redrawn its text and status line.
  ASSERT_TRUE(s->WaitFor([&](const std::string& pane) {
    return s->Display("#{alternate_on} #{mouse_any_flag}") == "1 1" && pane.find("Pause") != std::string::npos &&
           pane.find("Text:BRIEF.TXT") != std::string::npos;
  })) << s->Capture();
  // "Pause" was on the screen already. Only a key read after the stop can turn it into "Pausen".
  s->Literal("n");   // the program reads keys again
  ASSERT_TRUE(s->WaitForText("Pausen")) << s->Capture();
  ::kill(pid, SIGTERM);
  ASSERT_TRUE(s->WaitForText("[exit 0]")) << s->Capture();
}

TEST_F(RoadTest, KeysTypedRightAfterAnAnswerReachTheNextPrompt) {
  auto s = Start("X.TXT");
  ASSERT_TRUE(s->WaitForText("Bytes RAM frei")) << s->Capture();
  s->Keys({"Enter"});
  ASSERT_TRUE(s->WaitForText("Text:X.TXT")) << s->Capture();
  s->Literal("abc");
  s->Keys({"F3"});
  ASSERT_TRUE(s->WaitForText("Speichern?")) << s->Capture();
  // "n" answers the question and "ABCD" belongs to the prompt that follows. The T was not typed in
  // this burst, so "ABCDT" shows the four letters, complete and in order, in front of text that
  // the prompt already held.
  s->Literal("nABCD");   // one burst: the answer and the start of the name
  EXPECT_TRUE(s->WaitForText("ABCDT")) << s->Capture();
}

TEST_F(RoadTest, HelpFromTheMenuAndTheEditorAndTheCalendar) {
  auto s = Start("");
  ASSERT_TRUE(s->WaitForText("Bytes RAM frei")) << s->Capture();
  s->Keys({"Enter"});
  ASSERT_TRUE(s->WaitForText("Alt-X:Beenden")) << s->Capture();
  // F1 on the bar, on two items of the text menu and on a setup item.
  const std::vector<std::pair<std::vector<std::string>, std::string>> steps = {
      {{"F1"}, " Menü Text "},
      {{"Down", "F1"}, " Editieren "},
      {{"Down", "F1"}, " Laden (F3) "},
      {{"M-s", "Down", "F1"}, " Farben: Text "},
      {{"M-h"}, " Allgemeine Hilfe "},
  };
  // The steps build on each other: Escape closes only the help, the menu stays where it was, and
  // the next "Down" counts from there. Their order therefore matters.
  for (const auto& [keys, title] : steps) {
    SCOPED_TRACE(title);
    s->Keys(keys);
    ASSERT_TRUE(s->WaitForText(title)) << s->Capture();
    // The last help stays open, because the PageDown after the loop turns its page.
    if (title != " Allgemeine Hilfe ") {
      s->Keys({"Escape"});
      // The next keys belong to the menu, so the help window has to be gone before they are sent.
      ASSERT_TRUE(s->WaitFor([&](const std::string& pane) { return pane.find(title) == std::string::npos; }));
    }
  }
  s->Keys({"PageDown"});
  ASSERT_TRUE(s->WaitForText(" Das Hauptmenü ")) << s->Capture();
  s->Keys({"Escape", "Escape", "Escape"});   // the help, the setup box, the bar: into the editor
  ASSERT_TRUE(s->WaitForText("Zeile    1")) << s->Capture();

  s->Keys({"F1"});
  ASSERT_TRUE(s->WaitForText("Hilfe: Editorbefehle (Cursorsteuerung")) << s->Capture();
  s->Keys({"Enter"});
  ASSERT_TRUE(s->WaitForText("Hilfe: Editorbefehle (Blockbearbeitung")) << s->Capture();
  // The second Enter leaves the help, so that Ctrl-F6 reaches the editor.
  s->Keys({"Enter"});
  s->Keys({"C-F6"});
  ASSERT_TRUE(s->WaitForText("ESC schließt den Kalender")) << s->Capture();
  EXPECT_TRUE(s->WaitForText("So  Mo  Di  Mi  Do  Fr  Sa")) << s->Capture();
  s->Keys({"PageUp"});   // one year on
  s->Keys({"Escape"});
  ASSERT_TRUE(s->WaitFor([](const std::string& pane) { return pane.find("Kalender") == std::string::npos; }))
      << s->Capture();
  s->Keys({"M-x"});
  ASSERT_TRUE(s->WaitForText("Taste")) << s->Capture();
  s->Keys({"Enter"});
  ASSERT_TRUE(s->WaitForText("[exit 0]")) << s->Capture();
}

// The colour codes the terminal shows just before "rucken" of the menu title "Drucken".
std::string MenuColours(TmuxSession& s) {
  // The option -e keeps the colour sequences in the captured text; the plain text of the pane
  // would not show a change of colour.
  const std::string pane = s.Tmux({"capture-pane", "-p", "-e", "-t", "app"});
  std::smatch m;
  // The search leaves out the "D" because a run of codes stands between it and the rest of the
  // title. The outer group takes the whole run, however many codes it has. The result is empty
  // when the title is not on the screen or no code stands before it.
  if (!std::regex_search(pane, m, std::regex("((\\x1b\\[[0-9;]*m)+)rucken"))) return {};
  return m[1];
}

TEST_F(RoadTest, AColourChosenInSetupSurvivesARestart) {
  std::string chosen;
  {
    // The inner block closes the first session, so the second start can know the colour only from
    // the profile.
    auto s = Start("");
    ASSERT_TRUE(s->WaitForText("Bytes RAM frei")) << s->Capture();
    s->Keys({"Enter"});
    ASSERT_TRUE(s->WaitForText("Alt-X:Beenden")) << s->Capture();
    const std::string before = MenuColours(*s);
    ASSERT_FALSE(before.empty()) << s->Capture();
    s->Keys({"M-s", "Enter"});   // "Pulldownmenü": the colour chooser
    ASSERT_TRUE(s->WaitForText("Ende & Farben sichern")) << s->Capture();
    // "Right" moves to another colour, and "e" picks the entry that ends the chooser and keeps the
    // colours.
    s->Keys({"Right", "e"});
    // Waiting for a difference from the old codes avoids reading the menu before it is redrawn.
    ASSERT_TRUE(s->WaitFor([&](const std::string&) { return MenuColours(*s) != before; })) << s->Capture();
    chosen = MenuColours(*s);
    s->Keys({"M-x"});
    ASSERT_TRUE(s->WaitForText("Taste")) << s->Capture();
    s->Keys({"Enter"});
    ASSERT_TRUE(s->WaitForText("[exit 0]")) << s->Capture();
  }
  // Read after "[exit 0]", when the program has written its profile.
  EXPECT_NE(ReadBytes(dir_ / "wortmal.pro").find("\r\n.PULLFORE:1\r\n"), std::string::npos);
  auto s = Start("");
  ASSERT_TRUE(s->WaitForText("Bytes RAM frei")) << s->Capture();
  s->Keys({"Enter"});
  ASSERT_TRUE(s->WaitForText("Alt-X:Beenden")) << s->Capture();
  // The codes are compared with those seen in the first session, so the test does not depend on
  // how the terminal spells a colour.
  EXPECT_EQ(MenuColours(*s), chosen);
}

TEST_F(RoadTest, TypingBehindAParagraphEndKeepsItInTheFile) {
  {
    std::ofstream file(dir_ / "BRIEF.TXT", std::ios::binary);
    file << "eins zwei drei\xFF\r\n";
  }
  auto s = Start("BRIEF.TXT");
  ASSERT_TRUE(s->WaitForText("Bytes RAM frei")) << s->Capture();
  s->Keys({"Enter"});
  ASSERT_TRUE(s->WaitForText("Text:BRIEF.TXT")) << s->Capture();
  // The cursor goes behind the last visible letter, where the paragraph mark \xFF follows in the
  // file.
  s->Keys({"End"});
  s->Literal(" vier fuenf");
  ASSERT_TRUE(s->WaitForText("eins zwei drei vier fuenf")) << s->Capture();
  s->Keys({"F2"});
  ASSERT_TRUE(s->WaitFor([&](const std::string&) {
    // The mark must move along with the end of the text: exactly one \xFF, behind the new words
    // and not between "drei" and "vier".
    return ReadBytes(dir_ / "BRIEF.TXT") == "eins zwei drei vier fuenf\xFF\r\n";
  })) << ReadBytes(dir_ / "BRIEF.TXT");
}

// With the text memory nearly full, a replace-all that runs short ends with the message, and a
// replace-all whose replacements shorten the lines runs to its end: the program stays in hand.
TEST_F(RoadTest, ReplacingAllWithShortMemoryEndsAndTheProgramAnswers) {
  {
    std::ofstream file(dir_ / "VOLL.TXT", std::ios::binary);
    std::string line;
    for (int i = 0; i < 9; ++i) line += "Haus ";
    line += "Haus";   // 49 characters: 51 bytes each, some 15000 of the 150000 bytes stay free
    for (int n = 0; n < 1500; ++n) file << line << "\r\n";
  }
  // WORTMAL_HEAP is set for this one command and bounds the text memory, so that a document of
  // moderate size nearly fills it.
  auto s = std::make_unique<TmuxSession>("cd '" + dir_.string() + "' && WORTMAL_HEAP=150000 '" + WORTMAL_PATH +
                                         "' VOLL.TXT");
  ASSERT_TRUE(s->WaitForText("Bytes RAM frei")) << s->Capture();
  s->Keys({"Enter"});
  ASSERT_TRUE(s->WaitForText("Text:VOLL.TXT")) << s->Capture();
  // Runs one replace-all through its three prompts. Ctrl-Y empties each field first, because it
  // may still hold the entry of the round before. An ASSERT that fails in here leaves only the
  // lambda, not the test.
  auto replace = [&](const std::string& by) {
    s->Keys({"C-q", "a"});
    ASSERT_TRUE(s->WaitForText("Suchwort")) << s->Capture();
    s->Keys({"C-y"});
    s->Literal("Haus");
    s->Keys({"Enter"});
    ASSERT_TRUE(s->WaitForText("Ersatzwort")) << s->Capture();
    s->Keys({"C-y"});
    // An empty replacement is made by leaving the cleared field as it is, with no text sent.
    if (!by.empty()) s->Literal(by);
    s->Keys({"Enter"});
    ASSERT_TRUE(s->WaitForText("Optionen")) << s->Capture();
    s->Keys({"C-y"});
    s->Literal("gn");
    s->Keys({"Enter"});
  };
  // Each hit grows by 4 bytes. 1500 lines with 10 words each would need 60000 more bytes, far
  // beyond the free memory, so the run has to stop midway.
  replace("Hausboot");
  ASSERT_TRUE(s->WaitForText("Textspeicher voll!")) << s->Capture();
  s->Keys({"Enter"});
  ASSERT_TRUE(s->WaitFor([](const std::string& pane) { return pane.find("Textspeicher voll!") == std::string::npos; }))
      << s->Capture();
  std::this_thread::sleep_for(std::chrono::milliseconds(400));   // keys of the box's pause are dropped
  // This round deletes "Haus" everywhere: "Hausboot" from the first round shrinks to "boot", and
  // words not reached then disappear.
  replace("");
  ASSERT_TRUE(s->WaitFor([](const std::string& pane) {
    // The closed prompt and the missing word together show that the run is over, at least for the
    // part of the text on the screen; the rescue file below covers the rest.
    return pane.find("Haus ") == std::string::npos && pane.find("Optionen") == std::string::npos;
  })) << s->Capture();

  const int pid = ProgramPid(*s);
  ASSERT_GT(pid, 0);
  ::kill(pid, SIGTERM);
  ASSERT_TRUE(s->WaitForText("[exit 0]")) << s->Capture();
  const std::string rescued = ReadBytes(dir_ / "VOLL.SAV");
  EXPECT_EQ(rescued.find("Haus "), std::string::npos);
  // "boot" can only come from words changed in the first round and shortened in the second, so
  // both have worked on the text.
  EXPECT_NE(rescued.find("boot"), std::string::npos);
}

// Typing a long file in (Ctrl-F3) reads no key for a long time: a termination signal still ends
// the program at once with its rescue file.
TEST_F(RoadTest, UnsavedTextIsRescuedWhileAFileIsTypedIn) {
  {
    std::ofstream keys(dir_ / "KEYS.TXT", std::ios::binary);
    std::string chunk;
    // Each pair cancels itself out, so the text stays "abc" however far the typing has come. A
    // chunk has 2 million bytes, and ten of them make a file of 20 million.
    for (int i = 0; i < 1000 * 1000; ++i) chunk += "x\b";   // x and Backspace, ten million times in all
    for (int i = 0; i < 10; ++i) keys << chunk;
  }
  auto s = Start("X.TXT");
  ASSERT_TRUE(s->WaitForText("Bytes RAM frei")) << s->Capture();
  s->Keys({"Enter"});
  ASSERT_TRUE(s->WaitForText("Text:X.TXT")) << s->Capture();
  s->Literal("abc");
  s->Keys({"C-F3"});
  ASSERT_TRUE(s->WaitForText("KEYS.TXT")) << s->Capture();   // the picker, on the first file
  s->Keys({"Enter"});
  // Gives the typing time to get going, so that the signal arrives in the middle of it.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  const int pid = ProgramPid(*s);
  ASSERT_GT(pid, 0);
  ::kill(pid, SIGTERM);
  ASSERT_TRUE(s->WaitForText("[exit 0]")) << s->Capture();
  // Nine margin blanks and "abc" are 12 bytes. Only these are compared, because the signal may
  // fall between an x and its Backspace and leave one x behind.
  EXPECT_EQ(ReadBytes(dir_ / "X.SAV").substr(0, 12), "         abc");
}

// Printing: the profile names a ready driver (found beside the program), LPT1 is a command.
TEST_F(RoadTest, PrintALetterThroughADriverToACommand) {
  std::ofstream(dir_ / "wortmal.pro", std::ios::binary) << "WORTMAL 1.03 Profildatei\r\n\r\n.DRUCKER: escp24\r\n";
  std::ofstream(dir_ / "BRIEF.TXT", std::ios::binary) << ".BFGr\x81\xE1" "e.EF\xFF\r\n";
  // The bar at the start of WORTMAL_LPT1 makes the rest a command that receives the print data;
  // tee stores it in job.bin.
  auto s = std::make_unique<TmuxSession>("cd '" + dir_.string() + "' && WORTMAL_LPT1='|tee " + (dir_ / "job.bin").string() +
                                         "' '" + WORTMAL_PATH + "' BRIEF.TXT");
  ASSERT_TRUE(s->WaitForText("Bytes RAM frei")) << s->Capture();
  s->Keys({"Enter"});
  ASSERT_TRUE(s->WaitForText("Text:BRIEF.TXT")) << s->Capture();
  s->Keys({"Escape"});
  ASSERT_TRUE(s->WaitForText("Formatieren")) << s->Capture();
  s->Keys({"D"});
  ASSERT_TRUE(s->WaitForText("Seitennr.")) << s->Capture();
  s->Keys({"Enter"});
  ASSERT_TRUE(s->WaitForText("Text auf Drucker ausgeben?")) << s->Capture();
  s->Keys({"J"});
  ASSERT_TRUE(s->WaitForText("Spalte")) << s->Capture();   // a print that ran to its end: the editor
  // The driver turns .BF and .EF into ESC E and ESC F, while the umlauts and \xFF pass through
  // unchanged. The literals are split because "E", "F" and "e" would otherwise count as hex
  // digits.
  std::string expected = "\x1b" "EGr\x81\xE1" "e\x1b" "F\xFF\r\n";
  // The printed line and 65 empty ones fill a page of 66 lines.
  for (int k = 0; k < 65; ++k) expected += "\r\n";
  // tee is a process of its own and may write the file later than the program returns to the
  // editor, hence the polling.
  EXPECT_TRUE(s->WaitFor([&](const std::string&) { return ReadBytes(dir_ / "job.bin") == expected; }))
      << ReadBytes(dir_ / "job.bin").size();
  s->Keys({"M-x"});
  ASSERT_TRUE(s->WaitForText("Taste")) << s->Capture();
  s->Keys({"Enter"});
  EXPECT_TRUE(s->WaitForText("[exit 0]")) << s->Capture();
}

TEST_F(RoadTest, PrintSeveralFilesFromTheCommandLine) {
  std::ofstream(dir_ / "A.TXT", std::ios::binary) << "eins\r\n";
  std::ofstream(dir_ / "B.TXT", std::ios::binary) << "zwei\r\n";
  // Without a leading bar the value is the path of a file that takes the output.
  auto s = std::make_unique<TmuxSession>("cd '" + dir_.string() + "' && WORTMAL_LPT1='" + (dir_ / "lpt1").string() +
                                         "' '" + WORTMAL_PATH + "' /P A.TXT B.TXT /nostat");
  ASSERT_TRUE(s->WaitForText("Bytes RAM frei")) << s->Capture();
  s->Keys({"Enter"});
  ASSERT_TRUE(s->WaitForText("[exit 0]")) << s->Capture();
  std::string page;
  for (int k = 0; k < 65; ++k) page += "\r\n";
  // Each document is filled up to a page of 66 lines of its own, in the order of the command line,
  // and the second is appended to the first.
  EXPECT_EQ(ReadBytes(dir_ / "lpt1"), "eins\r\n" + page + "zwei\r\n" + page);
  EXPECT_FALSE(fs::exists(dir_ / "wortmal.pro"));   // printing only: no profile written
}

}  // namespace
}  // namespace e2e
