// Form letters from a data file: the input up to the first 0x00 is the letter (a document with
// "&&" and "&&!" fields), the rest the data file. Letters are filled until the data runs out, the
// letter reloaded after each one as the merge does. A data line never brings a control byte into
// a letter that had none.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <string>
#include <string_view>

#include "editor/editor_messages.hpp"
#include "editor/editor_state.hpp"
#include "editor/line_store.hpp"
#include "editor/page_layout.hpp"
#include "files/text_file.hpp"
#include "fuzz_support.hpp"
#include "letters/mail_merge.hpp"
#include "ui/colours.hpp"
#include "ui/text_area.hpp"
#include "ui/toolkit.hpp"

namespace {

bool HasControlBytes(std::string_view text) {
  for (const char c : text)
    if (static_cast<unsigned char>(c) < ' ' && c != '\r' && c != '\n') return true;
  return false;
}

void LoadLetter(std::string_view letter) {
  editor::InitLineStore();
  files::ReadIntoDocument(letter, 1, false);
}

void CheckLetter(bool controlsAllowed) {
  const editor::LineStoreState& doc = editor::Doc();
  for (int n = 1; n <= doc.LastLine; ++n) {
    const std::string line = editor::GetLine(n);
    if (line.size() != static_cast<std::size_t>(editor::MaxLineLen)) std::abort();
    if (!controlsAllowed && HasControlBytes(line)) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static fuzz_support::Headless screen;
  const auto [letter, dataFile] = fuzz_support::CutAt(std::string_view(reinterpret_cast<const char*>(data), size), '\0');
  // The DOS text form ends at a Ctrl-Z: only what is before it is the letter.
  const bool controlsAllowed = HasControlBytes(letter.substr(0, letter.find('\x1A')));
  screen.Fresh(0);
  editor::ResetEditorState();
  editor::ResetPageLayout();
  editor::ResetMessageHooks();
  editor::MessageHooks().Show = [](const std::vector<std::string>&) {};
  ui::ResetColours();
  ui::TextArea() = ui::TextAreaState{};
  ui::InitTextArea();
  ui::BuildDialogs();

  std::string bytes(dataFile);
  bytes += '\0';   // fmemopen wants room; only dataFile.size() bytes are read
  std::FILE* in = ::fmemopen(bytes.data(), dataFile.size(), "rb");
  letters::DataLines lines(in);
  while (in != nullptr && !lines.AtEnd()) {
    LoadLetter(letter);
    const int before = lines.Taken();
    letters::FillDataFields(lines);
    CheckLetter(controlsAllowed);
    if (lines.Taken() == before) break;
  }
  if (in != nullptr) std::fclose(in);
  ui::DropDialogs();
  editor::ResetMessageHooks();
  editor::InitLineStore();
  return 0;
}
