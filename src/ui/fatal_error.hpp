// The handler of last resort: a run-time error (an uncaught exception, a RunTimeError such as the
// window kit's stop, or a fatal signal) ends the program with one message and exit code 0.
#pragma once
#include <exception>
#include <string>

namespace ui {

// Restores the terminal (leaves the program's screen); must be safe to call from a signal handler.
using TerminalRestore = void (*)();

// Installs the handlers for uncaught exceptions and fatal signals (again, when called again). Call
// it after the terminal backend is open, so that the fatal signals reach this handler first.
void InstallExitHandler();
// The same, with the terminal restore to use (SetTerminalRestore).
void InstallExitHandler(TerminalRestore restore);
// What puts the terminal back before the message is written, so that the message lands on the
// standard output and never on the program's screen. The terminal backend's RestoreTerminal
// unless set otherwise.
void SetTerminalRestore(TerminalRestore restore);

// The message for a run-time error code, as UTF-8: "Laufzeitfehler: <code> Programm gestoppt", or
// "Nicht genügend freier Speicher!" for 203.
std::string RunTimeErrorMessage(int code);

// The run-time error code of an exception: RunTimeError its own, bad_alloc 203, out_of_range 201,
// anything else 217.
int RunTimeErrorCode(std::exception_ptr error);

// Ends the program for a run-time error: clears the screen, shows the normal cursor, restores the
// terminal, writes the message to the standard output and exits with code 0.
[[noreturn]] void StopProgram(int code);

}  // namespace ui
