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

#include "platform/run_time_error.hpp"
#include "platform/window_kit.hpp"

namespace ui {
namespace {

TEST(FatalErrorTest, MessagesNameTheCodeOrTheLackOfMemory) {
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

TEST(FatalErrorTest, ExceptionsMapToRunTimeErrorCodes) {
  EXPECT_EQ(RunTimeErrorCode(std::make_exception_ptr(platform::RunTimeError(200))), 200);
  EXPECT_EQ(RunTimeErrorCode(std::make_exception_ptr(std::bad_alloc())), 203);
  EXPECT_EQ(RunTimeErrorCode(std::make_exception_ptr(std::out_of_range("x"))), 201);
  EXPECT_EQ(RunTimeErrorCode(std::make_exception_ptr(std::runtime_error("x"))), 217);
  EXPECT_EQ(RunTimeErrorCode(std::make_exception_ptr(42)), 217);
  EXPECT_EQ(RunTimeErrorCode(nullptr), 217);
}

struct ChildResult {
  bool exited = false;
  int exitCode = -1;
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

void ThrowLogicError() { throw std::logic_error("kaputt"); }

void Prepare() {
  SetTerminalRestore(NoteRestore);
  InstallExitHandler();
  platform::ScreenPut(1, 1, "Text auf dem Schirm", platform::MakeAttr(15, 1));
  platform::ScreenPut(35, 12, "Mitte der Zeile", platform::MakeAttr(15, 1));
  platform::CursorHide();
}

TEST(FatalErrorTest, EveryAbnormalEndPrintsOneMessageAfterTheRestoreAndExitsWithZero) {
  struct Case {
    const char* what;
    std::function<void()> body;
    std::string message;
  };
  const Case cases[] = {
      {"window kit out of windows",
       [] {
         Prepare();
         [&]() noexcept {
           for (int i = 0; i <= platform::MaxWindowDepth; ++i) platform::WindowOpen(platform::WindowSpec{});
         }();
       },
       "Nicht genügend freier Speicher!"},
      {"uncaught exception", [] { Prepare(); []() noexcept { ThrowLogicError(); }(); },
       "Laufzeitfehler: 217 Programm gestoppt"},
      {"division fault", [] { Prepare(); std::raise(SIGFPE); }, "Laufzeitfehler: 200 Programm gestoppt"},
      {"memory fault", [] { Prepare(); std::raise(SIGSEGV); }, "Laufzeitfehler: 216 Programm gestoppt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ChildResult r = RunChild(c.body);
    EXPECT_TRUE(r.exited);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "[restored blank cursor]" + c.message + "\n");
  }
}

TEST(FatalErrorTest, AnOrderlyEndShowsNothing) {
  ChildResult r = RunChild([] {
    SetTerminalRestore(NoteRestore);
  InstallExitHandler();
    std::exit(0);
  });
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, "");
}

}  // namespace
}  // namespace ui
