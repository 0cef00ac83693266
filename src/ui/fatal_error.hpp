// The handler of last resort: a run-time error (an uncaught exception, a RunTimeError such as the
// window kit's stop or the heap budget exhausted) is shown in MsgBox over the screen; after a key
// the screen is cleared, the terminal restored and the program ends with exit code 0. A fatal signal
// never comes here: drawing is not safe then (platform/signals writes its prepared text).
#pragma once
#include <exception>
#include <string>

namespace ui {

// Restores the terminal (leaves the program's screen).
using TerminalRestore = void (*)();
// Saves what can be saved of the user's work before the program stops (a rescue file).
using RescueStep = void (*)();

// Installs the handler for exceptions nobody catches and prepares the texts the fatal-signal
// handlers write. Call it after the terminal backend is open.
void InstallExitHandler();
// The same, with the terminal restore to use (SetTerminalRestore).
void InstallExitHandler(TerminalRestore restore);
// What puts the terminal back after the message was shown. The terminal backend's RestoreTerminal
// unless set otherwise.
void SetTerminalRestore(TerminalRestore restore);
// What runs first when the program stops for a run-time error; nothing unless set.
void SetRescueStep(RescueStep rescue);

// The message for a run-time error code, as UTF-8: "Laufzeitfehler: <code> Programm gestoppt", or
// "Nicht genügend freier Speicher!" for 203.
std::string RunTimeErrorMessage(int code);

// The run-time error code of an exception: RunTimeError its own, bad_alloc 203, out_of_range 201,
// anything else 217.
int RunTimeErrorCode(std::exception_ptr error);

// The visible part of the exit handler: the message in MsgBox over whatever is on the screen,
// one key, then the cleared screen with the whole-screen text window and the normal cursor.
// Room for the box is made when the window stack or the heap budget is exhausted; a termination
// request while it waits ends the wait.
void ShowRunTimeError(int code);

// Ends the program for a run-time error: the rescue step, ShowRunTimeError, the terminal restored,
// the kept console texts written, exit code 0.
[[noreturn]] void StopProgram(int code);

}  // namespace ui
