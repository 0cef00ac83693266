// File routines on operating-system paths (UTF-8): reading a whole file and finding a name
// ignoring ASCII case, as files from DOS machines come in any case.
#pragma once
#include <cstddef>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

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

// A stdio file that closes itself. Files read piece by piece go through stdio rather than
// iostreams: the C library is loaded anyway, the stream and locale machinery would not be.
struct StdioCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using StdioFile = std::unique_ptr<std::FILE, StdioCloser>;

// Opens osPath with fopen's mode; empty when it cannot.
StdioFile OpenStdio(const std::string& osPath, const char* mode);

}  // namespace platform
