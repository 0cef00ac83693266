#include "platform/file_util.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/text_util.hpp"

namespace platform {

bool ReadFileBytes(const std::string& osPath, std::string& bytes, bool& truncated, std::size_t limit) {
  truncated = false;
  bytes.clear();
  const int fd = ::open(osPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  if (::fstat(fd, &st) == 0 && st.st_size > 0) bytes.reserve(std::min(static_cast<std::size_t>(st.st_size), limit));
  char buffer[1 << 16];
  for (;;) {
    if (bytes.size() >= limit) {
      char probe;
      truncated = ::read(fd, &probe, 1) > 0;
      break;
    }
    const ssize_t n = ::read(fd, buffer, std::min(sizeof buffer, limit - bytes.size()));
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      return false;
    }
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return true;
}

StdioFile OpenStdio(const std::string& osPath, const char* mode) { return StdioFile(std::fopen(osPath.c_str(), mode)); }

bool IsRegularFile(const std::string& osPath) {
  struct stat st {};
  return ::stat(osPath.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::optional<std::string> FindIgnoringCase(const std::string& osDir, const std::string& osBase, EntryKind kind) {
  DIR* d = ::opendir(osDir.empty() ? "." : osDir.c_str());
  if (d == nullptr) return std::nullopt;
  std::optional<std::string> found;
  while (const dirent* entry = ::readdir(d)) {
    if (!EqualIgnoringCase(entry->d_name, osBase)) continue;
    if (kind == EntryKind::Any || IsRegularFile(osDir + entry->d_name)) {
      found = entry->d_name;
      break;
    }
  }
  ::closedir(d);
  return found;
}

}  // namespace platform
