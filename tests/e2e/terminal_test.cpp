// The terminal backend and the key reader in a real terminal (tmux): real key names in, KeyCodes
// and glyphs out, and the terminal put back on every way out.
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

#include "tmux_session.hpp"

namespace e2e {
namespace {

// True when a line of the pane reads exactly so (capture-pane drops trailing blanks).
bool HasLine(const std::string& pane, const std::string& line) {
  // Compares whole lines, so that a wanted "Taste 1: 20" is not found in "Taste 1: 200". A last
  // line without a line feed ends at the end of the pane; at then moves past the size, which ends
  // the loop.
  std::size_t at = 0;
  while (at <= pane.size()) {
    std::size_t end = pane.find('\n', at);
    if (end == std::string::npos) end = pane.size();
    if (pane.compare(at, end - at, line) == 0) return true;
    at = end + 1;
  }
  return false;
}

// Runs the key echo program, which shows a numbered line for each key it reads. Every test starts
// it, waits for its ready text and finishes with ExpectRestored, so each way out is also checked
// for a terminal left in order.
class TerminalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  }

  // Starts the key echo program and waits until it is ready.
  std::unique_ptr<TmuxSession> StartEcho() {
    auto session = std::make_unique<TmuxSession>(std::string("'") + KEY_ECHO_PATH + "'");
    EXPECT_TRUE(session->WaitForText("KEY ECHO bereit")) << session->Capture();
    return session;
  }

  static int Pid(TmuxSession& session) {
    std::string pane = session.Capture();
    auto at = pane.find("PID ");
    // stoi stops at the first character that is not a digit, so the rest of the pane does no harm.
    // 0 means that no PID is shown; callers must refuse it, because kill with 0 signals the test's
    // own process group.
    return at == std::string::npos ? 0 : std::stoi(pane.substr(at + 4));
  }

  // After the program ended: its exit code line, the banner back, and no mode left on.
  static void ExpectRestored(TmuxSession& session, const std::string& exitLine) {
    // The settings printed by stty come after the program has ended, so once they are there the
    // exit line can be looked for without another wait.
    EXPECT_TRUE(session.WaitForText("[stty ")) << session.Capture();
    std::string pane = session.Capture();
    EXPECT_NE(pane.find("KEY ECHO BANNER"), std::string::npos) << pane;
    EXPECT_NE(pane.find(exitLine), std::string::npos) << pane;
    // stty writes a minus before a setting that is off. These three are off while a program reads
    // raw keys and must be on again for the shell.
    EXPECT_EQ(pane.find("-icanon"), std::string::npos) << pane;
    EXPECT_EQ(pane.find("-echo"), std::string::npos) << pane;
    EXPECT_EQ(pane.find("-isig"), std::string::npos) << pane;
    EXPECT_EQ(session.Display("#{alternate_on} #{mouse_any_flag} #{mouse_sgr_flag}"), "0 0 0");
  }
};

TEST_F(TerminalTest, RealKeysGiveTheirKeyCodes) {
  auto session = StartEcho();
  std::string pane = session->Capture();
  EXPECT_NE(pane.find("╔═╗ äöüß ♥ ░▒▓ ►"), std::string::npos) << pane;
  EXPECT_NE(pane.find("Terminal 80x25 Farbe Maus"), std::string::npos) << pane;
  EXPECT_EQ(session->Display("#{alternate_on} #{mouse_sgr_flag}"), "1 1");

  struct Case {
    std::string key;   // a tmux key name; "literal:" text; "hex:" bytes
    std::string shows;
  } cases[] = {
      {"Up", "200"},
      {"C-Left", "243"},
      {"F3", "189"},
      {"S-F10", "221"},
      {"C-F6", "227"},
      {"M-x", "173"},
      {"C-PPage", "254"},
      {"Home", "199"},
      {"Escape", "27"},
      {"literal:ö", "148 getippt"},
      {"hex:1b 5b 3c 30 3b 31 31 3b 36 4d", "133"},
      {"C-q", "17"},
      {"BSpace", "8"},
  };
  // The running number ties each answer to its key: an older line with the same code cannot match,
  // and a key that is lost or read twice makes the following cases fail.
  int count = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    const std::string& first = c.key;
    if (first.starts_with("literal:")) {
      session->Literal(first.substr(8));
    } else if (first.starts_with("hex:")) {
      std::vector<std::string> bytes;
      // Two digits and a blank make a step of 3, starting behind the four characters of "hex:".
      // The first byte is at 4, the second at 7.
      for (std::size_t at = 4; at < first.size(); at += 3) bytes.push_back(first.substr(at, 2));
      session->Hex(bytes);
    } else {
      session->Keys({c.key});
    }
    std::string expected = "Taste " + std::to_string(++count) + ": " + c.shows;
    EXPECT_TRUE(session->WaitFor([&](const std::string& text) { return HasLine(text, expected); }))
        << "expected \"" << expected << "\"\n" << session->Capture();
  }

  session->Keys({"F10"});
  ExpectRestored(*session, "[exit 0]");
}

