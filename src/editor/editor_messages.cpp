// Default routing of the editor core's messages: texts are UTF-8 here and go to the program's
// boxes in code page 437.
#include "editor/editor_messages.hpp"

#include "platform/codepage.hpp"
#include "ui/windows.hpp"

namespace editor {

namespace {

// Kept in UTF-8 because the WaitOpen hook receives it unconverted; the default hook turns it into
// code page 437.
constexpr std::string_view WaitText = "Bitte warten";

EditorMessageHooks DefaultHooks() {
  EditorMessageHooks hooks;
  hooks.Show = [](const std::vector<std::string>& lines) {
    // Until the dialogs are built a message is dropped and the call returns at once, without
    // waiting for the user.
    if (!ui::DialogsBuilt()) return;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      ui::SetBoxLine(ui::MsgBox(), static_cast<int>(i), platform::Cp437FromUtf8(lines[i]));
    }
    ui::ShowMessage(ui::MsgBox(), "");
  };
  hooks.WaitOpen = [](std::string_view text) {
    if (ui::DialogsBuilt()) ui::WaitBoxOpen(platform::Cp437FromUtf8(text));
  };
  hooks.WaitClose = [] {
    if (ui::DialogsBuilt()) ui::WaitBoxClose();
  };
  return hooks;
}

}  // namespace

EditorMessageHooks& MessageHooks() {
  static EditorMessageHooks hooks = DefaultHooks();
  return hooks;
}

// Assigns into the one static object, so references taken earlier from MessageHooks() stay valid.
void ResetMessageHooks() { MessageHooks() = DefaultHooks(); }

void ShowEditorMessage(const std::vector<std::string>& lines) {
  // Calling an empty std::function would throw std::bad_function_call; a cleared hook just
  // silences the message.
  if (MessageHooks().Show) MessageHooks().Show(lines);
}

void EditorWaitOpen() {
  if (MessageHooks().WaitOpen) MessageHooks().WaitOpen(WaitText);
}

void EditorWaitClose() {
  if (MessageHooks().WaitClose) MessageHooks().WaitClose();
}

}  // namespace editor
