// The editor command loop, command dispatch and the prefix families.
#include "editor/editor_loop.hpp"

#include <algorithm>

#include "editor/blocks.hpp"
#include "editor/editor_state.hpp"
#include "editor/format.hpp"
#include "editor/key_file.hpp"
#include "editor/key_map.hpp"
#include "editor/line_store.hpp"
#include "editor/screen_view.hpp"
#include "editor/typing.hpp"
#include "platform/screen.hpp"
#include "platform/text_util.hpp"
#include "platform/window_kit.hpp"
#include "ui/colours.hpp"
#include "ui/keyboard.hpp"

namespace editor {

namespace {

using platform::KeyCode;

constexpr int PrefixCol = 40;   // where ^K, ^Q and ^O wait for their letter, on row 1
constexpr KeyCode LastControlCode = 31;
constexpr KeyCode LastPlainCode = 126;
constexpr KeyCode NotTypedCode = 127;   // mouse down, never typed as text

// Upper case, and a control character as its letter (^B as B).
KeyCode PrefixLetter(KeyCode key) {
  if (key >= 1 && key <= 26) return static_cast<KeyCode>('A' + key - 1);
  return platform::AsciiUpperKey(key);
}

// The letter after a prefix key: from the key file while it plays, else from the key reader with
// the prefix shown on the status line.
KeyCode ReadPrefixLetter(std::string_view shown) {
  if (KeyFilePlaying()) {
    const auto key = NextKeyFileKey();
    return key ? key->code : 0;
  }
  const platform::Attr attr = platform::MakeAttr(ui::Colours().PULLFORE, ui::Colours().PULLBACK);
  platform::ScreenPut(PrefixCol, StatusRow, shown, attr);
  const KeyCode key = ui::ReadKeyCode();
  platform::ScreenPut(PrefixCol, StatusRow, "  ", attr);
  return key;
}

void RunPrefix(KeyCode letter, std::string_view shown, EditorCommand (*lookup)(KeyCode)) {
  if (letter == 0) letter = ReadPrefixLetter(shown);
  if (const EditorCommand command = lookup(PrefixLetter(letter))) command();
}

// After a word wrap the paragraph goes on in the cursor line: lines first … PrevLine are re-flowed
// and every one of them justified, none ending the paragraph; the cursor line keeps its text and
// column, its number following the lines the re-flow added or removed.
void ReflowTypedLines(int first, int last) {
  EditorState& ed = Ed();
  int beginCol = 1, beginLine = first, endCol = MaxLineLen, endLine = last;
  if (!FormatBlock(beginCol, beginLine, endCol, endLine, false, true)) return;
  TextLine tail = GetLine(endLine);
  std::replace(tail.begin(), tail.end(), HardReturn, ' ');
  StoreLine(endLine, LineJustify(tail, ed.LeftMargin, ed.RightMargin));
  ed.CurLine += endLine - last;
  RedrawText();
}

// The paragraph the cursor left is re-flowed, the real block marks kept.
void AutoFormat() {
  EditorState& ed = Ed();
  const TextLine left = GetLine(ed.PrevLine);
  if (TextLength(left) == ed.RightMargin || left.find(HardReturn) != std::string::npos) return;
  const ParagraphRange paragraph = ParagraphBounds(ed.PrevLine);
  if (paragraph.first == 0) return;
  if (ed.WrappedThisPass) {
    ReflowTypedLines(paragraph.first, ed.PrevLine);
  } else {
    int beginCol = 1, beginLine = paragraph.first, endCol = MaxLineLen, endLine = paragraph.last;
    FormatBlock(beginCol, beginLine, endCol, endLine, false, true);
  }
}

void Clamp() {
  EditorState& ed = Ed();
  ed.CurCol = std::clamp(ed.CurCol, 1, MaxLineLen);
  ed.CurLine = std::clamp(ed.CurLine, 1, MaxLines);
}

void ReadNextKey() {
  EditorState& ed = Ed();
  if (ed.KeysFromKeyboard) {
    DrawStatus();
    ++ed.KeysSinceSave;
    if (ed.AutoSaveEvery != 0 && ed.KeysSinceSave >= ed.AutoSaveEvery) {
      if (Hooks().QuickSave) Hooks().QuickSave();
      ed.KeysSinceSave = 0;
    }
    LineStoreState& doc = Doc();
    if (doc.LastLine > 1 && LineIsBlank(doc.LastLine)) --doc.LastLine;
    ed.EditKey = EditorReadKey();
    return;
  }
  const auto key = NextKeyFileKey();
  ed.EditKey = key ? key->code : 0;
  ed.KeyTyped = key && key->typed;
}

}  // namespace

EditorHooks& Hooks() {
  static EditorHooks hooks;
  return hooks;
}

void ResetEditorHooks() { Hooks() = EditorHooks{}; }

void EditorPass() {
  EditorState& ed = Ed();
  ed.WrappedThisPass = false;
  const int document = Doc().DocumentsBegun;
  const int shifts = Doc().LineShifts;
  const int refused = Doc().StoresRefused;
  if (ed.CurLine > ed.TopLine + platform::ScreenRows() - 4) ScrollDown();
  if (ed.CurLine < ed.TopLine) ScrollUp();
  ReadNextKey();
  if (ed.EditKey <= LastControlCode || ed.EditKey > LastPlainCode) EditCommand(ed.KeyTyped);
  if (ed.EditKey != NotTypedCode && ed.EditKey != LeaveEditorKey && ed.EditKey != 0) {
    TypeChar(static_cast<char>(ed.EditKey));
  }
  // Memory is short: a file being typed in stops at once instead of a message for every key.
  if (Doc().StoresRefused != refused && KeyFilePlaying()) StopKeyFile();
  Clamp();
  UpdateScrollCol();
  if (Doc().DocumentsBegun != document) {
    // A document was loaded: the cursor arrives in it, nothing of the old one is re-flowed or
    // kept for ^QL.
    ed.LineUndo = GetLine(ed.CurLine);
    ed.PrevLine = ed.CurLine;
    return;
  }
  if (ed.AutoForm && ed.CurLine != ed.PrevLine) AutoFormat();
  if (ed.ShowPage && ed.CurLine != ed.PrevLine) RedrawText();
  // Lines deleted or opened at the cursor put other text under it: the saved line is not its own.
  if (ed.CurLine != ed.PrevLine || Doc().LineShifts != shifts) ed.LineUndo = GetLine(ed.CurLine);
  ed.PrevLine = ed.CurLine;
}

void EditorLoop() {
  // The cursor arrives on its line now: ^QL must never bring back a line of an earlier document,
  // and AutoForm must not re-flow a paragraph the cursor left before.
  EditorState& ed = Ed();
  ed.PrevLine = ed.CurLine;
  ed.LineUndo = GetLine(ed.CurLine);
  UpdateScrollCol();   // a new document may have moved the cursor out of the old view
  DrawFrame();
  RedrawText();
  do {
    EditorPass();
  } while (Ed().EditKey != LeaveEditorKey);
}

void EditCommand(bool typed) {
  if (typed) return;
  EditorState& ed = Ed();
  if (const EditorCommand command = CommandForKey(ed.EditKey)) command();
  if (ed.EditKey != LeaveEditorKey) ed.EditKey = 0;
}

void PrefixK(KeyCode letter) {
  RunPrefix(letter, "^K", PrefixKCommand);
  RedrawText();
}

void PrefixQ(KeyCode letter) {
  RunPrefix(letter, "^Q", PrefixQCommand);
  RedrawText();
}

void PrefixO(KeyCode letter) { RunPrefix(letter, "^O", PrefixOCommand); }

KeyCode EditorReadKey() {
  EditorState& ed = Ed();
  platform::CursorShow();
  if (ed.OverwriteMode) platform::CursorBlock();
  platform::SetTextWindow({1, 1, platform::ScreenCols, platform::ScreenRows()});
  platform::CursorGoto(ed.CurCol - ed.ScrollCol + 1, ed.CurLine - ed.TopLine + FirstTextRow);
  const KeyCode key = ui::ReadKeyCode();
  ed.KeyTyped = ui::KeyTyped();
  platform::CursorHide();
  return key;
}

}  // namespace editor
