// The exit handler: one message for every run-time error, shown in MsgBox before the program ends.
#include "ui/fatal_error.hpp"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <stdexcept>
#include <unistd.h>

#include "platform/backend.hpp"
#include "platform/codepage.hpp"
#include "platform/heap_budget.hpp"
#include "platform/run_time_error.hpp"
#include "platform/signals.hpp"
#include "platform/terminal_backend.hpp"
#include "platform/window_kit.hpp"
#include "ui/console_notes.hpp"
#include "ui/windows.hpp"

namespace ui {

namespace {

struct ExitHandlerState {
  TerminalRestore restore = platform::RestoreTerminal;   // leaves the program's screen
  RescueStep rescue = nullptr;
  bool stopping = false;      // a second error while stopping ends at once
};
ExitHandlerState state;

// The fatal signals and the run-time error code each one stands for.
struct FatalSignal {
  int signal;
  int code;
};
constexpr FatalSignal FatalSignals[] = {
    {SIGFPE, platform::RunErrorDivision},   {SIGSEGV, platform::RunErrorProtection},
    {SIGBUS, platform::RunErrorProtection}, {SIGILL, platform::RunErrorProtection},
    {SIGABRT, platform::RunErrorUnhandled},
};
// Enough for the box's save area and shadow when the budget ran out.
constexpr std::int64_t EmergencyHeap = 16 * 1024;

constexpr char OutOfMemoryText[] = "Nicht genügend freier Speicher!";
constexpr char ErrorPrefix[] = "Laufzeitfehler: ";
constexpr char ErrorSuffix[] = " Programm gestoppt";

void OnTerminate() { StopProgram(RunTimeErrorCode(std::current_exception())); }

void WriteConsoleNotes() {
  for (const std::string& line : TakeConsoleNotes()) std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

}  // namespace

std::string RunTimeErrorMessage(int code) {
  if (code == platform::RunErrorOutOfMemory) return OutOfMemoryText;
  return ErrorPrefix + std::to_string(code) + ErrorSuffix;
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

void ShowRunTimeError(int code) {
  if (platform::HasBackend() && !platform::TerminationSignal()) {
    try {
      // The error may be the full window stack or an empty budget: the box needs one of each.
      if (platform::WindowDepth() >= platform::MaxWindowDepth) platform::WindowClose();
      if (platform::HeapLargestFree() < EmergencyHeap) platform::HeapSetBudget(platform::HeapBudget() + EmergencyHeap);
      ShowMessage(MsgBox(), platform::Cp437FromUtf8(RunTimeErrorMessage(code)));
    } catch (...) {
      // A termination request or a second failure while waiting: the program ends all the same.
    }
  }
  platform::ClearScreen();
  platform::SetTextWindow(platform::TextWindow{1, 1, platform::ScreenCols, platform::ScreenRows()});
  platform::CursorShow();
  if (platform::HasBackend()) platform::TheBackend().Present(platform::TheScreen());
}

void StopProgram(int code) {
  if (state.stopping) {
    if (state.restore) state.restore();
    std::_Exit(0);
  }
  state.stopping = true;
  if (state.rescue) {
    try {
      state.rescue();
    } catch (...) {
    }
  }
  ShowRunTimeError(code);
  if (state.restore) state.restore();
  WriteConsoleNotes();
  std::_Exit(0);
}

void SetTerminalRestore(TerminalRestore restore) { state.restore = restore; }
void SetRescueStep(RescueStep rescue) { state.rescue = rescue; }

void InstallExitHandler(TerminalRestore restore) {
  SetTerminalRestore(restore);
  InstallExitHandler();
}

void InstallExitHandler() {
  std::set_terminate(OnTerminate);
  for (const FatalSignal& f : FatalSignals)
    platform::SetFatalSignalText(f.signal, RunTimeErrorMessage(f.code) + "\r\n");
}

}  // namespace ui
