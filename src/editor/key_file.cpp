// Key file playback on the KeyFile stream of the editor state.
#include "editor/key_file.hpp"

#include <string>

#include "editor/editor_state.hpp"
#include "editor/line_store.hpp"
#include "platform/terminal_backend.hpp"

namespace editor {

namespace {

constexpr int FirstTypedCode = 32;

}  // namespace

bool StartKeyFile(std::string_view osPath) {
  EditorState& ed = Ed();
  StopKeyFile();
  ed.KeyFile.clear();
  ed.KeyFile.open(std::string(osPath), std::ios::binary);
  if (!ed.KeyFile.is_open()) return false;
  ed.KeysFromKeyboard = false;
  return true;
}

bool KeyFilePlaying() { return !Ed().KeysFromKeyboard; }

std::optional<platform::KeyEvent> NextKeyFileKey() {
  platform::CheckTermination();   // a long file never reads a key from the terminal
  EditorState& ed = Ed();
  for (;;) {
    const int c = ed.KeyFile.is_open() ? ed.KeyFile.get() : std::char_traits<char>::eof();
    if (c == std::char_traits<char>::eof()) {
      StopKeyFile();
      return std::nullopt;
    }
    const auto code = static_cast<platform::KeyCode>(c);
    if (code == static_cast<platform::KeyCode>(HardReturn)) continue;
    return platform::KeyEvent{code, code >= FirstTypedCode};
  }
}

void StopKeyFile() {
  EditorState& ed = Ed();
  if (ed.KeyFile.is_open()) ed.KeyFile.close();
  ed.KeyFile.clear();
  ed.KeysFromKeyboard = true;
}

}  // namespace editor
