/*
 * Reads whole files into anonymous memory mappings and finds directory entries whatever their
 * case. FileBytes::Read drops the previous mapping, then grows a new one until end of file or the
 * limit; a reader walks View() and hands the part behind it to ReleaseBefore. The start pointer
 * stays put on release, so sizes keep counting from the original start and the released front must
 * not be read again. ReadFileBytes copies the result into a string.
 */
#include "platform/file_util.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/text_util.hpp"

namespace platform {

namespace {
constexpr std::size_t ReleaseStepBytes = 64 * 1024;
}  // namespace

bool ReadFileBytes(const std::string& osPath, std::string& bytes, bool& truncated, std::size_t limit) {
  bytes.clear();
  FileBytes file;
  if (!file.Read(osPath, truncated, limit)) return false;
  bytes.assign(file.View());
  return true;
}

FileBytes::~FileBytes() { Drop(); }

void FileBytes::Drop() {
  // The front up to released_ is already unmapped and its addresses may belong to another mapping
  // by now, so only the rest goes.
  if (data_ != nullptr) ::munmap(data_ + released_, mapped_ - released_);
  data_ = nullptr;
  size_ = mapped_ = released_ = 0;
}

bool FileBytes::Read(const std::string& osPath, bool& truncated, std::size_t limit) {
  Drop();
  truncated = false;
  const int fd = ::open(osPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  struct stat st {};
  // A size of 0, as many /proc files report, or a failed fstat starts with one page and grows from
  // there.
  std::size_t want = ::fstat(fd, &st) == 0 && st.st_size > 0 ? static_cast<std::size_t>(st.st_size) : page;
  want = std::min(want, limit);
  bool ok = true;
  for (;;) {
    if (size_ == mapped_ && size_ < limit) {   // full (the file grew since fstat): a larger mapping
      const std::size_t grown = std::min(limit, std::max(want, 2 * mapped_));
      const std::size_t bytes = (grown + page - 1) / page * page;
      // Populated at once: one call instead of a page fault for every page the read fills.
      void* more = data_ == nullptr ? ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE,
                                             MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0)
                                    : ::mremap(data_, mapped_, bytes, MREMAP_MAYMOVE);
      if (more == MAP_FAILED) {
        ok = false;
        break;
      }
      data_ = static_cast<char*>(more);
      mapped_ = bytes;
    }
    // One extra byte tells a file of exactly limit bytes from a longer one.
    if (size_ >= limit) {
      char probe;
      truncated = ::read(fd, &probe, 1) > 0;
      break;
    }
    // The mapping is rounded up to whole pages and may reach past limit.
    const ssize_t n = ::read(fd, data_ + size_, std::min(mapped_, limit) - size_);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    size_ += static_cast<std::size_t>(n);
  }
  ::close(fd);
  if (!ok) Drop();
  return ok;
}

void FileBytes::ReleaseBefore(const char* position) {
  if (data_ == nullptr || position < data_ + released_ || position > data_ + size_) return;
  const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  // Rounded down, so the page holding position stays: with 4096-byte pages, offset 70000 gives
  // 69632, enough for a first step of 65536.
  const std::size_t end = static_cast<std::size_t>(position - data_) / page * page;
  // Each unmapping costs a flush of the address cache: give pages back in steps, not one by one.
  if (end < released_ + ReleaseStepBytes) return;
  ::munmap(data_ + released_, end - released_);
  released_ = end;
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
    // For RegularFile a directory of the same name is passed over and the search goes on.
    if (kind == EntryKind::Any || IsRegularFile(osDir + entry->d_name)) {
      found = entry->d_name;
      break;
    }
  }
  ::closedir(d);
  return found;
}

}  // namespace platform
