// Loading and saving documents and blocks.
#include "files/text_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <optional>

#include "editor/editor_state.hpp"
#include "editor/line_store.hpp"
#include "editor/screen_view.hpp"
#include "files/document_guard.hpp"
#include "files/file_dialogs.hpp"
#include "files/file_messages.hpp"
#include "files/file_picker.hpp"
#include "files/file_routines.hpp"
#include "files/linux_text.hpp"
#include "files/pick_list.hpp"
#include "files/recovery_file.hpp"
#include "files/safe_write.hpp"
#include "files/text_format.hpp"
#include "files/utf8_text.hpp"
#include "platform/codepage.hpp"

namespace files {

namespace {

constexpr std::string_view TextExtension = ".TXT";
constexpr std::string_view FlowingExtension = ".ASC";

TextFileState state;

const std::string EscName(1, Esc);

bool HasWildcard(std::string_view name) { return name.find_first_of("?*") != std::string_view::npos; }

std::string Trim(std::string_view text) {
  std::size_t start = text.find_first_not_of(' ');
  if (start == std::string_view::npos) return {};
  std::size_t end = text.find_last_not_of(' ');
  return std::string(text.substr(start, end - start + 1));
}

// The prompt for a file to read: the name entered, a mask resolved through the picker, Esc when
// cancelled or not found.
std::string AskFileToRead(std::string_view prompt, std::string& lastEntry) {
  if (!AskText(platform::Cp437FromUtf8(prompt), NamePromptWidth, lastEntry)) return EscName;
  lastEntry = Trim(lastEntry);
  if (lastEntry.empty()) lastEntry = std::string(DefaultLoadMask);
  std::string name = lastEntry;
  if (HasWildcard(name)) {
    PickerHint hint;
    name = ChooseFile(name);
  }
  if (name != EscName && !FileExists(name)) {
    ReportFileError(name, TextNotFound);
    return EscName;
  }
  return name;
}

void EndOfLoad() {
  BackToStartDir();
  Picker().PickerDrives = false;
}

// What the name field offers for a name: a name too long for the field relative to the current
// directory where that is shorter.
std::string OfferedName(const std::string& name) {
  if (name.size() <= static_cast<std::size_t>(NamePromptWidth)) return name;
  const std::string here = CurrentDirectory();
  if (here.empty() || name.compare(0, here.size(), here) != 0) return name;
  return name.substr(here.size());
}

// The name to save under: DocName, or what the user enters. Nothing when cancelled.
std::optional<std::string> AskFileToWrite(bool ask, bool block, SaveForm form) {
  std::string name = block ? std::string() : editor::Ed().DocName;
  // A document named by a mask (the program started on "*.TXT") names no single file: it is
  // refused as the prompt refuses it, and a name is asked for.
  if (!ask && HasWildcard(name)) ReportFileError(name, TextNotSaved);
  else if (!ask && name != NewDocName) return name;
  std::string prompt = std::string(block ? "Block" : "Text") + " speichern";
  const std::string offered = OfferedName(name);
  name = offered;
  if (!AskText(prompt, NamePromptWidth, name)) return std::nullopt;
  // The field hands back at most its width: a longer name taken unchanged is the whole name.
  const std::size_t width = NamePromptWidth;
  if (offered.size() > width && Trim(name) == Trim(offered.substr(0, width))) name = offered;
  name = Trim(name);
  if (name.empty() || FileNameOnly(name).empty()) return std::nullopt;
  if (HasWildcard(name)) {   // a mask names no single file to write
    ReportFileError(name, TextNotSaved);
    return std::nullopt;
  }
  if (FileNameOnly(name).find('.') == std::string::npos)
    name += form == SaveForm::Flowing ? FlowingExtension : TextExtension;
  name = DirectoryPart(name) + UpperCase(FileNameOnly(name));
  if (FileExists(name) &&
      !AskYes(FileNameOnly(name) + platform::Cp437FromUtf8(" existiert bereits. Überschreiben?")))
    return std::nullopt;
  return name;
}

// Why a save failed, where the user can do something about it.
std::string_view SaveFailureText(WriteStep step) {
  switch (step) {
    case WriteStep::NotRegular: return TextNotRegular;
    case WriteStep::Backup: return TextBackupFailed;
    default: return TextNotSaved;
  }
}

// The file's form, or nothing when the user cancels at the list of characters it lacks.
std::optional<FormGuess> AskForm(std::string_view name, std::string_view bytes) {
  FormGuess guess = RecogniseForm(bytes);
  if (guess.form == editor::TextForm::Linux && !ConfirmLinuxText(FileNameOnly(name), ScanUtf8(bytes)))
    return std::nullopt;
  return guess;
}

void RememberName() {
  state.NameOfDocument = editor::Ed().DocName;
  state.NameGeneration = editor::Doc().DocumentsBegun;
}

std::string NameOfTextInMemory() {
  return state.NameGeneration == editor::Doc().DocumentsBegun ? state.NameOfDocument : std::string(NewDocName);
}

ReadOutcome ReadInForm(std::string_view bytes, const FormGuess& guess, int at, bool insert, bool whole) {
  if (guess.form == editor::TextForm::Linux) return ReadLinuxText(bytes, at, insert, whole, guess.lineEnd);
  return ReadIntoDocument(bytes, at, insert);
}

}  // namespace

TextFileState& TextFiles() { return state; }
void ResetTextFiles() { state = TextFileState{}; }

bool ReadWholeFile(std::string_view name, std::string& bytes, bool& truncated, std::size_t limit) {
  truncated = false;
  std::optional<std::string> real = FindExisting(name);
  if (!real) return false;
  int fd = ::open(OsPath(*real).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  bytes.clear();
  if (::fstat(fd, &st) == 0 && st.st_size > 0)
    bytes.reserve(std::min(static_cast<std::size_t>(st.st_size), limit));
  char buffer[1 << 16];
  for (;;) {
    if (bytes.size() >= limit) {
      char probe;
      // What lies behind a Ctrl-Z is not text, so missing it loses nothing.
      truncated = ::read(fd, &probe, 1) > 0 && bytes.find(DosEndOfFile) == std::string::npos;
      break;
    }
    ssize_t n = ::read(fd, buffer, std::min(sizeof buffer, limit - bytes.size()));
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

ReadOutcome ReadIntoDocument(std::string_view bytes, int at, bool insert) {
  ReadOutcome out;
  TextReader reader(bytes);
  int n = at;
  while (reader.HasMore() && n <= editor::MaxLines) {
    if (insert && !editor::InsertLines(n, 1)) break;
    std::string_view line = reader.Next();
    if (reader.LastWasCut()) ++out.cut;
    out.longest = std::max(out.longest, static_cast<int>(line.size()));
    if (!editor::StoreLine(n, line)) {   // memory is short: the read stops here
      if (insert) editor::DeleteLines(n, 1);
      out.complete = false;
      return out;
    }
    ++out.lines;
    ++n;
  }
  out.complete = !reader.HasMore();
  return out;
}

void LoadText(bool ask) {
  editor::EditorState& ed = editor::Ed();
  Picker().PickerDrives = true;
  const std::string remembered = ed.DocName;
  if (ask) {
    std::string name = AskFileToRead("Text laden", state.LoadMask);
    if (name == EscName) {
      ed.DocName = remembered;
      EndOfLoad();
      return;
    }
    ed.DocName = name;
  }

  if (IsSpecialFile(ed.DocName)) {   // never a silent empty "new" document over a FIFO or device
    ReportFileError(ed.DocName, TextNotRegular);
    ed.DocName = remembered;
    EndOfLoad();
    return;
  }
  std::string bytes;
  bool truncated = false;
  if (FindExisting(ed.DocName)) {
    if (!ReadWholeFile(ed.DocName, bytes, truncated)) {
      // Read nothing rather than half a file: the document in memory stays as it was.
      ReportFileError(ed.DocName, TextNotRead);
      ed.DocName = remembered;
      EndOfLoad();
      return;
    }
    std::optional<FormGuess> guess = AskForm(ed.DocName, bytes);
    if (!guess) {
      // The caller may have named the file already: the text in memory keeps its own name.
      ed.DocName = ask ? remembered : NameOfTextInMemory();
      EndOfLoad();
      return;
    }
    editor::ClearDocument();
    WaitOpen(FileNameOnly(ed.DocName) + platform::Cp437FromUtf8(TextBeingLoaded));
    ReadOutcome read = ReadInForm(bytes, *guess, 1, false, true);
    ed.Form = guess->form;
    if (read.longest > ed.RightMargin) ed.RightMargin = read.longest - 1;
    WaitClose();
    // A cut line is reported too: saved back, its lost rest would be gone for good.
    if (!read.Whole() || truncated) ReportFileError(ed.DocName, TextNotFullyLoaded);
    editor::Doc().TextSaved = true;
  }

  MakeFullPath(ed.DocName);
  RememberDiskState(ed.DocName);
  LockDocument(ed.DocName);
  RememberName();
  PickUpdate(ed.DocName, PickMode::Load);
  ed.TopLine = editor::CentreTop(ed.CurLine);
  editor::RedrawText();
  OfferRecoveryCopy();
  EndOfLoad();
}

void LoadBlock() {
  editor::EditorState& ed = editor::Ed();
  editor::LineStoreState& doc = editor::Doc();
  Picker().PickerDrives = true;
  std::string name = AskFileToRead("Block laden", state.BlockLoadName);
  std::string bytes;
  bool truncated = false;
  if (name != EscName && !ReadWholeFile(name, bytes, truncated)) {
    ReportFileError(name, TextNotRead);
    name = EscName;
  }
  std::optional<FormGuess> guess;
  if (name != EscName && !(guess = AskForm(name, bytes))) name = EscName;
  if (name != EscName) {
    doc.BlockBeginCol = 1;
    doc.BlockEndCol = editor::MaxLineLen;
    WaitOpen(FileNameOnly(name) + platform::Cp437FromUtf8(TextBeingLoaded));
    ReadOutcome read = ReadInForm(bytes, *guess, ed.CurLine, true, false);
    doc.BlockBeginLine = ed.CurLine;
    doc.BlockEndLine = ed.CurLine + read.lines - 1;
    WaitClose();
    if (!read.Whole() || truncated) ReportFileError(name, TextNotFullyLoaded);
  }
  EndOfLoad();
}

bool SaveText(bool ask, int first, int last, SaveForm form) {
  editor::EditorState& ed = editor::Ed();
  editor::LineStoreState& doc = editor::Doc();
  const bool block = first != 1 || last != doc.LastLine;
  std::optional<std::string> name = AskFileToWrite(ask, block, form);
  if (!name) return false;
  if (IsWriteProtected(*name) && !AskYes(FileNameOnly(*name) + platform::Cp437FromUtf8(TextWriteProtected)))
    return false;
  if (!block && !ask && !ConfirmOverwriteChanged(*name)) return false;

  std::string bytes = ed.Form == editor::TextForm::Linux && form == SaveForm::Text
                          ? EncodeLinuxText(first, last, !block)
                          : EncodeDocument(first, last, form == SaveForm::Flowing, ed.Justify);
  WaitOpen(FileNameOnly(*name) + platform::Cp437FromUtf8(TextBeingSaved));
  WriteOutcome written = WriteFileSafely(*name, bytes, true);
  WaitClose();
  if (!written.Ok()) {
    ReportFileError(*name, SaveFailureText(written.step));
    return false;
  }
  if (block) {
    doc.BlockBeginCol = 1;
    doc.BlockEndCol = editor::MaxLineLen;
    return true;
  }
  ed.DocName = *name;
  MakeFullPath(ed.DocName);
  RememberDiskState(ed.DocName);
  LockDocument(ed.DocName);
  RememberName();
  PickUpdate(ed.DocName, PickMode::Save);
  doc.TextSaved = true;
  ed.KeysSinceSave = 0;
  RemoveRecoveryCopy();
  return true;
}

void SaveBlock() {
  editor::LineStoreState& doc = editor::Doc();
  if (!editor::BlockMarked()) return;
  SaveText(true, doc.BlockBeginLine, doc.BlockEndLine, SaveForm::Text);
}

std::string ChooseKeyFile() {
  std::string name = ChooseAnyFile();
  std::string path;
  if (name != EscName && FileExists(name)) {
    std::optional<std::string> real = FindExisting(name);
    path = OsPath(real->front() == PathSep ? *real : CurrentDirectory() + *real);
  }
  BackToStartDir();
  return path;
}

bool QuickSave() { return SaveText(false, 1, editor::Doc().LastLine, SaveForm::Text); }

bool WarnUnsaved() {
  if (editor::Doc().TextSaved) return true;
  std::string question = platform::Cp437FromUtf8("WARNUNG: ") + "\"" + FileNameOnly(editor::Ed().DocName) + "\"" +
                         platform::Cp437FromUtf8(" wurde verändert! Speichern?");
  switch (AskYesNoCancel(question)) {
    case Answer::Yes: return QuickSave();
    case Answer::No: return true;
    case Answer::Cancel: break;
  }
  return false;
}

}  // namespace files
