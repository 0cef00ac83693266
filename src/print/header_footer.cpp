// Header and footer files and the switches of the print menu.
#include "print/header_footer.hpp"

#include <cstdio>
#include <memory>

#include "editor/page_layout.hpp"
#include "files/file_dialogs.hpp"
#include "files/file_picker.hpp"
#include "files/file_routines.hpp"
#include "print/print_engine.hpp"
#include "print/print_settings.hpp"

namespace print {

namespace {

HeaderFooterState state;

constexpr int DosEndOfFile = 0x1A;
constexpr std::string_view KpfMask = "*.KPF";

using FileCloser = int (*)(std::FILE*);

// Reads one line (CR LF or LF) of at most MaxKpfLineLen characters; the rest of a longer line is
// skipped. False at the end of the file.
bool ReadKpfLine(std::FILE* file, std::string& line) {
  line.clear();
  int c = std::getc(file);
  if (c == DosEndOfFile) std::ungetc(c, file);   // stays the end for every later read
  if (c == EOF || c == DosEndOfFile) return false;
  for (; c != EOF && c != '\n' && c != DosEndOfFile; c = std::getc(file))
    if (line.size() < static_cast<std::size_t>(MaxKpfLineLen)) line += static_cast<char>(c);
  if (c == DosEndOfFile) std::ungetc(c, file);
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

std::string Padded(std::string line) {
  line.resize(static_cast<std::size_t>(MaxKpfLineLen), ' ');
  return line;
}

// The item is switched off again when the page has no room or nothing is loaded.
void KeepOnlyIfRoom(bool& on, bool loaded) {
  if (on && (!PaperCheck() || !loaded)) on = false;
}

void Load(std::string& name, KpfBuffer& buffer, int& lines, bool& on) {
  lines = LoadKpfFile(name, buffer, false);
  if (!PaperCheck() || lines == 0) on = false;
}

}  // namespace

HeaderFooterState& HeaderFooter() { return state; }

void ClearKpfBuffers() {
  state.HeaderBuffer.fill(Padded({}));
  state.FooterBuffer.fill(Padded({}));
  auto& layout = editor::Layout();
  layout.HeaderLines = layout.FooterLines = 0;
  layout.HeaderOn = layout.FooterOn = layout.PageNumOn = false;
}

int LoadKpfFile(std::string& name, KpfBuffer& buffer, bool quiet) {
  if (!quiet) {
    files::PickerHint hint;
    std::optional<std::string> chosen = files::ChooseFile(KpfMask);
    const bool cancelled = !chosen;
    // The name keeps its directory, so that it still names the file from the start directory.
    if (chosen) files::MakeFullPath(*chosen), name = *chosen;
    files::BackToStartDir();
    if (cancelled) return 0;
  }
  const auto real = files::FindExisting(name);
  if (!real) return 0;
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(files::OsPath(*real).c_str(), "rb"), std::fclose);
  if (!file) return 0;
  int count = 0;
  std::string line;
  for (std::string& slot : buffer) {
    slot = Padded({});
    if (ReadKpfLine(file.get(), line)) slot = Padded(line), ++count;
  }
  return count;
}

void LoadKpfFilesAtStart() {
  ClearKpfBuffers();
  PrintSettings& names = PrintNames();
  auto& layout = editor::Layout();
  if (!names.HeaderFile.empty()) layout.HeaderLines = LoadKpfFile(names.HeaderFile, state.HeaderBuffer, true);
  if (!names.FooterFile.empty()) layout.FooterLines = LoadKpfFile(names.FooterFile, state.FooterBuffer, true);
}

void SwitchHeader() {
  auto& layout = editor::Layout();
  layout.HeaderOn = !layout.HeaderOn;
  KeepOnlyIfRoom(layout.HeaderOn, layout.HeaderLines > 0);
}

void SwitchFooter() {
  auto& layout = editor::Layout();
  layout.FooterOn = !layout.FooterOn;
  KeepOnlyIfRoom(layout.FooterOn, layout.FooterLines > 0);
}

void SwitchPageNumbers() {
  auto& layout = editor::Layout();
  layout.PageNumOn = !layout.PageNumOn;
  KeepOnlyIfRoom(layout.PageNumOn, true);
}

void LoadHeader() {
  auto& layout = editor::Layout();
  Load(PrintNames().HeaderFile, state.HeaderBuffer, layout.HeaderLines, layout.HeaderOn);
}

void LoadFooter() {
  auto& layout = editor::Layout();
  Load(PrintNames().FooterFile, state.FooterBuffer, layout.FooterLines, layout.FooterOn);
}

}  // namespace print
