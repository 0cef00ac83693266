// How the editor core reaches the user: message boxes and the wait box. The procedures are
// replaceable, so a caller (or a test) can route them elsewhere.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace editor {

// Texts that several commands show.
constexpr std::string_view MemoryFullText = "Textspeicher voll!";
constexpr std::string_view TooManyLinesText = "Der Text hätte mehr als 9999 Zeilen!";

struct EditorMessageHooks {
  // Shows one message box holding the given lines (UTF-8) and waits for the user.
  std::function<void(const std::vector<std::string>& lines)> Show;
  // Opens and closes the "Bitte warten" box around long operations.
  std::function<void(std::string_view text)> WaitOpen;
  std::function<void()> WaitClose;
};

// The hooks in use; by default they draw the program's own message and wait boxes.
EditorMessageHooks& MessageHooks();
void ResetMessageHooks();

void ShowEditorMessage(const std::vector<std::string>& lines);
void EditorWaitOpen();
void EditorWaitClose();

}  // namespace editor
