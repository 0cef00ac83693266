// Loading by typing ("Fließend Laden", Ctrl-F3): the file is typed into the editor as keys, its
// control bytes as the editor's commands. Every box the file opens is closed with Esc; a file
// byte that leaves the editor (Esc, ^KD) enters it again until the whole file is played. The
// document must stay well formed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "editor/editor_loop.hpp"
#include "editor/editor_messages.hpp"
#include "editor/editor_state.hpp"
#include "editor/key_file.hpp"
#include "editor/line_store.hpp"
#include "editor/page_layout.hpp"
#include "editor/search.hpp"
#include "fuzz_support.hpp"
#include "ui/colours.hpp"
#include "ui/line_input.hpp"
#include "ui/text_area.hpp"
#include "ui/toolkit.hpp"

namespace {

void FreshEditor(const std::string& keyFile) {
  editor::InitLineStore();
  editor::ResetEditorState();
  editor::ResetSearchState();
  editor::ResetEditorHooks();
  editor::ResetMessageHooks();
  editor::ResetPageLayout();
  editor::MessageHooks().Show = [](const std::vector<std::string>&) {};
  ui::ResetColours();
  ui::ResetLineInput();
  ui::TextArea() = ui::TextAreaState{};
  ui::InitTextArea();
  ui::BuildDialogs();
  editor::Hooks().ChooseAnyFile = [keyFile] { return keyFile; };
}

void CheckDocument() {
  const editor::LineStoreState& doc = editor::Doc();
  if (doc.LastLine < 0 || doc.LastLine > editor::MaxLines) std::abort();
  for (int n = 1; n <= doc.LastLine; ++n)
    if (editor::GetLine(n).size() != static_cast<std::size_t>(editor::MaxLineLen)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static fuzz_support::Headless screen;
  screen.Fresh(0);
  const std::string path = fuzz_support::WriteFile("TIPPEN.TXT", std::string_view(reinterpret_cast<const char*>(data), size));
  FreshEditor(path);
  screen.Backend().Script(platform::Key(platform::KeyCtrlF3));
  std::size_t entries = 0;
  do {
    screen.Backend().Script(std::vector<platform::ScriptEntry>(2 * size + 16, platform::Key(platform::KeyEsc)));
    try {
      editor::EditorLoop();
    } catch (const platform::ScriptEnded&) {
      std::abort();   // a box that Esc does not close
    }
  } while (editor::KeyFilePlaying() && ++entries <= size);
  if (editor::KeyFilePlaying()) std::abort();
  CheckDocument();
  editor::StopKeyFile();
  ui::DropDialogs();
  editor::ResetEditorHooks();
  editor::ResetMessageHooks();
  editor::InitLineStore();
  return 0;
}
