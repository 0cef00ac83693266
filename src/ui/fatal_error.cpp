// The exit handler: one message for every abnormal end, written after the terminal is restored.
#include "ui/fatal_error.hpp"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <stdexcept>
#include <unistd.h>

#include "platform/run_time_error.hpp"
#include "platform/terminal_backend.hpp"
#include "platform/window_kit.hpp"
#include "ui/console_notes.hpp"

namespace ui {

namespace {

struct ExitHandlerState {
  TerminalRestore restore = platform::RestoreTerminal;   // leaves the program's screen
  volatile std::sig_atomic_t stopping = 0;      // a second fault while stopping ends at once
  bool writeNotes = false;   // not inside a signal handler: the kept console texts may be written
};
ExitHandlerState state;

constexpr int FatalSignals[] = {SIGFPE, SIGSEGV, SIGBUS, SIGILL, SIGABRT};
constexpr std::size_t AltStackSize = 64 * 1024;   // room for the handler after a stack overflow
alignas(16) char altStack[AltStackSize];

constexpr char OutOfMemoryText[] = "Nicht genügend freier Speicher!";
constexpr char ErrorPrefix[] = "Laufzeitfehler: ";
constexpr char ErrorSuffix[] = " Programm gestoppt";

// Builds the message into buf without allocating (the signal path uses it); returns its length.
std::size_t FormatMessage(int code, char* buf, std::size_t size) {
  std::size_t n = 0;
  auto put = [&](const char* s) {
    while (*s && n + 1 < size) buf[n++] = *s++;
  };
  if (code == platform::RunErrorOutOfMemory) {
    put(OutOfMemoryText);
  } else {
    put(ErrorPrefix);
    char digits[12];
    int d = 0;
    unsigned v = code < 0 ? static_cast<unsigned>(-static_cast<long>(code)) : static_cast<unsigned>(code);
    do digits[d++] = static_cast<char>('0' + v % 10); while ((v /= 10) != 0);
    if (code < 0 && n + 1 < size) buf[n++] = '-';
    while (d > 0 && n + 1 < size) buf[n++] = digits[--d];
    put(ErrorSuffix);
  }
  buf[n] = '\0';
  return n;
}

int SignalCode(int sig) {
  switch (sig) {
    case SIGFPE: return platform::RunErrorDivision;
    case SIGABRT: return platform::RunErrorUnhandled;
    default: return platform::RunErrorProtection;
  }
}

void OnSignal(int sig) { StopProgram(SignalCode(sig)); }

void OnTerminate() {
  state.writeNotes = true;
  StopProgram(RunTimeErrorCode(std::current_exception()));
}

// Texts kept for the standard output while the screen was open (the pop-up menu's fatal texts).
void WriteConsoleNotes() {
  for (const std::string& line : TakeConsoleNotes()) std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

}  // namespace

std::string RunTimeErrorMessage(int code) {
  char buf[64];
  return std::string(buf, FormatMessage(code, buf, sizeof buf));
}

int RunTimeErrorCode(std::exception_ptr error) {
  if (!error) return platform::RunErrorUnhandled;
  try {
    std::rethrow_exception(error);
  } catch (const platform::RunTimeError& e) {
    return e.Code();
  } catch (const std::bad_alloc&) {
    return platform::RunErrorOutOfMemory;
  } catch (const std::out_of_range&) {
    return platform::RunErrorRange;
  } catch (...) {
    return platform::RunErrorUnhandled;
  }
}

void StopProgram(int code) {
  if (state.stopping) _exit(0);
  state.stopping = 1;
  // The screen the user would come back to: cleared, whole-screen text window, normal cursor.
  platform::ClearScreen();
  platform::SetTextWindow(platform::TextWindow{1, 1, platform::ScreenCols, platform::ScreenRows()});
  platform::CursorShow();
  if (state.restore) state.restore();
  if (state.writeNotes) WriteConsoleNotes();
  char buf[64];
  std::size_t n = FormatMessage(code, buf, sizeof buf - 1);
  buf[n++] = '\n';
  std::fflush(stdout);
  for (std::size_t done = 0; done < n;) {
    ssize_t w = write(STDOUT_FILENO, buf + done, n - done);
    if (w <= 0) break;
    done += static_cast<std::size_t>(w);
  }
  _exit(0);
}

void SetTerminalRestore(TerminalRestore restore) { state.restore = restore; }

void InstallExitHandler(TerminalRestore restore) {
  SetTerminalRestore(restore);
  InstallExitHandler();
}

void InstallExitHandler() {
  std::set_terminate(OnTerminate);
  stack_t ss{};
  ss.ss_sp = altStack;
  ss.ss_size = AltStackSize;
  sigaltstack(&ss, nullptr);
  struct sigaction sa{};
  sa.sa_handler = OnSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_ONSTACK | SA_RESETHAND;
  for (int sig : FatalSignals) sigaction(sig, &sa, nullptr);
}

}  // namespace ui
