// The signal handlers and the data they use, prepared outside them.
#include "platform/signals.hpp"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>

namespace platform {

namespace {

constexpr std::size_t MaxTerminalString = 512;
constexpr std::size_t MaxNote = 1024;
constexpr std::size_t AltStackSize = 64 * 1024;   // room for the handler after a stack overflow

// A fixed buffer a handler can write without allocating; set outside handlers only.
template <std::size_t N>
struct Prepared {
  char text[N];
  volatile std::size_t length = 0;
  void Set(std::string_view s) {
    length = 0;
    const std::size_t n = std::min(s.size(), N);
    if (n > 0) std::memcpy(text, s.data(), n);
    length = n;
  }
};

constexpr std::array TerminationSignals = {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGXCPU};
constexpr std::array FatalSignals = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr std::array IgnoredSignals = {SIGPIPE, SIGXFSZ};

struct SignalState {
  volatile std::sig_atomic_t termination = 0;
  volatile std::sig_atomic_t resumed = 0;
  volatile std::sig_atomic_t haveModes = 0;
  bool installed = false;
  Prepared<MaxTerminalString> leave, enter;
  termios shellModes{}, programModes{};
  std::array<Prepared<128>, FatalSignals.size()> fatalTexts;
  Prepared<MaxNote> crashNote;
  struct sigaction oldTermination[TerminationSignals.size()];
  struct sigaction oldFatal[FatalSignals.size()];
  struct sigaction oldIgnored[IgnoredSignals.size()];
  struct sigaction oldStop;
};

SignalState state;
alignas(16) char altStack[AltStackSize];

template <std::size_t N>
void WriteOut(const Prepared<N>& p) {
  std::size_t done = 0;
  const std::size_t n = p.length;
  while (done < n) {
    const ssize_t w = ::write(STDOUT_FILENO, p.text + done, n - done);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return;
    done += static_cast<std::size_t>(w);
  }
}

void LeaveTerminal() {
  WriteOut(state.leave);
  if (state.haveModes) ::tcsetattr(STDIN_FILENO, TCSADRAIN, &state.shellModes);
}

extern "C" void OnTermination(int sig) { state.termination = sig; }

// SA_RESETHAND has put the default action back, so the re-raised signal ends the process as it
// would have (a core dump where the system keeps them).
extern "C" void OnFatal(int sig) {
  LeaveTerminal();
  for (std::size_t i = 0; i < FatalSignals.size(); ++i)
    if (FatalSignals[i] == sig) WriteOut(state.fatalTexts[i]);
  WriteOut(state.crashNote);
  ::raise(sig);
}

void SetAction(int sig, void (*handler)(int), int flags, struct sigaction* old) {
  struct sigaction sa {};
  sa.sa_handler = handler;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = flags;
  ::sigaction(sig, &sa, old);
}

// The stop: the shell gets its terminal back, the default action stops the process, and once it
// continues the terminal is taken again.
extern "C" void OnStop(int) {
  const int savedErrno = errno;
  LeaveTerminal();
  // SIGSTOP, not the default action of SIGTSTP: that one is dropped in a process group without a
  // job-control shell, and the terminal would be taken again at once.
  ::raise(SIGSTOP);
  if (state.haveModes) ::tcsetattr(STDIN_FILENO, TCSADRAIN, &state.programModes);
  WriteOut(state.enter);
  state.resumed = 1;
  errno = savedErrno;
}

}  // namespace

void InstallSignalHandlers() {
  if (state.installed) return;
  state.installed = true;
  state.termination = 0;
  stack_t ss{};
  ss.ss_sp = altStack;
  ss.ss_size = AltStackSize;
  ::sigaltstack(&ss, nullptr);
  // No SA_RESTART: a blocked read returns, and the reader sees the flag.
  for (std::size_t i = 0; i < TerminationSignals.size(); ++i)
    SetAction(TerminationSignals[i], OnTermination, 0, &state.oldTermination[i]);
  for (std::size_t i = 0; i < FatalSignals.size(); ++i)
    SetAction(FatalSignals[i], OnFatal, SA_RESETHAND | SA_NODEFER | SA_ONSTACK, &state.oldFatal[i]);
  for (std::size_t i = 0; i < IgnoredSignals.size(); ++i)
    SetAction(IgnoredSignals[i], SIG_IGN, 0, &state.oldIgnored[i]);
  SetAction(SIGTSTP, OnStop, 0, &state.oldStop);
}

void RemoveSignalHandlers() {
  if (!state.installed) return;
  state.installed = false;
  for (std::size_t i = 0; i < TerminationSignals.size(); ++i)
    ::sigaction(TerminationSignals[i], &state.oldTermination[i], nullptr);
  for (std::size_t i = 0; i < FatalSignals.size(); ++i) ::sigaction(FatalSignals[i], &state.oldFatal[i], nullptr);
  for (std::size_t i = 0; i < IgnoredSignals.size(); ++i)
    ::sigaction(IgnoredSignals[i], &state.oldIgnored[i], nullptr);
  ::sigaction(SIGTSTP, &state.oldStop, nullptr);
}

bool SignalHandlersInstalled() { return state.installed; }

int TerminationSignal() { return state.termination; }
void RequestTermination(int signal) { state.termination = signal; }
void ClearTerminationSignal() { state.termination = 0; }

void SetTerminalStrings(std::string_view leave, std::string_view enter) {
  state.leave.Set(leave);
  state.enter.Set(enter);
}

void SetTerminalModes(const termios& shell, const termios& program) {
  state.haveModes = 0;
  state.shellModes = shell;
  state.programModes = program;
  state.haveModes = 1;
}

void ClearTerminalStrings() {
  state.leave.Set({});
  state.enter.Set({});
  state.haveModes = 0;
}

bool TakeResumed() {
  if (!state.resumed) return false;
  state.resumed = 0;
  return true;
}

void SetFatalSignalText(int signal, std::string_view text) {
  for (std::size_t i = 0; i < FatalSignals.size(); ++i)
    if (FatalSignals[i] == signal) state.fatalTexts[i].Set(text);
}

void SetCrashNote(std::string_view text) { state.crashNote.Set(text); }

}  // namespace platform
