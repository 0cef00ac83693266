// Printer destinations: parsing the port settings, starting print commands without a shell, and
// the buffered output with its off-line state.
#include "platform/printer_port.hpp"

#include "platform/signals.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Collects the bytes of a print job in a buffer and sends them through one descriptor, which is a
// file, a device or the input pipe of a spawned process. Open comes first, since writing and
// flushing do nothing on a closed port. Ending a job flushes the buffer and, for a command, closes
// the pipe and collects the exit code. Two flags keep failures apart: failed_ is about the
// destination and can be cleared by a status read, while jobFailed_ lasts until the job ends, so a
// recovery in mid-job does not hide lost bytes.
extern char** environ;

namespace platform {

namespace {

constexpr std::size_t FlushThreshold = 16384;     // bytes kept before a write to the destination
constexpr std::string_view CommandMark = "|";
constexpr std::string_view RenderedMark = "pdf:";  // rendered destinations: not handled here
constexpr std::size_t MaxErrorText = 70;           // characters of a command's error line kept

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// A device is never created: a missing /dev name means the printer is not there.
bool MayCreate(const std::string& path) { return path.rfind("/dev/", 0) != 0; }

}  // namespace

std::optional<std::vector<std::string>> SplitCommandWords(std::string_view line) {
  std::vector<std::string> words;
  std::string word;
  bool inWord = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (IsBlank(c)) {
      if (inWord) words.push_back(word), word.clear(), inWord = false;
      continue;
    }
    // Set before the quote is looked at, so that '' or "" gives an empty word instead of none.
    inWord = true;
    if (c == '\'') {
      const std::size_t end = line.find('\'', i + 1);
      if (end == std::string_view::npos) return std::nullopt;
      word.append(line.substr(i + 1, end - i - 1));
      i = end;
    } else if (c == '"') {
      for (++i;; ++i) {
        if (i >= line.size()) return std::nullopt;
        if (line[i] == '"') break;
        // The backslash is dropped only before one of these four characters; in "a\n" both the
        // backslash and the n stay.
        if (line[i] == '\\' && i + 1 < line.size() && std::string_view("\"\\$`").find(line[i + 1]) != std::string_view::npos)
          ++i;
        word += line[i];
      }
    } else if (c == '\\') {
      if (i + 1 < line.size()) word += line[++i];
    } else {
      word += c;
    }
  }
  if (inWord) words.push_back(word);
  if (words.empty()) return std::nullopt;
  return words;
}

Destination ParseDestination(std::string_view setting) {
  Destination d;
  d.Setting = std::string(setting);
  // Kind is still None here, so the port is unconnected but keeps its setting for messages. A
  // command with an unclosed quote or no words ends the same way below.
  if (setting.empty() || setting.rfind(RenderedMark, 0) == 0) return d;
  if (setting.rfind(CommandMark, 0) == 0) {
    if (auto words = SplitCommandWords(setting.substr(CommandMark.size()))) {
      d.Kind = DestinationKind::Command;
      d.Argv = std::move(*words);
    }
    return d;
  }
  d.Kind = DestinationKind::Path;
  d.Path = std::string(setting);
  return d;
}

Destination LptDestination(int lpt) {
  const char* value = std::getenv(lpt == 1 ? Lpt1Variable : Lpt2Variable);
  // A variable that is set but empty counts as a setting: it disconnects LPT1 instead of choosing
  // the default.
  if (value) return ParseDestination(value);
  return ParseDestination(lpt == 1 ? DefaultLpt1 : std::string_view{});
}

void IgnoreBrokenPipes() { std::signal(SIGPIPE, SIG_IGN); }

// --- PrinterPort --------------------------------------------------------------------------------

PrinterPort::~PrinterPort() { Close(); }

void PrinterPort::Open(const Destination& destination) {
  Close();
  destination_ = destination;
  open_ = true;
  failed_ = jobFailed_ = false;
  if (destination_.Kind == DestinationKind::File) OpenPath(true);
  else if (destination_.Kind == DestinationKind::Path) OpenPath(false);
}

