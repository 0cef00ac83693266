// The backend for users: shows the virtual screen in a terminal through ncursesw and reads keys
// through the key decoder. The terminal is put back as it was on every way out: orderly end,
// exit(), termination signals (through an orderly end) and crashes (from the signal handler).
#pragma once
#include <memory>
#include <stdexcept>

#include "platform/backend.hpp"

namespace platform {

// The terminal cannot be used (not a terminal, unknown TERM, no cursor addressing). The message
// is German, UTF-8, for standard error; the terminal is untouched.
class TerminalError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Thrown by ReadKey after SIGTERM, SIGHUP, SIGINT or SIGQUIT, and as SIGHUP when the terminal's
// input has ended: the program ends in order (the caller decides what happens to unsaved work),
// then calls RestoreTerminal. Every later ReadKey throws again, so no dialog waits for a key.
class TerminationRequest : public std::runtime_error {
 public:
  explicit TerminationRequest(int signal) : std::runtime_error("terminated by a signal"), signal_(signal) {}
  int Signal() const { return signal_; }

 private:
  int signal_;
};

class TerminalBackend final : public Backend {
 public:
  // Takes over the terminal (alternate screen, raw mode, mouse reports, handlers). Standard output
  // written before stays on the normal screen and is visible again after RestoreTerminal.
  static std::unique_ptr<TerminalBackend> Open();
  ~TerminalBackend() override;   // RestoreTerminal
  TerminalBackend(const TerminalBackend&) = delete;
  TerminalBackend& operator=(const TerminalBackend&) = delete;

  void Present(const ScreenState& screen) override;
  std::optional<KeyEvent> ReadKey(int timeoutMs) override;
  bool KeyWaiting() override;
  void FlushKeys() override;
  void Beep() override;
  TerminalSize Size() override;
  bool HasColours() override;
  void Invalidate() override;
  bool HasMouse() override;

  struct Impl;

 private:
  explicit TerminalBackend(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

// Puts the terminal back (mouse and modes off, cursor, normal screen, tty settings) and removes
// the signal handlers. Does nothing when no terminal backend is open; safe to call twice. The exit
// handler calls it before it prints to standard output.
void RestoreTerminal();
bool TerminalIsOpen();
// Throws TerminationRequest when a termination signal has arrived while the terminal is open.
// Work that runs long without reading a key (storing many lines, playing a key file) calls it,
// so that a signal still ends the program in order.
void CheckTermination();

}  // namespace platform