TEST_F(TerminalTest, TerminalIsRestoredAfterSignalsAndCrashes) {
  // Handled signals end with 0. The crashes keep the shell's code of 128 plus the signal: 139 for
  // SIGSEGV (11), and 134 for SIGABRT (6), which an uncaught exception raises through
  // std::terminate.
  struct Case {
    const char* name;
    int signal;                // 0: press F9, which throws an exception nobody catches
    std::string exitLine;
  } cases[] = {
      {"SIGTERM", SIGTERM, "[exit 0]"},
      {"SIGHUP", SIGHUP, "[exit 0]"},
      {"SIGSEGV", SIGSEGV, "[exit 139]"},
      {"uncaught exception", 0, "[exit 134]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case ends the program, so each needs a session of its own.
    auto session = StartEcho();
    if (c.signal != 0) {
      int pid = Pid(*session);
      ASSERT_GT(pid, 0) << session->Capture();
      ::kill(pid, c.signal);
    } else {
      session->Keys({"F9"});
    }
    ExpectRestored(*session, c.exitLine);
    if (c.signal == SIGTERM) {
      EXPECT_NE(session->Capture().find("beendet durch Signal 15"), std::string::npos);
    }
  }
}

TEST_F(TerminalTest, ATerminationSignalEndsWorkThatReadsNoKey) {
  auto session = StartEcho();
  session->Keys({"F8"});
  // The loop must be running before the signal is sent; otherwise the key reader could still
  // notice it, and the test would prove nothing about work that reads no key.
  ASSERT_TRUE(session->WaitForText("Schleife ohne Tastenabfrage")) << session->Capture();
  const int pid = Pid(*session);
  ASSERT_GT(pid, 0);
  ::kill(pid, SIGTERM);
  ExpectRestored(*session, "[exit 0]");
  EXPECT_NE(session->Capture().find("beendet durch Signal 15"), std::string::npos);
}

TEST_F(TerminalTest, NoColorGivesMonochrome) {
  TmuxSession session(std::string("NO_COLOR=1 '") + KEY_ECHO_PATH + "'");
  ASSERT_TRUE(session.WaitForText("KEY ECHO bereit")) << session.Capture();
  EXPECT_NE(session.Capture().find("Terminal 80x25 mono Maus"), std::string::npos) << session.Capture();
  // The option -e keeps the style sequences, which the two checks below look for.
  std::string styled = session.Tmux({"capture-pane", "-p", "-e", "-t", "app"});
  EXPECT_EQ(styled.find("\x1b[44m"), std::string::npos) << styled;   // no blue background
  EXPECT_NE(styled.find("\x1b[1m"), std::string::npos) << styled;    // bright white is bold
  session.Keys({"F10"});
  ExpectRestored(session, "[exit 0]");
}

TEST_F(TerminalTest, ResizeRedrawsTheScreenTopLeft) {
  auto session = StartEcho();
  session->Tmux({"resize-window", "-t", "app", "-x", "100", "-y", "50"});
  session->Keys({"F2"});
  // The answer to a key sent after the resize shows that the program is still reading, and gives
  // it time to redraw.
  EXPECT_TRUE(session->WaitForText("Taste 1: 188")) << session->Capture();
  std::string pane = session->Capture();
  // In a window larger than 80x25 the picture must start in the top left corner, neither centred
  // nor shifted.
  EXPECT_TRUE(pane.starts_with("KEY ECHO bereit")) << pane;
  // Now the window is smaller than the 80x25 screen; the program must still read keys and show
  // their codes.
  session->Tmux({"resize-window", "-t", "app", "-x", "60", "-y", "20"});
  session->Keys({"F3"});
  EXPECT_TRUE(session->WaitForText("Taste 2: 189")) << session->Capture();
  session->Keys({"F10"});
  ExpectRestored(*session, "[exit 0]");
}

}  // namespace
}  // namespace e2e
