// Small file and path routines used throughout the program, and the start directory.
// Names are code page 437 strings with "/" between directories; they become UTF-8 only at the
// operating system. A name that does not exist exactly is found ignoring ASCII case, as DOS did.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace files {

constexpr char PathSep = '/';
constexpr std::string_view BackupExtension = ".BAK";

// The operating system's form of a program name (UTF-8), and back. A system name's byte that is
// no code page 437 character in UTF-8 becomes the stand-in ⌂ and two hex digits (⌂E4 for a
// Latin-1 "ä"), which OsPath turns back into that byte, so every name is kept as its bytes.
std::string OsPath(std::string_view name);
std::optional<std::string> ProgramName(std::string_view osName);

// The name of the existing file (not a directory) that the name means: the name itself, or a
// file in the same directory whose name matches ignoring ASCII case. Nothing when none exists.
std::optional<std::string> FindExisting(std::string_view name);

// True when something that is not a regular file (or a link to one) stands under exactly that name:
// a directory, a FIFO, a device, a socket, a link that leads nowhere.
bool IsSpecialFile(std::string_view name);
// True when the name's existing file has no write permission bits at all.
bool IsWriteProtected(std::string_view name);

// True when the name is not empty and names a file that can be opened for reading.
bool FileExists(std::string_view name);

// The name without its extension: the part before the last "." of the last path component.
std::string StripExtension(std::string_view name);
// The part after the last "/", or the whole name.
std::string FileNameOnly(std::string_view path);
// The part up to and including the last "/", or empty.
std::string DirectoryPart(std::string_view path);
// A name without a directory gets the current directory in front and its own characters
// upper-cased; a relative name with a directory gets the current directory in front; an
// absolute name stays as it is.
void MakeFullPath(std::string& name);

// Erases the file if it exists; false when it exists and could not be erased.
bool DeleteFile(std::string_view name);

// The back-up name of a file, an existing back-up of another case preferred.
std::string BackupName(std::string_view name);

// Size in bytes, 0 when the file does not exist.
std::uint32_t FileSizeOf(std::string_view name);

// The current directory with a "/" at its end; empty when it cannot be read.
std::string CurrentDirectory();
// Changes the current directory; false on failure (nothing changed).
bool ChangeDirectory(std::string_view dir);

// StartDir := the current directory (once at start-up).
void SaveStartDir();
const std::string& StartDir();
// Back to StartDir; a failure is reported in the message box and false returned.
bool BackToStartDir();

// Reports a failure of a file operation: the name without its directory, then the text.
void ReportFileError(std::string_view name, std::string_view utf8Text);

}  // namespace files
