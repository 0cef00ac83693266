// Default routing of the editor core's messages.
#include "editor/editor_messages.hpp"

namespace editor {

namespace {

constexpr std::string_view WaitText = "Bitte warten";

EditorMessageHooks DefaultHooks() {
  EditorMessageHooks hooks;
  hooks.Show = [](const std::vector<std::string>&) {};
  hooks.WaitOpen = [](std::string_view) {};
  hooks.WaitClose = [] {};
  return hooks;
}

}  // namespace

EditorMessageHooks& MessageHooks() {
  static EditorMessageHooks hooks = DefaultHooks();
  return hooks;
}

void ResetMessageHooks() { MessageHooks() = DefaultHooks(); }

void ShowEditorMessage(const std::vector<std::string>& lines) {
  if (MessageHooks().Show) MessageHooks().Show(lines);
}

void EditorWaitOpen() {
  if (MessageHooks().WaitOpen) MessageHooks().WaitOpen(WaitText);
}

void EditorWaitClose() {
  if (MessageHooks().WaitClose) MessageHooks().WaitClose();
}

}  // namespace editor
