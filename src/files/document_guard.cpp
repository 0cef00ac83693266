// The remembered disk state of the document and its lock file.
#include "files/document_guard.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <optional>

#include "files/file_dialogs.hpp"
#include "files/file_routines.hpp"
#include "files/recovery_file.hpp"
#include "platform/codepage.hpp"

namespace files {

namespace {

constexpr std::string_view LockExtension = ".wml";
constexpr std::size_t MaxLockBytes = 256;

struct DiskState {
  bool exists = false;
  off_t size = 0;
  timespec modified{};
  ino_t inode = 0;
};

struct GuardState {
  std::string remembered;   // the path whose state is kept
  DiskState disk;
  std::string lock;         // the lock file held, empty when none
};

GuardState state;

std::string Cp(std::string_view utf8) { return platform::Cp437FromUtf8(utf8); }

DiskState Current(const std::string& path) {
  DiskState d;
  struct stat st {};
  if (::stat(OsPath(path).c_str(), &st) != 0) return d;
  d.exists = true;
  d.size = st.st_size;
  d.modified = st.st_mtim;
  d.inode = st.st_ino;
  return d;
}

// The document's file as it exists (another case of the name counts), else the name itself.
std::string RealName(const std::string& name) {
  const std::string full = DocumentPath(name);
  std::optional<std::string> existing = FindExisting(full);
  return existing ? *existing : full;
}

std::string LockName(const std::string& name) {
  const std::string full = DocumentPath(name);
  return DirectoryPart(full) + "." + FileNameOnly(full) + std::string(LockExtension);
}

std::string HostName() {
  char host[256] = {};
  if (::gethostname(host, sizeof host - 1) != 0) return {};
  return host;
}

// The holder recorded in a lock file: process id and host; 0 when unreadable.
int ReadLock(const std::string& lock, std::string& host) {
  const int fd = ::open(OsPath(lock).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  char buffer[MaxLockBytes + 1] = {};
  const ssize_t n = ::read(fd, buffer, MaxLockBytes);
  ::close(fd);
  if (n <= 0) return 0;
  const std::string text(buffer, static_cast<std::size_t>(n));
  const std::size_t line = text.find('\n');
  host = line == std::string::npos ? std::string() : text.substr(line + 1, text.find('\n', line + 1) - line - 1);
  // The first line is the process number alone; anything else (a sign, a number too large for a
  // process) says nothing usable.
  const std::string_view first = std::string_view(text).substr(0, std::min(line, text.size()));
  int pid = 0;
  const auto [end, error] = std::from_chars(first.data(), first.data() + first.size(), pid);
  if (error != std::errc() || end != first.data() + first.size() || pid <= 0) return 0;
  return pid;
}

bool Running(int pid) { return pid > 0 && (::kill(pid, 0) == 0 || errno == EPERM); }

bool CreateLock(const std::string& lock) {
  const int fd = ::open(OsPath(lock).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  const std::string text = std::to_string(::getpid()) + "\n" + HostName() + "\n";
  const bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  ::close(fd);
  if (!ok) ::unlink(OsPath(lock).c_str());
  return ok;
}

}  // namespace

void RememberDiskState(const std::string& name) {
  state.remembered = DocumentPath(name);
  state.disk = Current(RealName(name));
}

bool ChangedOnDisk(const std::string& name) {
  if (state.remembered.empty() || DocumentPath(name) != state.remembered) return false;
  const DiskState now = Current(RealName(name));
  const DiskState& then = state.disk;
  if (now.exists != then.exists) return now.exists;   // a file removed meanwhile is simply written
  if (!now.exists) return false;
  return now.size != then.size || now.inode != then.inode || now.modified.tv_sec != then.modified.tv_sec ||
         now.modified.tv_nsec != then.modified.tv_nsec;
}

bool ConfirmOverwriteChanged(const std::string& name) {
  if (!ChangedOnDisk(name)) return true;
  return AskYes(FileNameOnly(name) + Cp(" wurde inzwischen von außen geändert. Überschreiben?"));
}

int LockHolder(const std::string& name) {
  std::string host;
  const int pid = ReadLock(LockName(name), host);
  if (pid == 0 || host != HostName()) return pid == 0 ? 0 : pid;   // another host: cannot be checked
  return Running(pid) ? pid : 0;
}

void LockDocument(const std::string& name) {
  const std::string lock = LockName(name);
  if (lock == state.lock) return;
  UnlockDocument();
  if (CreateLock(lock)) {
    state.lock = lock;
    return;
  }
  if (errno != EEXIST) return;   // no lock where the directory takes none
  const int holder = LockHolder(name);
  if (holder == 0 || holder == ::getpid()) {   // stale: its process is gone
    ::unlink(OsPath(lock).c_str());
    if (CreateLock(lock)) state.lock = lock;
    return;
  }
  ShowFileMessage(FileNameOnly(DocumentPath(name)) + Cp(" ist schon in einem anderen WORTMAL geöffnet (Prozess ") +
                  std::to_string(holder) + ")!");
}

void UnlockDocument() {
  if (state.lock.empty()) return;
  std::string host;
  if (ReadLock(state.lock, host) == ::getpid()) ::unlink(OsPath(state.lock).c_str());
  state.lock.clear();
}

void ResetDocumentGuard() {
  UnlockDocument();
  state = GuardState{};
}

}  // namespace files