void PrinterPort::Close() {
  if (!open_) return;
  // Must run while open_ is true and destination_ is intact: Flush returns at once on a closed
  // port, and EndJob looks at the kind.
  EndJob();
  CloseFd();
  open_ = false;
  destination_ = Destination{};
}

bool PrinterPort::OpenPath(bool truncate) {
  CloseFd();
  int flags = O_WRONLY | O_CLOEXEC | O_NOCTTY;
  // Only this branch empties the file. The other one appends, so reopening after a failure keeps
  // what was already printed.
  if (truncate) flags |= O_CREAT | O_TRUNC;
  else flags |= O_APPEND | (MayCreate(destination_.Path) ? O_CREAT : 0);
  fd_ = ::open(destination_.Path.c_str(), flags, 0644);
  failed_ = fd_ < 0;
  return !failed_;
}

void PrinterPort::CloseFd() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

bool PrinterPort::StartCommand() {
  int pipeFds[2];
  // Close-on-exec keeps the write end out of the command; if it held a copy, it would never see
  // the end of its own input. The dup2 onto standard input below makes a copy without that flag.
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) return false;
  // A file rather than a pipe takes the error output, so nobody has to read it while the command
  // runs. The duplicate descriptor keeps the file alive after fclose.
  std::FILE* errFile = std::tmpfile();
  const int errFd = errFile ? ::dup(::fileno(errFile)) : -1;
  if (errFile) std::fclose(errFile);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[0], STDIN_FILENO);
  // The command's messages ("request id is …") must not land on the program's screen.
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  if (errFd >= 0) posix_spawn_file_actions_adddup2(&actions, errFd, STDERR_FILENO);
  else posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);

  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t none, defaults;
  sigemptyset(&none);
  // Ignored signals stay ignored across exec, so SIGPIPE and the two keyboard signals are put back
  // to their default actions for the command.
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  sigaddset(&defaults, SIGINT);
  sigaddset(&defaults, SIGQUIT);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  std::vector<char*> argv;
  // The pointers lead into destination_.Argv, which must not change until the spawn call has
  // returned.
  for (std::string& word : destination_.Argv) argv.push_back(word.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  const int rc = ::posix_spawnp(&pid, argv[0], &actions, &attr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  ::close(pipeFds[0]);
  // posix_spawnp returns the error number itself, so the message is made from rc and not from
  // errno.
  if (rc != 0) {
    ::close(pipeFds[1]);
    if (errFd >= 0) ::close(errFd);
    lastExitCode_ = -1;
    lastErrorText_ = destination_.Argv[0] + ": " + std::string(std::strerror(rc));
    return false;
  }
  fd_ = pipeFds[1];
  child_ = pid;
  errFd_ = errFd;
  return true;
}

bool PrinterPort::CommandEnded() {
  if (child_ < 0) return false;
  int status = 0;
  if (::waitpid(child_, &status, WNOHANG) != child_) return false;
  // The process is reaped now, so the pid may be reused; clearing it keeps later code from waiting
  // for or signalling a stranger.
  child_ = -1;
  lastExitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return true;
}

// The command's wait status. A command that has not ended long after its input was closed hangs:
// it is stopped (TERM, then KILL), so a print job can never freeze the program. A termination
// signal for the program ends the wait at once.
int PrinterPort::AwaitCommand() {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + commandWait_;
  int status = 0;
  for (;;) {
    const pid_t r = ::waitpid(child_, &status, WNOHANG);
    if (r == child_) return status;
    if (r < 0 && errno != EINTR) return -1;
    if (Clock::now() >= deadline || TerminationSignal() != 0) break;
    ::usleep(10000);
  }
  ::kill(child_, SIGTERM);
  const auto grace = Clock::now() + std::chrono::seconds(1);
  while (::waitpid(child_, &status, WNOHANG) != child_) {
    if (Clock::now() >= grace) {
      ::kill(child_, SIGKILL);
      // Blocks until the killed process is reaped, so that no zombie stays behind.
      while (::waitpid(child_, &status, 0) < 0 && errno == EINTR) {
      }
      break;
    }
    ::usleep(10000);
  }
  return TimedOut;
}

bool PrinterPort::FinishCommand() {
  // Closing the pipe is what tells the command that its input is over; waiting first would leave
  // both sides waiting for each other.
  CloseFd();
  bool ok = true;
  bool hung = false;
  if (child_ >= 0) {
    const int status = AwaitCommand();
    child_ = -1;
    // The negative results of AwaitCommand (-1 and TimedOut) are no wait statuses and must not
    // reach WIFEXITED. An exit with 3 gives 3, an end by signal gives -1.
    lastExitCode_ = status >= 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    ok = lastExitCode_ == 0;
    hung = status == TimedOut;
    if (hung) lastErrorText_ = destination_.Argv[0] + ": endet nicht und wurde abgebrochen";
  }
  if (errFd_ >= 0) {
    char text[MaxErrorText + 1] = {};
    // Reads from offset 0 explicitly, because the file position is shared with the command and
    // stands behind what it wrote.
    const ssize_t n = ::pread(errFd_, text, MaxErrorText, 0);
    if (!ok && !hung && n > 0) {
      std::string line(text, static_cast<std::size_t>(n));
      lastErrorText_ = line.substr(0, line.find('\n'));
    }
    ::close(errFd_);
    errFd_ = -1;
  }
  return ok;
}

void PrinterPort::Write(std::string_view bytes) {
  if (!open_) return;
  buffer_.append(bytes);
  if (buffer_.size() >= FlushThreshold) Flush();
}

void PrinterPort::Flush() {
  if (buffer_.empty() || !open_) return;
  if (fd_ < 0) {
    // Only a command is started here. A path that could not be opened loses these bytes and is
    // tried again by Status.
    const bool started = destination_.Kind == DestinationKind::Command ? !failed_ && StartCommand() : false;
    if (!started) {
      failed_ = jobFailed_ = true;
      buffer_.clear();
      return;
    }
  }
  std::size_t done = 0;
  while (done < buffer_.size()) {
    const ssize_t n = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      failed_ = jobFailed_ = true;
      break;
    }
    // A write may take only a part: with 16384 bytes buffered and 4096 taken, the next round
    // starts at byte 4096.
    done += static_cast<std::size_t>(n);
  }
  buffer_.clear();
}

