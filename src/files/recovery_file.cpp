// Rescue files and recovery copies of unsaved text.
#include "files/recovery_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "editor/editor_state.hpp"
#include "editor/line_store.hpp"
#include "editor/screen_view.hpp"
#include "files/file_dialogs.hpp"
#include "files/file_routines.hpp"
#include "files/safe_write.hpp"
#include "files/text_file.hpp"
#include "files/text_format.hpp"
#include "platform/codepage.hpp"
#include "platform/signals.hpp"
#include "ui/console_notes.hpp"
#include "ui/keyboard.hpp"

namespace files {

namespace {

// The first line of a recovery copy; the second holds the document's path, then its text follows
// in the document format.
constexpr std::string_view RecoveryHeader = "WORTMAL Wiederherstellung\r\n";
constexpr std::string_view RecoveryExtension = ".wmr";
constexpr int MaxRescueNumber = 99;

struct RecoveryState {
  std::string written;        // the recovery copy on disk, empty when none
  std::string writtenFor;     // the document path it belongs to
  std::uint64_t keysAtWrite = 0;    // the key reader's count when it was written
  std::uint64_t keysAtFailure = 0;  // a write that found no place is not retried before a key
  bool failed = false;
};

RecoveryState state;

std::string Cp(std::string_view utf8) { return platform::Cp437FromUtf8(utf8); }

std::string WithSlash(std::string dir) {
  if (!dir.empty() && dir.back() != PathSep) dir += PathSep;
  return dir;
}

// A short stable tag of a path, so that copies of equally named documents in other directories
// do not meet in a shared place.
std::string PathTag(std::string_view path) {
  std::uint64_t hash = 14695981039346656037ull;
  for (unsigned char c : path) hash = (hash ^ c) * 1099511628211ull;
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return text;
}

// The copy's name in a directory: beside the document a hidden name after it, elsewhere one that
// also carries the tag of its path.
std::string RecoveryName(const std::string& dir, const std::string& docPath) {
  const std::string base = FileNameOnly(docPath);
  if (dir == DirectoryPart(docPath)) return dir + "." + base + std::string(RecoveryExtension);
  return dir + ".wortmal-" + PathTag(docPath) + "-" + base + std::string(RecoveryExtension);
}

// Writes a private file (mode 600) through a temporary name in its directory.
bool WritePrivateFile(const std::string& name, const ContentPieces& content) {
  const std::string temp = name + ".tmp";
  const std::string osTemp = OsPath(temp);
  ::unlink(osTemp.c_str());
  const int fd = ::open(osTemp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  bool ok = true;
  std::string piece;
  for (content(piece); ok && !piece.empty(); piece.clear(), content(piece)) {
    std::size_t done = 0;
    while (done < piece.size()) {
      const ssize_t n = ::write(fd, piece.data() + done, piece.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        ok = false;
        break;
      }
      done += static_cast<std::size_t>(n);
    }
  }
  ok = ::close(fd) == 0 && ok;
  if (ok && ::rename(osTemp.c_str(), OsPath(name).c_str()) == 0) return true;
  ::unlink(osTemp.c_str());
  return false;
}

// A rescue file name in the directory that replaces no existing file: NAME.SAV, else NAME.S01 …
// NAME.S99. Empty when all of them exist.
std::string FreeRescueName(const std::string& dir, const std::string& docName) {
  const std::string stem = dir + StripExtension(FileNameOnly(docName));
  if (!FindExisting(stem + ".SAV")) return stem + ".SAV";
  for (int n = 1; n <= MaxRescueNumber; ++n) {
    const std::string name = stem + (n < 10 ? ".S0" : ".S") + std::to_string(n);
    if (!FindExisting(name)) return name;
  }
  return {};
}

// The whole document in text form, in pieces after an optional head: never held twice. Each
// write takes a fresh one, since the pieces run from the first line once.
ContentPieces DocumentBytes(std::string head = {}) {
  return [head = std::move(head), rest = DocumentPieces(1, editor::Doc().LastLine, false, false)](std::string& piece) mutable {
    piece += head;
    head.clear();
    rest(piece);
  };
}

void SetCrashNoteFor(const std::string& copy) {
  platform::SetCrashNote(copy.empty() ? std::string()
                                      : "Der Text der letzten Sekunden liegt in " + OsPath(copy) + "\r\n");
}

// The text of a recovery copy for the document, or nothing when the file is not one.
std::optional<std::string> ReadRecoveryCopy(const std::string& name, const std::string& docPath) {
  std::string bytes;
  bool truncated = false;
  if (!ReadWholeFile(name, bytes, truncated) || truncated) return std::nullopt;
  const std::string head = std::string(RecoveryHeader) + docPath + "\r\n";
  if (bytes.compare(0, head.size(), head) != 0) return std::nullopt;
  return bytes.substr(head.size());
}

// "16.12. 16:30" of the file's last change.
std::string ChangeTime(const std::string& name) {
  struct stat st {};
  if (::stat(OsPath(name).c_str(), &st) != 0) return {};
  std::tm local{};
  ::localtime_r(&st.st_mtime, &local);
  char text[32];
  std::snprintf(text, sizeof text, "%02d.%02d. %02d:%02d", local.tm_mday, local.tm_mon + 1, local.tm_hour,
                local.tm_min);
  return text;
}

}  // namespace

std::string DocumentPath(const std::string& docName) {
  if (!docName.empty() && docName.front() == PathSep) return docName;
  const std::string base = StartDir().empty() ? CurrentDirectory() : StartDir();
  return WithSlash(base) + docName;
}

std::vector<std::string> SafePlaces(const std::string& docName) {
  std::vector<std::string> places;
  auto add = [&](std::string dir) {
    dir = WithSlash(std::move(dir));
    if (dir.empty()) return;
    for (const std::string& known : places)
      if (known == dir) return;
    places.push_back(dir);
  };
  add(DirectoryPart(DocumentPath(docName)));
  add(CurrentDirectory());
  if (const char* home = std::getenv("HOME"); home && *home)
    if (auto name = ProgramName(home)) add(*name);
  const char* tmp = std::getenv("TMPDIR");
  add(tmp && *tmp && ProgramName(tmp) ? *ProgramName(tmp) : std::string("/tmp"));
  return places;
}

bool RescueUnsavedText() {
  if (editor::Doc().TextSaved) return true;
  const std::string& docName = editor::Ed().DocName;
  for (const std::string& dir : SafePlaces(docName)) {
    const std::string name = FreeRescueName(dir, docName);
    if (name.empty() || !WriteFileSafely(name, DocumentBytes(), false).Ok()) continue;
    ui::NoteForConsole(OsPath(Cp("Ungesicherter Text gerettet in ") + name));
    RemoveRecoveryCopy();   // the rescue file is newer
    return true;
  }
  std::string note = Cp("Ungesicherter Text konnte nicht gerettet werden: ") + FileNameOnly(docName);
  if (!state.written.empty()) note += Cp("; der Stand der letzten Sekunden liegt in ") + state.written;
  ui::NoteForConsole(OsPath(note));
  return false;
}

bool WriteRecoveryCopy() {
  if (editor::Doc().TextSaved) return false;
  const std::string docPath = DocumentPath(editor::Ed().DocName);
  if (!state.written.empty() && state.writtenFor != docPath) RemoveRecoveryCopy();
  const std::string head = std::string(RecoveryHeader) + docPath + "\r\n";
  state.keysAtWrite = ui::Keyboard().KeyCount;
  for (const std::string& dir : SafePlaces(docPath)) {
    const std::string name = RecoveryName(dir, docPath);
    if (!WritePrivateFile(name, DocumentBytes(head))) continue;
    // A copy in a later place would be found before a fresher one in an earlier place.
    if (!state.written.empty() && state.written != name) ::unlink(OsPath(state.written).c_str());
    state.written = name;
    state.writtenFor = docPath;
    state.failed = false;
    SetCrashNoteFor(name);
    return true;
  }
  state.failed = true;
  state.keysAtFailure = state.keysAtWrite;
  return false;
}

void RemoveRecoveryCopy() {
  if (!state.written.empty()) ::unlink(OsPath(state.written).c_str());
  state.written.clear();
  state.writtenFor.clear();
  SetCrashNoteFor({});
}

const std::string& RecoveryCopyName() { return state.written; }

void RecoveryIdle(std::int64_t idleMs) {
  if (editor::Doc().TextSaved) {
    if (!state.written.empty()) RemoveRecoveryCopy();
    return;
  }
  if (idleMs < RecoveryDelayMs) return;
  const std::uint64_t keys = ui::Keyboard().KeyCount;
  const bool current = !state.written.empty() && state.writtenFor == DocumentPath(editor::Ed().DocName);
  if (current && keys == state.keysAtWrite) return;
  if (state.failed && keys == state.keysAtFailure) return;
  WriteRecoveryCopy();
}

std::optional<std::string> FindRecoveryCopy(const std::string& docName) {
  const std::string docPath = DocumentPath(docName);
  for (const std::string& dir : SafePlaces(docPath)) {
    const std::string name = RecoveryName(dir, docPath);
    if (FindExisting(name) && ReadRecoveryCopy(name, docPath)) return name;
  }
  return std::nullopt;
}

bool OfferRecoveryCopy() {
  const std::string docPath = DocumentPath(editor::Ed().DocName);
  const std::optional<std::string> copy = FindRecoveryCopy(docPath);
  if (!copy || *copy == state.written) return false;   // our own copy of this session
  const std::string question = Cp("Ungesicherter Text von \"") + FileNameOnly(docPath) + "\" (" +
                               ChangeTime(*copy) + Cp(") gefunden. Laden?");
  switch (AskYesNoCancel(question)) {
    case Answer::Cancel: return false;
    case Answer::No:
      ::unlink(OsPath(*copy).c_str());
      return false;
    case Answer::Yes: break;
  }
  const std::optional<std::string> text = ReadRecoveryCopy(*copy, docPath);
  if (!text) return false;
  editor::ClearDocument();
  ReadIntoDocument(*text, 1, false);
  editor::Doc().TextSaved = false;   // the copy is not the file: the user saves it
  state.written = *copy;
  state.writtenFor = docPath;
  state.keysAtWrite = ui::Keyboard().KeyCount;
  SetCrashNoteFor(*copy);
  editor::RedrawText();
  return true;
}

void ResetRecovery() {
  state = RecoveryState{};
  platform::SetCrashNote({});
}

}  // namespace files
