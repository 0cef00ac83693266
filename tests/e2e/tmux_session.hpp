// Drives a program in a private tmux server (own socket, 80 × 25, TERM=tmux-256color): sends keys,
// reads the pane as text and polls it until an expectation holds.
#pragma once
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace e2e {

// The bytes of a file the program wrote (empty when it is missing).
std::string ReadBytes(const std::filesystem::path& path);

class TmuxSession {
 public:
  static bool Available();   // tmux is installed

  // Starts the command (a shell command line) in a detached session. The wrapper prints
  // "[exit N]" and the tty modes "[stty …]" after the command ends and keeps the pane open.
  explicit TmuxSession(const std::string& command, int cols = 80, int rows = 25);
  ~TmuxSession();
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  // tmux key names (Up, C-Left, F3, S-F10, M-x, Escape, C-PPage …), one send-keys call.
  void Keys(const std::vector<std::string>& names);
  void Literal(const std::string& utf8);   // text as typed
  void Hex(const std::vector<std::string>& bytes);   // raw bytes, e.g. {"1b", "5b"}
  // The visible pane as UTF-8 text, one line per row.
  std::string Capture();
  // A tmux format of the pane, e.g. "#{alternate_on}".
  std::string Display(const std::string& format);
  // Polls the pane every 20 ms until the check holds or 10 s have passed; true when it held.
  bool WaitFor(const std::function<bool(const std::string&)>& check);
  bool WaitForText(const std::string& text);
  // Runs a tmux command on this session's server and returns its standard output.
  std::string Tmux(std::vector<std::string> args);

 private:
  std::string socket_;
};

}  // namespace e2e
