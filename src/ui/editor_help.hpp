// The two screens of editor commands shown by the editor's F1; their text is built into the
// program, so they work without the help file.
#pragma once

namespace ui {

// Each opens a window (black on cyan, light grey on black on a monochrome screen) and writes
// its text; the caller waits and closes it.
void EditorHelpCursor();
void EditorHelpBlock();
// The editor's F1: both screens in turn, each until a key.
void ShowEditorHelp();

}  // namespace ui
