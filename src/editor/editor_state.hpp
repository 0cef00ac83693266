// The editor state shared by every editor module: cursor, view, margins and the switches the
// editing commands read. One instance; tests reset it with ResetEditorState.
#pragma once
#include <cstdint>
#include <string>

#include "platform/file_util.hpp"
#include "platform/keys.hpp"

namespace editor {

constexpr int DefaultLeftMargin = 10;
constexpr int DefaultRightMargin = 70;
constexpr platform::KeyCode LeaveEditorKey = 255;   // EditKey value that ends the editor loop
constexpr char NoLineUndo = '\xFF';                 // LineUndo holding only this: nothing saved

// The byte form a document is saved in: the program's own (code page 437, CR LF, paragraph
// marks) or Linux text (UTF-8, one line per paragraph).
enum class TextForm : std::uint8_t { Dos, Linux };

struct EditorState {
  int CurLine = 1;                 // cursor line, 1 … 9999
  int CurCol = 10;                 // cursor column, 1 … 140
  int TopLine = 1;                 // first document line shown in the text window
  int ScrollCol = 1;               // first column shown: 1, 21, 41 or 61
  int LeftMargin = DefaultLeftMargin;     // left margin column, 1 … 140
  int RightMargin = DefaultRightMargin;   // right margin column, always right of LeftMargin
  bool OverwriteMode = false;      // typing replaces the character under the cursor
  platform::KeyCode EditKey = 0;   // the key being executed; LeaveEditorKey leaves the editor
  bool KeyTyped = false;           // EditKey is a typed character (not an extended key)
  std::string DocName = "NONAME.TXT";   // document name, with its directory when loaded
  bool Justify = false;            // lines broken by typing are spread to both margins
  bool AutoForm = false;           // the paragraph the cursor left is re-flowed automatically
  bool ShowPage = false;           // lines off the cursor's printed page are shaded
  std::uint8_t AsciiChar = ' ';    // special character typed by F5 (255 counts as blank)
  int AutoSaveEvery = 0;           // keyboard passes between automatic saves; 0 = off
  int KeysSinceSave = 0;           // keyboard passes since the last save
  bool KeysFromKeyboard = true;    // false while KeyFile is typed into the document
  platform::StdioFile KeyFile;     // text file whose characters are being typed in
  int PrevLine = 1;                // CurLine as it was at the end of the last loop pass
  std::string LineUndo = std::string(1, NoLineUndo);   // cursor line as the cursor found it (^QL)
  bool WrappedThisPass = false;    // a typed character made a word wrap in this loop pass
  TextForm Form = TextForm::Dos;   // how the document is saved; a new document is DOS form
};

// The one editor state of the program.
EditorState& Ed();
// Back to the state of a fresh program start (used by tests).
void ResetEditorState();

}  // namespace editor
