// Small file and path routines, and the start directory.
#include "files/file_routines.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <climits>
#include <cstdio>
#include <vector>

#include "files/file_messages.hpp"
#include "platform/codepage.hpp"
#include "platform/file_util.hpp"
#include "platform/heap_budget.hpp"
#include "platform/text_util.hpp"

namespace files {

namespace {

struct FileRoutinesState {
  std::string startDir;   // the current directory at start-up, with "/" at its end
};

FileRoutinesState state;

// A byte of a system name that is no code page 437 character as UTF-8 (a Latin-1 "ä" in a name
// written by another program) is kept as ⌂ and two hex digits: shown as that stand-in, turned
// back into the byte at the system.
constexpr char ByteMark = '\x7F';

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string ByteStandIn(unsigned char byte) {
  constexpr char Digits[] = "0123456789ABCDEF";
  return {ByteMark, Digits[byte >> 4], Digits[byte & 15]};
}

// The length of the well-formed UTF-8 sequence at the start of text, 0 when it is not one.
std::size_t Utf8SequenceLength(std::string_view text) {
  const auto lead = static_cast<unsigned char>(text[0]);
  std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
  if (length == 0 || length > text.size() || (length == 2 && lead < 0xC2)) return 0;
  for (std::size_t k = 1; k < length; ++k)
    if ((static_cast<unsigned char>(text[k]) & 0xC0) != 0x80) return 0;
  return length;
}

}  // namespace

std::string OsPath(std::string_view name) {
  std::string out;
  std::size_t plain = 0;   // start of the run not yet converted
  for (std::size_t i = 0; i + 2 < name.size(); ++i) {
    if (name[i] != ByteMark || HexValue(name[i + 1]) < 0 || HexValue(name[i + 2]) < 0) continue;
    out += platform::Utf8FromCp437(name.substr(plain, i - plain));
    out += static_cast<char>(HexValue(name[i + 1]) * 16 + HexValue(name[i + 2]));
    i += 2;
    plain = i + 1;
  }
  return out + platform::Utf8FromCp437(name.substr(plain));
}

std::optional<std::string> ProgramName(std::string_view osName) {
  std::string name;
  std::size_t i = 0;
  while (i < osName.size()) {
    const std::size_t length = Utf8SequenceLength(osName.substr(i));
    const std::string_view sequence = osName.substr(i, std::max<std::size_t>(length, 1));
    const std::string cp = length > 0 ? platform::Cp437FromUtf8(sequence) : std::string();
    if (cp.size() == 1 && cp[0] != ByteMark && platform::Utf8FromCp437(cp) == sequence) {
      name += cp;
    } else {
      for (unsigned char byte : sequence) name += ByteStandIn(byte);
    }
    i += sequence.size();
  }
  return name;
}

std::optional<std::string> FindExisting(std::string_view name) {
  if (name.empty()) return std::nullopt;
  std::string exact(name);
  if (platform::IsRegularFile(OsPath(exact))) return exact;
  std::string dir = DirectoryPart(name);
  std::string base = FileNameOnly(name);
  if (base.empty()) return std::nullopt;
  const std::optional<std::string> entry =
      platform::FindIgnoringCase(dir.empty() ? dir : OsPath(dir), OsPath(base), platform::EntryKind::RegularFile);
  if (!entry) return std::nullopt;
  const std::optional<std::string> entryName = ProgramName(*entry);
  if (!entryName) return std::nullopt;
  return dir + *entryName;
}

bool IsSpecialFile(std::string_view name) {
  if (name.empty()) return false;
  const std::string os = OsPath(name);
  struct stat st {};
  if (::lstat(os.c_str(), &st) != 0) return false;
  return !platform::IsRegularFile(os);
}

bool IsWriteProtected(std::string_view name) {
  std::optional<std::string> real = FindExisting(name);
  struct stat st {};
  return real && ::stat(OsPath(*real).c_str(), &st) == 0 && (st.st_mode & 0222) == 0;
}

bool FileExists(std::string_view name) {
  std::optional<std::string> real = FindExisting(name);
  return real && ::access(OsPath(*real).c_str(), R_OK) == 0;
}

std::string StripExtension(std::string_view name) {
  for (std::size_t i = name.size(); i > 0; --i) {
    char c = name[i - 1];
    if (c == PathSep) break;
    if (c == '.') return std::string(name.substr(0, i - 1));
  }
  return std::string(name);
}

std::string FileNameOnly(std::string_view path) {
  std::size_t slash = path.rfind(PathSep);
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string DirectoryPart(std::string_view path) {
  std::size_t slash = path.rfind(PathSep);
  return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

void MakeFullPath(std::string& name) {
  if (name.empty() || name.front() == PathSep) return;
  // A name relative to a directory is made absolute too, so that it still means the same file
  // after the current directory changed; only a bare name is upper-cased.
  if (name.find(PathSep) != std::string::npos)
    name = CurrentDirectory() + name;
  else
    name = CurrentDirectory() + platform::UpperCase(name);
}

bool DeleteFile(std::string_view name) {
  std::optional<std::string> real = FindExisting(name);
  if (!real) return true;
  return ::unlink(OsPath(*real).c_str()) == 0;
}

std::string BackupName(std::string_view name) {
  std::string wanted = StripExtension(name) + std::string(BackupExtension);
  std::optional<std::string> existing = FindExisting(wanted);
  return existing ? *existing : wanted;
}

std::uint32_t FileSizeOf(std::string_view name) {
  std::optional<std::string> real = FindExisting(name);
  if (!real) return 0;
  struct stat st {};
  if (::stat(OsPath(*real).c_str(), &st) != 0) return 0;
  return static_cast<std::uint32_t>(st.st_size);
}

std::string CurrentDirectory() {
  std::vector<char> buffer(PATH_MAX + 1);
  if (::getcwd(buffer.data(), buffer.size()) == nullptr) return {};
  std::optional<std::string> dir = ProgramName(buffer.data());
  if (!dir) return {};
  if (dir->empty() || dir->back() != PathSep) dir->push_back(PathSep);
  return *dir;
}

bool ChangeDirectory(std::string_view dir) {
  if (dir.empty()) return false;
  return ::chdir(OsPath(dir).c_str()) == 0;
}

void SaveStartDir() { state.startDir = CurrentDirectory(); }

const std::string& StartDir() { return state.startDir; }

bool BackToStartDir() {
  if (state.startDir.empty() || ChangeDirectory(state.startDir)) return true;
  ReportFileError(state.startDir, TextDirectoryFailed);
  return false;
}

}  // namespace files
