// The editor's key bindings: KeyCode -> command for single keys and for the letters of the
// ^K, ^Q and ^O families. Commands work on the editor state and redraw what they change.
#pragma once
#include "platform/keys.hpp"

namespace editor {

using EditorCommand = void (*)();

// The command of a single key; nullptr for a key without a command.
EditorCommand CommandForKey(platform::KeyCode key);
// The command of a family letter (upper case); nullptr when the letter has none.
EditorCommand PrefixKCommand(platform::KeyCode letter);
EditorCommand PrefixQCommand(platform::KeyCode letter);
EditorCommand PrefixOCommand(platform::KeyCode letter);

}  // namespace editor
