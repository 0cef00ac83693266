// The editor's key tables and the small commands that live only here.
#include "editor/key_map.hpp"

#include <algorithm>
#include <array>
#include <string>

#include "editor/blocks.hpp"
#include "editor/editor_loop.hpp"
#include "editor/editor_messages.hpp"
#include "editor/editor_state.hpp"
#include "editor/format.hpp"
#include "editor/key_file.hpp"
#include "editor/line_store.hpp"
#include "editor/screen_view.hpp"
#include "editor/search.hpp"
#include "editor/text_counts.hpp"
#include "editor/typing.hpp"
#include "platform/screen.hpp"
#include "platform/window_kit.hpp"
#include "ui/line_input.hpp"

namespace editor {

namespace {

using namespace platform;

constexpr std::uint8_t AsciiBlank = 255;  // the ASCII table's blank, typed as a space

// One row of a key table. MakeTable uses key as an array index, so it has to lie in 0 … 255.
struct Binding {
  KeyCode key;
  EditorCommand run;
};

// Spreads a list of bindings over one slot per key code, so a lookup is a single index: the row
// {'B', MarkBlockBegin} lands in slot 66. The table starts value-initialised, so a key without a
// row yields an empty command, which the caller has to test for. Rows may stand in any order; if a
// key is listed twice, the later row wins.
template <std::size_t N>
std::array<EditorCommand, 256> MakeTable(const Binding (&bindings)[N]) {
  std::array<EditorCommand, 256> table{};
  for (const Binding& b : bindings) table[b.key] = b.run;
  return table;
}

// An empty hook is passed over in silence; CallHookOrSay is the variant that tells the user.
template <typename Hook, typename... Args>
void CallHook(const Hook& hook, Args... args) {
  if (hook) hook(args...);
}

// Keys of parts of the program that are not connected yet say so instead of doing nothing;
// filling their hook connects them.
constexpr std::string_view NotConnectedText = "Funktion noch nicht implementiert!";

template <typename Hook, typename... Args>
void CallHookOrSay(const Hook& hook, Args... args) {
  if (hook) hook(args...);
  else ShowEditorMessage({std::string(NotConnectedText)});
}

// Changes TopLine only and draws nothing. FindNext redraws the text itself afterwards; the ^Q
// jumps below do not.
void CentreOnCursor() { Ed().TopLine = CentreTop(Ed().CurLine); }

TextLine CursorLine() { return GetLine(Ed().CurLine); }

// ---- single keys ----

void FindNext() {
  EditorState& ed = Ed();
  // The search is handed the line below the cursor, so the hit the cursor stands on is not met
  // again. The clamp keeps the line inside the document when the cursor is already on line
  // MaxLines.
  ed.CurLine = std::min(ed.CurLine + 1, MaxLines);
  Find(ed.CurCol, ed.CurLine, false);
  CentreOnCursor();
  RedrawText();
}

void OpenLine() {
  if (!InsertLines(Ed().CurLine, 1)) WarnBeep();
  RedrawText();
}

void ToggleOverwrite() {
  Ed().OverwriteMode = !Ed().OverwriteMode;
  DrawFrame();
}

void ScrollLineUp() {
  const EditorState& ed = Ed();
  // The cursor has to stay visible, so nothing moves while it is on the bottom row. With TopLine 5
  // and 20 rows the window shows 5 … 24: a cursor on 23 allows the step to 4 … 23, a cursor on 24
  // does not.
  if (ed.TopLine > 1 && ed.CurLine < ed.TopLine + TextRows() - 1) ScrollUp();
}

void ScrollLineDown() {
  // The mirror case: with the cursor on the top row, moving the view down would hide it.
  if (Ed().TopLine < Ed().CurLine) ScrollDown();
}

void DeleteCursorLine() {
  DeleteLines(Ed().CurLine, 1);
  RedrawText();
}

// Ends the editor by overwriting the key being executed; the command returns normally and the loop
// stops when it sees LeaveEditorKey.
void Leave() { Ed().EditKey = LeaveEditorKey; }

void LeaveAndQuit() {
  Leave();
  CallHook(Hooks().RequestQuit);
}

void CursorDown() { ++Ed().CurLine; }
void CursorUp() { --Ed().CurLine; }
void CursorLeft() { --Ed().CurCol; }
void CursorRight() { ++Ed().CurCol; }

void MarkWordShown() {
  MarkWord();
  RedrawText();
}

void MarkParagraphShown() {
  MarkParagraph();
  RedrawText();
}

void FrameBlockShown() {
  FrameBlock();
  RedrawText();
}

// Single keys that stand for two-key commands: they pass the second letter along, so Home does
// what ^Q S does and Alt-B what ^K B does. The plain prefix keys pass 0, which is no letter of any
// table.
void AltE() { PrefixK('K'); }
void AltB() { PrefixK('B'); }
void HomeKey() { PrefixQ('S'); }
void EndKey() { PrefixQ('D'); }
void DocumentEnd() { PrefixQ('C'); }
void DocumentStart() { PrefixQ('R'); }
void PrefixKey() { PrefixK(0); }
void PrefixQKey() { PrefixQ(0); }
void PrefixOKey() { PrefixO(0); }

void UpperWord() { CaseWord(true); }
void LowerWord() { CaseWord(false); }

void HelpPage() { CallHookOrSay(Hooks().ShowHelp); }

void EditorHelp() {
  CallHookOrSay(Hooks().EditorHelp);
  DrawFrame();
}

void SaveKey() {
  CallHook(Hooks().QuickSave);
  DrawFrame();
}

// False when the user kept the unsaved text (Esc at the question, or its save failed).
bool MayReplaceDocument() { return !Hooks().WarnUnsaved || Hooks().WarnUnsaved(); }

void LoadKey() {
  // LoadText receives true here, but false from PickListKey, which has already put the chosen name
  // into DocName.
  if (MayReplaceDocument()) CallHook(Hooks().LoadText, true);
  DrawFrame();
  RedrawText();
}

void AsciiCharKey() { TypeAsciiChar(); }

void InfoBoxKey() { CallHook(Hooks().InfoBox); }
void PagePreviewKey() { CallHook(Hooks().PagePreview); }

void TypeInFile() {
  std::optional<std::string> name;
  if (Hooks().ChooseAnyFile) name = Hooks().ChooseAnyFile();
  RedrawText();
  // This only opens the file and switches the input over; the characters arrive later, one at a
  // time, through NextKeyFileKey.
  if (name) StartKeyFile(*name);
}

void ChooseAsciiChar() {
  const auto& choose = Hooks().ChooseAsciiChar;
  // The hook is known to be empty here, so this call always ends in the message.
  if (!choose) return CallHookOrSay(choose);
  const std::optional<std::uint8_t> chosen = choose();
  // Without a choice the previous character stays. Code 255 is stored as a real space, so F5 types
  // an ordinary blank.
  if (chosen) Ed().AsciiChar = *chosen == AsciiBlank ? ' ' : *chosen;
}

void PickListKey() {
  EditorState& ed = Ed();
  // Copied before the question and the list, so that ending the list without a choice puts back
  // the name that stood here at the start.
  const std::string remembered = ed.DocName;
  if (!MayReplaceDocument()) {
    DrawFrame();
    return;
  }
  const std::optional<std::string> chosen = Hooks().ChoosePick ? Hooks().ChoosePick() : std::nullopt;
  if (chosen && !chosen->empty()) {
    // The name has to be in DocName before the call, since LoadText is given no name of its own.
    ed.DocName = *chosen;
    CallHook(Hooks().LoadText, false);
  } else {
    ed.DocName = remembered;
  }
  DrawFrame();
}

void WordLeftKey() {
  EditorState& ed = Ed();
  ui::WordLeft(CursorLine(), ed.CurCol);
}

void WordRightKey() {
  EditorState& ed = Ed();
  ui::WordRight(CursorLine(), ed.CurCol);
}

// Mouse movements and buttons arrive as key codes too and share the commands of the arrow keys,
// Enter and Esc.
const Binding EditKeys[] = {
    {KeyCtrlB, CompressCursorLine},   {KeyCtrlC, PageDown},         {KeyPgDn, PageDown},
    {KeyBackspace, DeleteLeft},       {KeyTab, TabRight},           {KeyCtrlK, PrefixKey},
    {KeyCtrlO, PrefixOKey},           {KeyCtrlQ, PrefixQKey},       {KeyCtrlL, FindNext},
    {KeyEnter, NewLine},              {KeyMouseLeftButton, NewLine}, {KeyCtrlN, OpenLine},
    {KeyCtrlR, PageUp},               {KeyPgUp, PageUp},            {KeyCtrlT, DeleteWordAtCursor},
    {KeyCtrlV, ToggleOverwrite},      {KeyIns, ToggleOverwrite},    {KeyCtrlW, ScrollLineUp},
    {KeyCtrlY, DeleteCursorLine},     {KeyCtrlZ, ScrollLineDown},   {KeyEsc, Leave},
    {KeyMouseRightButton, Leave},     {KeyF10, Leave},              {KeyAltX, LeaveAndQuit},
    {KeyMouseDown, CursorDown},       {KeyDown, CursorDown},        {KeyMouseUp, CursorUp},
    {KeyUp, CursorUp},                {KeyMouseLeft, CursorLeft},   {KeyLeft, CursorLeft},
    {KeyMouseRight, CursorRight},     {KeyRight, CursorRight},      {KeyAltW, MarkWordShown},
    {KeyAltE, AltE},                  {KeyAltR, FrameBlockShown},   {KeyAltD, InsertDate},
    {KeyAltF, FormatParagraph},       {KeyAltG, UpperWord},         {KeyAltK, LowerWord},
    {KeyAltH, HelpPage},              {KeyAltZ, InsertTime},        {KeyAltB, AltB},
    {KeyAltM, MarkParagraphShown},    {KeyF1, EditorHelp},          {KeyF2, SaveKey},
    {KeyF3, LoadKey},                 {KeyF5, AsciiCharKey},        {KeyHome, HomeKey},
    {KeyEnd, EndKey},                 {KeyDel, DeleteHere},         {KeyShiftF10, InfoBoxKey},
    {KeyCtrlF3, TypeInFile},          {KeyCtrlF5, ChooseAsciiChar}, {KeyAltF3, PickListKey},
    {KeyAltF9, ToggleRows},           {KeyCtrlLeft, WordLeftKey},   {KeyCtrlRight, WordRightKey},
    {KeyCtrlEnd, DocumentEnd},        {KeyCtrlPgDn, DocumentEnd},   {KeyCtrlHome, DocumentStart},
    {KeyCtrlPgUp, DocumentStart},     {KeyAltV, PagePreviewKey},
};

// ---- ^K ----

void PrintBlockKey() { CallHookOrSay(Hooks().PrintBlock); }
void LoadBlockKey() { CallHook(Hooks().LoadBlock); }
void SaveBlockKey() { CallHook(Hooks().SaveBlock); }

// Only capital letters have rows, here and in the ^Q and ^O tables; a small letter finds an empty
// slot, so it has to be capitalised before the lookup.
const Binding KKeys[] = {
    {'A', FillBlock},     {'B', MarkBlockBegin},     {'C', CopyBlock},          {'D', Leave},
    {'F', FormatMarkedBlock}, {'H', HideBlock},      {'K', MarkBlockEnd},       {'N', CompressBlockLines},
    {'P', PrintBlockKey}, {'R', LoadBlockKey},       {'V', MoveBlock},          {'W', SaveBlockKey},
    {'X', ExtendBlock},   {'Y', DeleteBlock},        {'Z', CentreBlockLines},
};

// ---- ^Q ----

void FindKey() {
  EditorState& ed = Ed();
  Find(ed.CurCol, ed.CurLine, true);
  CentreOnCursor();
}

void ToBlockBegin() {
  // Without a marked block the marks are no position to jump to, and the cursor stays where it is.
  if (!BlockMarked()) return;
  Ed().CurLine = Doc().BlockBeginLine;
  Ed().CurCol = Doc().BlockBeginCol;
  CentreOnCursor();
}

void ToBlockEnd() {
  if (!BlockMarked()) return;
  Ed().CurLine = Doc().BlockEndLine;
  Ed().CurCol = Doc().BlockEndCol;
  CentreOnCursor();
}

void ToLastLine() {
  Ed().CurLine = Doc().LastLine;
  CentreOnCursor();
}

// One column past the last character: 12 characters give column 13, an empty line column 1, and a
// full line stays at MaxLineLen.
void ToLineEnd() { Ed().CurCol = std::min(TextLength(CursorLine()) + 1, MaxLineLen); }

void RestoreLine() {
  const EditorState& ed = Ed();
  // The whole string is compared, not its first character, so a saved line that merely contains
  // the marker byte is still restored.
  if (ed.LineUndo != std::string(1, NoLineUndo)) StoreLine(ed.CurLine, ed.LineUndo);
}

void ToDocumentStart() {
  EditorState& ed = Ed();
  ed.CurCol = ed.LeftMargin;
  ed.CurLine = 1;
  ed.TopLine = 1;
}

void ToLineStart() {
  const TextLine line = CursorLine();
  const std::size_t first = line.find_first_not_of(' ');
  // The index is 0-based and the column 1-based: five leading blanks give first = 5 and column 6.
  // A blank line has no first character, so the cursor goes to the left margin.
  Ed().CurCol = first == std::string::npos ? Ed().LeftMargin : static_cast<int>(first) + 1;
}

const Binding QKeys[] = {
    {'A', FindReplace}, {'B', ToBlockBegin},    {'C', ToLastLine},      {'D', ToLineEnd},
    {'F', FindKey},     {'K', ToBlockEnd},      {'L', RestoreLine},     {'R', ToDocumentStart},
    {'S', ToLineStart}, {'Y', DeleteToLineEnd}, {'W', ShowCounts},
};

// ---- ^O ----

void SetLeftMargin() {
  EditorState& ed = Ed();
  // Keeps LeftMargin strictly left of RightMargin, which the formatting widths depend on: with a
  // right margin of 70, a cursor in column 70 or beyond changes nothing. Margins that are merely
  // close together are accepted here; FormatBlock refuses them later.
  if (ed.CurCol < ed.RightMargin) ed.LeftMargin = ed.CurCol;
  DrawFrame();
}

void TogglePageShading() {
  Ed().ShowPage = !Ed().ShowPage;
  RedrawText();
}

void SetRightMargin() {
  EditorState& ed = Ed();
  // The same rule from the other side: a cursor on or left of LeftMargin leaves the right margin
  // alone.
  if (ed.LeftMargin < ed.CurCol) ed.RightMargin = ed.CurCol;
  DrawFrame();
}

void ToggleJustify() {
  Ed().Justify = !Ed().Justify;
  DrawFrame();
}

void ToggleTextFormKey() { CallHook(Hooks().ToggleTextForm); }

const Binding OKeys[] = {
    {'C', CentreCursorLine}, {'L', SetLeftMargin},  {'M', JustifyCursorLine},
    {'P', TogglePageShading}, {'R', SetRightMargin}, {'X', ToggleJustify},
    {'U', ToggleTextFormKey},
};

}  // namespace

EditorCommand CommandForKey(KeyCode key) {
  // Built on the first call and kept; later calls only index it.
  static const auto table = MakeTable(EditKeys);
  return table[key];
}

EditorCommand PrefixKCommand(KeyCode letter) {
  static const auto table = MakeTable(KKeys);
  return table[letter];
}

EditorCommand PrefixQCommand(KeyCode letter) {
  static const auto table = MakeTable(QKeys);
  return table[letter];
}

// Each prefix needs its own table because letters repeat: 'C' copies the block after ^K, goes to
// the last line after ^Q and centres the line after ^O.
EditorCommand PrefixOCommand(KeyCode letter) {
  static const auto table = MakeTable(OKeys);
  return table[letter];
}

}  // namespace editor
