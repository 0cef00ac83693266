// File routines on operating-system paths (UTF-8): reading a whole file and finding a name
// ignoring ASCII case, as files from DOS machines come in any case.
#pragma once
#include <cstddef>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Reads the file at osPath, at most limit bytes; truncated tells that more was there. False when
// it cannot be opened or read.
bool ReadFileBytes(const std::string& osPath, std::string& bytes, bool& truncated, std::size_t limit);

// What the directory entry lookup accepts: anything of the name, or ordinary files only.
enum class EntryKind { Any, RegularFile };

// The name of the entry of osDir ("" for the current directory, else ending in "/") that equals
// osBase but for ASCII case; nothing when none does.
std::optional<std::string> FindIgnoringCase(const std::string& osDir, const std::string& osBase, EntryKind kind);

bool IsRegularFile(const std::string& osPath);

// The bytes of a whole file in memory of their own, which a reader that goes through them once
// gives back page by page as it passes them: a loaded document is then never held twice, once
// as file and once as lines.
class FileBytes {
 public:
  FileBytes() = default;
  FileBytes(const FileBytes&) = delete;
  FileBytes& operator=(const FileBytes&) = delete;
  ~FileBytes();
  // Reads the file at osPath as ReadFileBytes does (at most limit bytes); what was read before
  // is dropped first.
  bool Read(const std::string& osPath, bool& truncated, std::size_t limit);
  std::string_view View() const { return {data_, size_}; }
  // Nothing before position (a pointer into View()) is looked at again: the whole pages before
  // it go back to the system.
  void ReleaseBefore(const char* position);

 private:
  void Drop();
  char* data_ = nullptr;
  std::size_t size_ = 0;       // bytes read
  std::size_t mapped_ = 0;     // bytes mapped from data_ on
  std::size_t released_ = 0;   // bytes from data_ on already given back (whole pages)
};

// A stdio file that closes itself. Files read piece by piece go through stdio rather than
// iostreams: the C library is loaded anyway, the stream and locale machinery would not be.
struct StdioCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using StdioFile = std::unique_ptr<std::FILE, StdioCloser>;

// Opens osPath with fopen's mode; empty when it cannot.
StdioFile OpenStdio(const std::string& osPath, const char* mode);

}  // namespace platform
