// The tmux driver of the terminal tests.
#include "tmux_session.hpp"

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

namespace e2e {

std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

namespace {

constexpr auto PollInterval = std::chrono::milliseconds(20);
constexpr auto PollTimeout = std::chrono::seconds(10);

// Runs a program with arguments (no shell) and returns its standard output.
std::string RunProgram(const std::vector<std::string>& args) {
  int out[2];
  if (pipe(out) != 0) throw std::runtime_error("pipe failed");
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    // The write end becomes the child's standard output before both original descriptors are
    // closed, so no spare copy of the pipe lives on in the started program.
    dup2(out[1], STDOUT_FILENO);
    close(out[0]);
    close(out[1]);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // tmux reads TMUX to learn that it runs inside another session; only the child's environment
    // is changed here.
    unsetenv("TMUX");
    execvp(argv[0], argv.data());
    // Reached only when execvp failed. _exit skips the exit handlers and the buffered output
    // copied from the parent.
    _exit(127);
  }
  // The parent must drop its own write end first, or read would never report the end of the
  // output.
  close(out[1]);
  std::string text;
  char buffer[4096];
  ssize_t n;
  while ((n = read(out[0], buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<std::size_t>(n));
  close(out[0]);
  int status = 0;
  // Reaps the child only after its output is drained; waiting first could hang once a long output
  // fills the pipe. The exit status is not passed on.
  waitpid(pid, &status, 0);
  return text;
}

int sessionCounter = 0;

}  // namespace

bool TmuxSession::Available() {
  return RunProgram({"sh", "-c", "command -v tmux >/dev/null && echo yes"}).starts_with("yes");
}

TmuxSession::TmuxSession(const std::string& command, int cols, int rows)
    : socket_("wortmal-e2e-" + std::to_string(getpid()) + "-" + std::to_string(++sessionCounter)) {
  // $? has to be read first, before another command replaces it. The stty output is split into one
  // word per line, and a leading minus, as in -echo, means that the mode is off.
  std::string wrapped = command +
                        "; echo \"[exit $?]\"; "
                        "echo \"[stty $(stty -a | tr -s ' ;' '\\n\\n' | grep -E '^-?(icanon|isig|echo)$' | tr '\\n' ' ')]\"; "
                        "sleep 86400";
  // default-terminal is set before new-session because a pane gets its TERM when it is created. A
  // ";" argument separates tmux commands within one call.
  Tmux({"start-server", ";", "set", "-g", "default-terminal", "tmux-256color", ";", "new-session", "-d", "-s", "app",
        "-x", std::to_string(cols), "-y", std::to_string(rows), "-e", "LANG=C.UTF-8", wrapped});
}

TmuxSession::~TmuxSession() { Tmux({"kill-server"}); }

std::string TmuxSession::Tmux(std::vector<std::string> args) {
  std::vector<std::string> full = {"tmux", "-L", socket_, "-f", "/dev/null"};
  full.insert(full.end(), args.begin(), args.end());
  return RunProgram(full);
}

void TmuxSession::Keys(const std::vector<std::string>& names) {
  std::vector<std::string> args = {"send-keys", "-t", "app"};
  args.insert(args.end(), names.begin(), names.end());
  Tmux(args);
}

void TmuxSession::Literal(const std::string& utf8) { Tmux({"send-keys", "-t", "app", "-l", utf8}); }

void TmuxSession::Hex(const std::vector<std::string>& bytes) {
  std::vector<std::string> args = {"send-keys", "-t", "app", "-H"};
  args.insert(args.end(), bytes.begin(), bytes.end());
  Tmux(args);
}

std::string TmuxSession::Capture() { return Tmux({"capture-pane", "-p", "-t", "app"}); }

std::string TmuxSession::Display(const std::string& format) {
  std::string text = Tmux({"display-message", "-p", "-t", "app", format});
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

bool TmuxSession::WaitFor(const std::function<bool(const std::string&)>& check) {
  auto end = std::chrono::steady_clock::now() + PollTimeout;
  while (std::chrono::steady_clock::now() < end) {
    if (check(Capture())) return true;
    std::this_thread::sleep_for(PollInterval);
  }
  // One last look after the deadline, so text that appeared during the final sleep still counts.
  return check(Capture());
}

bool TmuxSession::WaitForText(const std::string& text) {
  return WaitFor([&](const std::string& pane) { return pane.find(text) != std::string::npos; });
}

}  // namespace e2e
