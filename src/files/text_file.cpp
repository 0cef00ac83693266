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
#include "platform/file_util.hpp"
#include "platform/text_util.hpp"
#include "ui/windows.hpp"

namespace files {

namespace {

constexpr std::string_view TextExtension = ".TXT";
constexpr std::string_view FlowingExtension = ".ASC";

TextFileState state;

bool HasWildcard(std::string_view name) { return name.find_first_of("?*") != std::string_view::npos; }

// The prompt for a file to read: the name entered or a mask resolved through the picker; nothing
// when cancelled or not found.
std::optional<std::string> AskFileToRead(std::string_view prompt, std::string& lastEntry) {
  if (!AskText(platform::Cp437FromUtf8(prompt), NamePromptWidth, lastEntry)) return std::nullopt;
  lastEntry = std::string(platform::Trim(lastEntry));
  if (lastEntry.empty()) lastEntry = std::string(DefaultLoadMask);
  std::optional<std::string> name = lastEntry;
  if (HasWildcard(*name)) {
    PickerHint hint;
    name = ChooseFile(*name);
  }
  if (name && !FileExists(*name)) {
    ReportFileError(*name, TextNotFound);
    return std::nullopt;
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
  if (offered.size() > width && platform::Trim(name) == platform::Trim(std::string_view(offered).substr(0, width)))
    name = offered;
  name = std::string(platform::Trim(name));
  if (name.empty() || FileNameOnly(name).empty()) return std::nullopt;
  if (HasWildcard(name)) {   // a mask names no single file to write
    ReportFileError(name, TextNotSaved);
    return std::nullopt;
  }
  if (FileNameOnly(name).find('.') == std::string::npos)
    name += form == SaveForm::Flowing ? FlowingExtension : TextExtension;
  name = DirectoryPart(name) + platform::UpperCase(FileNameOnly(name));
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

ReadOutcome ReadInForm(platform::FileBytes& bytes, const FormGuess& guess, int at, bool insert, bool whole) {
  if (guess.form == editor::TextForm::Linux) return ReadLinuxText(bytes.View(), at, insert, whole, guess.lineEnd);
  return ReadIntoDocument(bytes.View(), at, insert, &bytes);
}

}  // namespace

TextFileState& TextFiles() { return state; }
void ResetTextFiles() { state = TextFileState{}; }

bool ReadWholeFile(std::string_view name, std::string& bytes, bool& truncated, std::size_t limit) {
  platform::FileBytes file;
  if (!ReadWholeFile(name, file, truncated, limit)) return false;
  bytes.assign(file.View());
  return true;
}

bool ReadWholeFile(std::string_view name, platform::FileBytes& bytes, bool& truncated, std::size_t limit) {
  truncated = false;
  std::optional<std::string> real = FindExisting(name);
  if (!real || !bytes.Read(OsPath(*real), truncated, limit)) return false;
  // What lies behind a Ctrl-Z is not text, so missing it loses nothing.
  if (truncated && bytes.View().find(DosEndOfFile) != std::string_view::npos) truncated = false;
  return true;
}

ReadOutcome ReadIntoDocument(std::string_view bytes, int at, bool insert, platform::FileBytes* source) {
  ReadOutcome out;
  TextReader reader(bytes);
  int n = at;
  while (reader.HasMore() && n <= editor::MaxLines) {
    if (insert && !editor::InsertLines(n, 1)) break;
    std::string_view line = reader.Next();
    if (source) source->ReleaseBefore(line.data());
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
    const std::optional<std::string> name = AskFileToRead("Text laden", state.LoadMask);
    if (!name) {
      ed.DocName = remembered;
      EndOfLoad();
      return;
    }
    ed.DocName = *name;
  }

  if (IsSpecialFile(ed.DocName)) {   // never a silent empty "new" document over a FIFO or device
    ReportFileError(ed.DocName, TextNotRegular);
    ed.DocName = remembered;
    EndOfLoad();
    return;
  }
  platform::FileBytes bytes;
  bool truncated = false;
  if (FindExisting(ed.DocName)) {
    if (!ReadWholeFile(ed.DocName, bytes, truncated)) {
      // Read nothing rather than half a file: the document in memory stays as it was.
      ReportFileError(ed.DocName, TextNotRead);
      ed.DocName = remembered;
      EndOfLoad();
      return;
    }
    std::optional<FormGuess> guess = AskForm(ed.DocName, bytes.View());
    if (!guess) {
      // The caller may have named the file already: the text in memory keeps its own name.
      ed.DocName = ask ? remembered : NameOfTextInMemory();
      EndOfLoad();
      return;
    }
    editor::ClearDocument();
    ReadOutcome read;
    {
      ui::ScopedWaitBox wait(FileNameOnly(ed.DocName) + platform::Cp437FromUtf8(TextBeingLoaded));
      read = ReadInForm(bytes, *guess, 1, false, true);
      ed.Form = guess->form;
      if (read.longest > ed.RightMargin) ed.RightMargin = read.longest - 1;
    }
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
  const std::optional<std::string> chosen = AskFileToRead("Block laden", state.BlockLoadName);
  platform::FileBytes bytes;
  bool truncated = false;
  std::optional<FormGuess> guess;
  if (chosen && !ReadWholeFile(*chosen, bytes, truncated)) ReportFileError(*chosen, TextNotRead);
  else if (chosen) guess = AskForm(*chosen, bytes.View());
  if (guess) {
    const std::string& name = *chosen;
    doc.BlockBeginCol = 1;
    doc.BlockEndCol = editor::MaxLineLen;
    ReadOutcome read;
    {
      ui::ScopedWaitBox wait(FileNameOnly(name) + platform::Cp437FromUtf8(TextBeingLoaded));
      read = ReadInForm(bytes, *guess, ed.CurLine, true, false);
      doc.BlockBeginLine = ed.CurLine;
      doc.BlockEndLine = ed.CurLine + read.lines - 1;
    }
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

  // The DOS forms are written in pieces straight from the lines, so the document is not held twice.
  const bool linuxForm = ed.Form == editor::TextForm::Linux && form == SaveForm::Text;
  const std::string linuxBytes = linuxForm ? EncodeLinuxText(first, last, !block) : std::string();
  WriteOutcome written;
  {
    ui::ScopedWaitBox wait(FileNameOnly(*name) + platform::Cp437FromUtf8(TextBeingSaved));
    written = linuxForm ? WriteFileSafely(*name, linuxBytes, true)
                    : WriteFileSafely(*name, DocumentPieces(first, last, form == SaveForm::Flowing, ed.Justify), true);
  }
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

std::optional<std::string> ChooseKeyFile() {
  const std::optional<std::string> name = ChooseAnyFile();
  std::optional<std::string> path;
  if (name && FileExists(*name)) {
    std::optional<std::string> real = FindExisting(*name);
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
