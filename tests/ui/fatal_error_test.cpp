// The exit handler: messages, error codes, and the real ways out run in a child process.
#include "ui/fatal_error.hpp"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <functional>
#include <new>
#include <stdexcept>
#include <string>

#include "platform/heap_budget.hpp"
#include "platform/run_time_error.hpp"
#include "platform/signals.hpp"
#include "platform/window_kit.hpp"
#include "support/test_support.hpp"
#include "ui/windows.hpp"

namespace ui {
namespace {

struct ChildResult {
  bool exited = false;
  int exitCode = -1;
  int signal = 0;    // the signal that ended the child
  std::string out;   // standard output of the child
};

// Runs body in a child process with its standard output captured. The child ends through the
// exit handler, or with 99 when body returns.
ChildResult RunChild(const std::function<void()>& body) {
  int fds[2];
  EXPECT_EQ(pipe(fds), 0);
  std::fflush(stdout);
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    dup2(fds[1], STDOUT_FILENO);
    body();
    std::fflush(stdout);
    _exit(99);
  }
  close(fds[1]);
  ChildResult r;
  char buf[256];
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) r.out.append(buf, static_cast<std::size_t>(n));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  r.exited = WIFEXITED(status);
  r.exitCode = r.exited ? WEXITSTATUS(status) : -1;
  r.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  return r;
}

// Stands in for the terminal restore: tells whether the program's screen was cleared and the
// cursor normal by then, so the order of the steps shows in the output.
void NoteRestore() {
  bool blank = platform::GetCell(40, 12).ch == ' ' && platform::GetCell(1, 1).ch == ' ';
  bool cursor = platform::GetCursorShape() == platform::CursorShape::Normal;
  std::printf("[restored %s %s]", blank ? "blank" : "dirty", cursor ? "cursor" : "nocursor");
  std::fflush(stdout);
}

void NoteRescue() {
  std::printf("[rescue]");
  std::fflush(stdout);
}

// The screen's rows that hold text, so the output shows the message box while it waits.
void NoteBox() {
  std::string rows;
  for (int row = 1; row <= platform::ScreenRows(); ++row)
    if (std::string text = support::TrimRight(support::RowText(row)); text.find("│") != std::string::npos)
      rows += text.substr(text.find("│")) + "\n";
  std::printf("[box]\n%s", rows.c_str());
  std::fflush(stdout);
}

void ThrowLogicError() { throw std::logic_error("kaputt"); }

class FatalErrorTest : public support::HeadlessTest {
 protected:
  // The screen of a running program, the exit handler in place; the key script shows the screen
  // while the handler waits, then answers with a key.
  void Prepare() {
    BuildDialogs();
    SetTerminalRestore(NoteRestore);
    SetRescueStep(NoteRescue);
    InstallExitHandler();
    platform::ScreenPut(1, 1, "Text auf dem Schirm", platform::MakeAttr(15, 1));
    platform::ScreenPut(35, 12, "Mitte der Zeile", platform::MakeAttr(15, 1));
    platform::CursorHide();
    Keys({platform::Call(NoteBox), platform::Key(platform::KeyEnter)});
  }
};

TEST_F(FatalErrorTest, MessagesNameTheCodeOrTheLackOfMemory) {
  struct Case {
    int code;
    const char* message;
  };
  const Case cases[] = {
      {200, "Laufzeitfehler: 200 Programm gestoppt"},
      {203, "Nicht genügend freier Speicher!"},
      {1, "Laufzeitfehler: 1 Programm gestoppt"},
      {217, "Laufzeitfehler: 217 Programm gestoppt"},
  };
  for (const Case& c : cases) EXPECT_EQ(RunTimeErrorMessage(c.code), c.message) << c.code;
}

TEST_F(FatalErrorTest, ExceptionsMapToRunTimeErrorCodes) {
  EXPECT_EQ(RunTimeErrorCode(std::make_exception_ptr(platform::RunTimeError(200))), 200);
  EXPECT_EQ(RunTimeErrorCode(std::make_exception_ptr(std::bad_alloc())), 203);
  EXPECT_EQ(RunTimeErrorCode(std::make_exception_ptr(std::out_of_range("x"))), 201);
  EXPECT_EQ(RunTimeErrorCode(std::make_exception_ptr(std::runtime_error("x"))), 217);
  EXPECT_EQ(RunTimeErrorCode(std::make_exception_ptr(42)), 217);
  EXPECT_EQ(RunTimeErrorCode(nullptr), 217);
}

TEST_F(FatalErrorTest, ARunTimeErrorIsShownInTheMessageBoxThenTheProgramEndsWithZero) {
  struct Case {
    const char* what;
    std::function<void()> error;
    std::string message;
  };
  const Case cases[] = {
      {"window kit out of windows",
       [] {
         [&]() noexcept {
           for (int i = 0; i <= platform::MaxWindowDepth; ++i) platform::WindowOpen(platform::WindowSpec{});
         }();
       },
       "Nicht genügend freier Speicher!"},
      {"heap budget exhausted",
       [] {
         platform::HeapSetBudget(100);
         [&]() noexcept { platform::WindowOpen(platform::WindowSpec{}); }();
       },
       "Nicht genügend freier Speicher!"},
      {"uncaught exception", [] { []() noexcept { ThrowLogicError(); }(); }, "Laufzeitfehler: 217 Programm gestoppt"},
      {"stopped by the program", [] { StopProgram(200); }, "Laufzeitfehler: 200 Programm gestoppt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ChildResult r = RunChild([&] {
      Prepare();
      c.error();
    });
    EXPECT_TRUE(r.exited);
    EXPECT_EQ(r.exitCode, 0);
    // Rescue first, the box with the message and its OK while it waits, then the cleared screen.
    EXPECT_EQ(r.out.rfind("[rescue][box]\n", 0), 0u) << r.out;
    EXPECT_NE(r.out.find("│ " + c.message + " │"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(" OK "), std::string::npos) << r.out;
    EXPECT_EQ(r.out.substr(r.out.find("[restored")), "[restored blank cursor]") << r.out;
  }
}

TEST_F(FatalErrorTest, AFatalSignalWritesThePreparedResetAndMessageAndTakesItsDefaultAction) {
  struct Case {
    int signal;
    std::string message;
  };
  const Case cases[] = {
      {SIGFPE, "Laufzeitfehler: 200 Programm gestoppt"},
      {SIGSEGV, "Laufzeitfehler: 216 Programm gestoppt"},
      {SIGABRT, "Laufzeitfehler: 217 Programm gestoppt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.signal);
    ChildResult r = RunChild([&] {
      Prepare();
      platform::InstallSignalHandlers();
      platform::SetTerminalStrings("[reset]", "");
      platform::SetCrashNote("[note]\r\n");
      std::raise(c.signal);
    });
    EXPECT_EQ(r.signal, c.signal);
    // No drawing, no rescue and no waiting inside the handler.
    EXPECT_EQ(r.out, "[reset]" + c.message + "\r\n[note]\r\n");
  }
}

TEST_F(FatalErrorTest, AnOrderlyEndShowsNothing) {
  ChildResult r = RunChild([&] {
    Prepare();
    std::exit(0);
  });
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, "");
}

}  // namespace
}  // namespace ui
