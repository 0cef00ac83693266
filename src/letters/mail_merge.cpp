// The two form-letter runs and the filling of "&&" fields.
#include "letters/mail_merge.hpp"

#include "editor/editor_loop.hpp"
#include "editor/editor_state.hpp"
#include "editor/line_store.hpp"
#include "editor/screen_view.hpp"
#include "files/file_routines.hpp"
#include "files/text_file.hpp"
#include "letters/card_commands.hpp"
#include "letters/card_file.hpp"
#include "letters/letter_settings.hpp"
#include "letters/letter_tools.hpp"
#include "platform/codepage.hpp"
#include "platform/file_util.hpp"
#include "ui/dialogs.hpp"
#include "ui/menu.hpp"
#include "ui/windows.hpp"

namespace letters {

namespace {

constexpr std::string_view FieldMark = "&&";
constexpr char Reformat = '!';
constexpr const char* MissingValue = "Fehler!";

std::string Cp(const char* utf8) { return platform::Cp437FromUtf8(utf8); }

// The document as the merge found it, put back at its end: name, saved state, cursor, view and
// block (loading the work file again would reset them).
struct KeptDocument {
  std::string name = editor::Ed().DocName;
  bool saved = editor::Doc().TextSaved;
  int curLine = editor::Ed().CurLine, curCol = editor::Ed().CurCol, topLine = editor::Ed().TopLine;
  int scrollCol = editor::Ed().ScrollCol, rightMargin = editor::Ed().RightMargin;
  int blockBeginLine = editor::Doc().BlockBeginLine, blockBeginCol = editor::Doc().BlockBeginCol;
  int blockEndLine = editor::Doc().BlockEndLine, blockEndCol = editor::Doc().BlockEndCol;

  void Restore() const {
    editor::EditorState& ed = editor::Ed();
    ed.DocName = name;
    ed.CurLine = curLine, ed.CurCol = curCol, ed.TopLine = topLine, ed.ScrollCol = scrollCol;
    ed.RightMargin = rightMargin;
    editor::LineStoreState& doc = editor::Doc();
    doc.TextSaved = saved;
    doc.BlockBeginLine = blockBeginLine, doc.BlockBeginCol = blockBeginCol;
    doc.BlockEndLine = blockEndLine, doc.BlockEndCol = blockEndCol;
    editor::RedrawText();
    editor::DrawFrame();
  }
};

// Saves the template into the work file; false (reported by the save) when that failed.
bool SaveTemplate() {
  editor::Ed().DocName = MergeWorkFile;
  return files::SaveText(false, 1, editor::Doc().LastLine, files::SaveForm::Text);
}

void LoadTemplate() {
  editor::Ed().DocName = MergeWorkFile;
  files::LoadText(false);
}

bool PrintLetter() { return Hooks().PrintLetter ? Hooks().PrintLetter() : false; }

// The letters of one run form one print job, ended on every way out.
struct PrintRun {
  PrintRun() {
    if (Hooks().BeginPrintRun) Hooks().BeginPrintRun();
  }
  ~PrintRun() {
    if (Hooks().EndPrintRun) Hooks().EndPrintRun();
  }
  PrintRun(const PrintRun&) = delete;
  PrintRun& operator=(const PrintRun&) = delete;
};

}  // namespace

bool DataLines::AtEnd() {
  const int ch = std::getc(in_);
  if (ch == EOF) return true;
  std::ungetc(ch, in_);
  return false;
}

std::string DataLines::Next() {
  // Read byte by byte: a file without line ends never takes more memory than one line.
  std::string line;
  for (int ch = std::getc(in_); ch != EOF && ch != '\n'; ch = std::getc(in_)) {
    if (line.size() < static_cast<std::size_t>(editor::MaxLineLen) + 1) line += static_cast<char>(ch);
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (line.size() > static_cast<std::size_t>(editor::MaxLineLen)) line.resize(editor::MaxLineLen);
  // Control bytes and the paragraph-end byte of a damaged or binary file become blanks: they would
  // break the document's lines or reach the printer as commands.
  for (char& ch : line)
    if (static_cast<unsigned char>(ch) < ' ' || static_cast<unsigned char>(ch) == 0xFF) ch = ' ';
  ++taken_;
  return line;
}

void FillDataFields(DataLines& data) {
  for (int i = 1; i <= editor::Doc().LastLine && !data.AtEnd(); ++i) {
    if (editor::LineIsBlank(i)) continue;
    std::string line = editor::GetLine(i);
    bool reformat = false;
    bool changed = false;
    for (std::size_t p = line.find(FieldMark); p != std::string::npos; p = line.find(FieldMark)) {
      line.erase(p, FieldMark.size());
      if (p < line.size() && line[p] == Reformat) {
        reformat = true;
        line.erase(p, 1);
      }
      line.insert(p, data.AtEnd() ? std::string(MissingValue) : data.Next());
      if (line.size() > static_cast<std::size_t>(editor::MaxLineLen)) line.resize(editor::MaxLineLen);
      changed = true;
    }
    if (changed) editor::StoreLine(i, line);
    if (reformat) {
      FormatParagraphOf(i);
      i = 0;
    }
  }
  editor::RedrawText();
}

void MergeCardLetters() {
  CardFileState& c = Cards();
  files::BackToStartDir();
  if (!MergeOpen()) {
    ReportOpenFailure();
    return;
  }
  if (c.MarkedCount == 0) {
    ui::ShowMessage(Cp("Es sind keine Adressen markiert!"));
    CardFileClose();
    return;
  }
  const std::string question = "Wollen Sie " + std::to_string(c.MarkedCount) + " Serienbriefe drucken?";
  if (!ui::AskYesNo(question)) {
    CardFileClose();
    return;
  }
  ui::CloseDropDown();
  const KeptDocument kept;
  if (SaveTemplate()) {
    const PrintRun run;
    bool go = true;
    while (NextMarkedCard() && go) {
      FillPlaceholders(false);
      go = PrintLetter();
      LoadTemplate();
    }
  }
  CardFileClose();
  kept.Restore();
}

void MergeDataLetters() {
  LetterSettings& names = LetterNames();
  const std::string keptFile = names.MergeDataFile;
  const KeptDocument kept;
  if (!SaveTemplate()) {
    kept.Restore();
    return;
  }
  const auto existing = files::FindExisting(names.MergeDataFile);
  platform::StdioFile in;
  if (existing) in = platform::OpenStdio(files::OsPath(*existing), "rb");
  if (!in) {
    ui::ShowMessage(Cp("Keine Datendatei definiert!"));
    kept.Restore();
    return;
  }
  DataLines data(in.get());
  const PrintRun run;
  bool go = true;
  while (!data.AtEnd() && go) {
    const int before = data.Taken();
    FillDataFields(data);
    go = PrintLetter();
    LoadTemplate();
    // A template without fields would print the same letter until Esc: one letter is enough.
    if (data.Taken() == before) break;
  }
  kept.Restore();
  names.MergeDataFile = keptFile;
}

}  // namespace letters
