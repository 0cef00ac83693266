// The editor command loop: each pass keeps the cursor in view, draws the status line, reads one
// key (from the keyboard or a key file), executes it as a command or types it, keeps the cursor
// inside the document, re-flows the paragraph the cursor left (AutoForm) and remembers the cursor
// line for ^QL. It runs until EditKey is LeaveEditorKey.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/keys.hpp"

namespace editor {

// Operations of other parts of the program that editor keys call. The application sets them at
// start-up; a slot left empty makes its key do nothing, except that help, the ASCII table and
// block printing say "Funktion noch nicht implementiert!" until they are connected.
struct EditorHooks {
  std::function<void()> QuickSave;              // F2 and auto-save: save under DocName
  std::function<bool()> WarnUnsaved;            // before a load: offer to save changes; false
                                                //   cancels the load (Esc, or the save failed)
  std::function<void(bool ask)> LoadText;       // F3 (ask for a name), Alt-F3 (load DocName)
  std::function<void()> LoadBlock;              // ^KR: read a file in as a block
  std::function<void()> SaveBlock;              // ^KW: write the block's lines to a file (text form)
  std::function<void()> PrintBlock;             // ^KP
  std::function<void()> PagePreview;            // Alt-V: the pages as they will print
  std::function<std::optional<std::string>()> ChoosePick;      // Alt-F3: the chosen name
  std::function<std::optional<std::string>()> ChooseAnyFile;   // Ctrl-F3: the chosen file as an
                                                               //   operating-system path
  std::function<void()> ShowHelp;               // Alt-H: help page 88/88
  std::function<void()> EditorHelp;             // F1: the cursor and block key pages
  std::function<void()> InfoBox;                // Shift-F10
  std::function<std::optional<std::uint8_t>()> ChooseAsciiChar;   // Ctrl-F5: ASCII table
  std::function<void()> RequestQuit;            // Alt-X: the program ends after the editor
  std::function<void()> ToggleTextForm;         // ^OU: DOS form <-> Linux text (UTF-8)
};

EditorHooks& Hooks();
void ResetEditorHooks();

// Runs passes until EditKey is LeaveEditorKey (Esc, F10, ^KD, Alt-X, right mouse button).
void EditorLoop();
// One pass of the loop (steps after the first drawing); exposed for the menu and tests.
void EditorPass();

// Executes EditKey as a command unless typed is set (then it returns at once). Afterwards
// EditKey is 0 (never typed as text) unless it is LeaveEditorKey or the command made it a
// character to type.
void EditCommand(bool typed);
// The prefix families; letter 0 shows the prefix at row 1, column 40 and reads the letter.
// A letter counts as upper case or as its control character (B or ^B).
void PrefixK(platform::KeyCode letter);
void PrefixQ(platform::KeyCode letter);
void PrefixO(platform::KeyCode letter);

// Shows the cursor on CurLine/CurCol (a block cursor in overwrite mode), reads one key with the
// key reader, hides the cursor again; KeyTyped of the editor state tells typed characters.
platform::KeyCode EditorReadKey();

}  // namespace editor
