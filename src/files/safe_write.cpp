// Writing a file through a temporary file and a rename.
#include "files/safe_write.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "files/file_routines.hpp"
#include "platform/text_util.hpp"

namespace files {

namespace {

struct SafeWriteState {
  WriteFunction write = nullptr;   // nullptr: ::write
  unsigned counter = 0;            // makes the temporary names of one process differ
};

SafeWriteState state;

ssize_t SystemWrite(int fd, const void* data, size_t size) { return ::write(fd, data, size); }

// A short name in the target's directory, so that the final rename stays on one file system.
std::string TemporaryName(const std::string& directory, const char* kind) {
  return directory + "~wm" + std::to_string(::getpid()) + "-" + std::to_string(++state.counter) + kind;
}

bool WriteAll(int fd, std::string_view bytes) {
  WriteFunction write = state.write ? state.write : SystemWrite;
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

WriteOutcome Fail(WriteStep step, int error, const std::string& temp) {
  if (!temp.empty()) ::unlink(OsPath(temp).c_str());
  return WriteOutcome{step, error, {}};
}

// Makes the old file the back-up without a moment in which neither exists: a second link to it
// replaces the back-up in one rename. Where links are not possible the file itself is renamed;
// movedAway then tells the caller to put it back if the final rename fails.
bool RotateBackup(const std::string& path, bool& movedAway) {
  std::string backup = BackupName(path);
  std::string link = TemporaryName(DirectoryPart(path), ".lnk");
  if (::link(OsPath(path).c_str(), OsPath(link).c_str()) == 0) {
    const bool renamed = ::rename(OsPath(link).c_str(), OsPath(backup).c_str()) == 0;
    // A back-up that already is a link to the file leaves the rename nothing to do but succeed.
    ::unlink(OsPath(link).c_str());
    return renamed;
  }
  if (::rename(OsPath(path).c_str(), OsPath(backup).c_str()) != 0) return false;
  movedAway = true;
  return true;
}

// Writes the whole content into fd; false with errno set when a write fails.
using ContentWriter = std::function<bool(int fd)>;

WriteOutcome WriteThrough(std::string_view name, const ContentWriter& writeContent, bool makeBackup, bool durable) {
  // Replacing a FIFO or a device with a regular file would silently break what uses it.
  if (IsSpecialFile(name)) return WriteOutcome{WriteStep::NotRegular, 0, {}};
  std::optional<std::string> existing = FindExisting(name);
  std::string path = existing ? *existing : std::string(name);
  // A symbolic link stays a link: the file it points to is the one replaced.
  if (char* real = existing ? ::realpath(OsPath(path).c_str(), nullptr) : nullptr) {
    if (std::optional<std::string> target = ProgramName(real)) path = *target;
    std::free(real);
  }
  std::string temp = TemporaryName(DirectoryPart(path), ".tmp");

  struct stat old {};
  bool hadOld = existing && ::stat(OsPath(path).c_str(), &old) == 0;
  int fd = ::open(OsPath(temp).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return Fail(WriteStep::Create, errno, {});
  if (hadOld) {   // the new file keeps the old one's owner and permissions where it may
    [[maybe_unused]] int owner = ::fchown(fd, old.st_uid, old.st_gid);
    ::fchmod(fd, old.st_mode & 07777);
  }
  if (!writeContent(fd) || (durable && ::fsync(fd) != 0)) {
    int error = errno;
    ::close(fd);
    return Fail(WriteStep::Write, error, temp);
  }
  if (::close(fd) != 0) return Fail(WriteStep::Write, errno, temp);

  bool movedAway = false;
  std::string upperName = platform::UpperCase(FileNameOnly(path));
  bool isBackup = upperName.find(BackupExtension) != std::string::npos;
  if (makeBackup && hadOld && !isBackup && !RotateBackup(path, movedAway))
    return Fail(WriteStep::Backup, errno, temp);

  if (::rename(OsPath(temp).c_str(), OsPath(path).c_str()) != 0) {
    int error = errno;
    if (movedAway) ::rename(OsPath(BackupName(path)).c_str(), OsPath(path).c_str());
    return Fail(WriteStep::Replace, error, temp);
  }
  return WriteOutcome{WriteStep::Done, 0, path};
}

}  // namespace

void SetWriteFunction(WriteFunction write) { state.write = write; }

WriteOutcome WriteFileSafely(std::string_view name, std::string_view bytes, bool makeBackup, bool durable) {
  return WriteThrough(name, [bytes](int fd) { return WriteAll(fd, bytes); }, makeBackup, durable);
}

WriteOutcome WriteFileSafely(std::string_view name, const ContentPieces& content, bool makeBackup, bool durable) {
  const ContentWriter writePieces = [&content](int fd) {
    std::string piece;
    for (;;) {
      piece.clear();
      content(piece);
      if (piece.empty()) return true;
      if (!WriteAll(fd, piece)) return false;
    }
  };
  return WriteThrough(name, writePieces, makeBackup, durable);
}

}  // namespace files