std::uint8_t PrinterPort::Status() {
  switch (destination_.Kind) {
    case DestinationKind::None:
      return StatusOffLine;
    case DestinationKind::File:
      // A file port is not reopened, since that would truncate it; after a failure it stays
      // off-line until the next Open.
      return fd_ >= 0 && !failed_ ? StatusReady : StatusOffLine;
    case DestinationKind::Path:
      if (fd_ < 0 || failed_) OpenPath(false);
      return failed_ ? StatusOffLine : StatusReady;
    case DestinationKind::Command:
      if (child_ >= 0 && (failed_ || CommandEnded())) {
        // The command went away in the middle of the job: what it had is lost.
        jobFailed_ = true;
        FinishCommand();
        // Makes this read report off-line; the next one finds no descriptor and starts the command
        // again.
        failed_ = true;
        return StatusOffLine;
      }
      if (fd_ < 0) {
        buffer_.clear();
        failed_ = !StartCommand();
      }
      return failed_ ? StatusOffLine : StatusReady;
  }
  return StatusOffLine;
}

bool PrinterPort::EndJob() {
  Flush();
  // Read after Flush, which may still set the flag.
  bool ok = !jobFailed_;
  if (destination_.Kind == DestinationKind::Command) {
    // FinishCommand stands first so that it runs even when the job has already failed; otherwise
    // the command would not be reaped.
    if (fd_ >= 0 || child_ >= 0) ok = FinishCommand() && ok;
    failed_ = false;   // the next job starts the command afresh
  }
  jobFailed_ = false;
  return ok;
}

}  // namespace platform
