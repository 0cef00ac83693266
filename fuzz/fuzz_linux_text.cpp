// Linux text (UTF-8, one line per paragraph): the file is read as a whole document, cut at the
// margins, and written back; a clean UTF-8 file must come back byte for byte. The same bytes go
// through the command line's import and export.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "editor/editor_state.hpp"
#include "editor/line_store.hpp"
#include "files/linux_text.hpp"
#include "files/utf8_text.hpp"
#include "platform/heap_budget.hpp"

namespace {

bool OneLineEnd(std::string_view bytes) {
  std::string_view first;
  for (const files::FileLine& line : files::SplitLinuxLines(bytes)) {
    if (line.end.empty()) continue;
    if (first.empty()) first = line.end;
    if (line.end != first) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool ready = [] {
    platform::HeapSetBudget(platform::DefaultHeapBudget);
    return true;
  }();
  (void)ready;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  editor::InitLineStore();
  editor::ResetEditorState();
  files::ResetLinuxText();

  const files::FormGuess guess = files::RecogniseForm(bytes);
  const files::Utf8Scan scan = files::ScanUtf8(bytes);
  const files::ReadOutcome read = files::ReadLinuxText(bytes, 1, false, true, guess.lineEnd);
  const std::string written = files::EncodeLinuxText(1, editor::Doc().LastLine, true);
  // What the program reads as Linux text (the form it recognises) comes back unchanged, when all
  // its lines end alike (in a file of mixed line ends, an empty line takes the usual one).
  if (guess.form == editor::TextForm::Linux && read.Whole() && scan.Clean() && OneLineEnd(bytes) && written != bytes)
    std::abort();

  // Read again as a block in front of the document.
  files::ReadLinuxText(bytes, 1, true, false, guess.lineEnd);
  files::EncodeLinuxText(1, editor::Doc().LastLine, true);

  std::string dos;
  if (files::ImportUtf8(bytes, '?', dos) == files::ImportResult::Done) files::ExportUtf8(dos);
  files::ExportUtf8(bytes);
  editor::InitLineStore();
  files::ResetLinuxText();
  return 0;
}
