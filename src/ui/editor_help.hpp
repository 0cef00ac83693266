// The two screens of editor commands shown by the editor's F1; their text is built into the
// program, so they work without the help file.
#pragma once

namespace ui {

// The editor's F1: both screens in turn, each until a key.
void ShowEditorHelp();

}  // namespace ui
