// The one editor state instance.
#include "editor/editor_state.hpp"

namespace editor {

EditorState& Ed() {
  static EditorState state;
  return state;
}

void ResetEditorState() { Ed() = EditorState{}; }

}  // namespace editor
