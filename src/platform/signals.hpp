// Every signal the program handles, in one place, so that no two handlers replace each other.
//   - Termination (SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGXCPU): a flag
//     is set; the key reader turns it into an orderly end that rescues unsaved text.
//   - SIGPIPE and SIGXFSZ are ignored: the write that met them fails and is reported there.
//   - Fatal signals (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT): the prepared terminal reset and a
//     prepared message are written with write(2), then the signal's default action ends the process.
//   - SIGTSTP from outside: the terminal is handed back to the shell (mouse reports off) before the
//     stop and taken again after it; the next key read draws the screen anew.
// The handlers use only async-signal-safe calls on data prepared beforehand.
#pragma once
#include <termios.h>

#include <string_view>

namespace platform {

void InstallSignalHandlers();
// Puts back the handlers found by InstallSignalHandlers. Safe to call twice.
void RemoveSignalHandlers();
bool SignalHandlersInstalled();

// The termination signal that arrived (0: none). It stays set: every later key read ends too.
int TerminationSignal();
// Sets the flag as a termination signal would (the terminal's input has ended: SIGHUP).
void RequestTermination(int signal);
void ClearTerminationSignal();

// The terminal as the handlers put it back and take it again. leave: the bytes that restore the
// shell's terminal (mouse off, normal screen, cursor); enter: those that take it again after a stop.
// shell and program: the tty modes of both. Copied; strings longer than the room are cut.
void SetTerminalStrings(std::string_view leave, std::string_view enter);
void SetTerminalModes(const termios& shell, const termios& program);
// No terminal to restore any more (it was closed in order).
void ClearTerminalStrings();
// True once after the program continued from a stop: the terminal needs a full redraw.
bool TakeResumed();

// The line written after the terminal reset when a fatal signal ends the program (the exit
// handler prepares one per signal; UTF-8).
void SetFatalSignalText(int signal, std::string_view text);
// A further line for that path, e.g. where the last recovery copy of the document lies.
void SetCrashNote(std::string_view text);

}  // namespace platform
