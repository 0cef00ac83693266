// The text area editor. Rows are always kept at 100 characters; text pushed past column 100 by
// inserting falls off, and an insertion that would push text past row 25 is refused.
#include "ui/text_area.hpp"

#include <algorithm>
#include <utility>

#include "platform/keys.hpp"
#include "platform/scope_exit.hpp"
#include "platform/text_util.hpp"
#include "platform/window_kit.hpp"
#include "ui/keyboard.hpp"
#include "ui/line_input.hpp"

namespace ui {

using namespace platform;

namespace {

TextAreaState area;    // the one area
TextAreaState saved;   // SaveTextArea's copy

const std::string BlankRow(AreaMaxCols, ' ');
constexpr int TabStep = 10;
constexpr int LastSplitRow = 23;   // Enter splits rows 1 … 23 only
constexpr int LastJoinRow = 24;    // Del pulls a word up into rows 1 … 24 only
constexpr KeyCode ParagraphChar = 0x15;   // typed by ^U
constexpr KeyCode MarkerChar = 0xFF;      // never typed into an area
constexpr KeyCode BoxChar = 0xFE;

// Fills with blanks and also cuts: a row grown to 101 characters by an insertion loses its last
// one here.
void Pad(std::string& row) { row.resize(AreaMaxCols, ' '); }
bool IsBlank(const std::string& row) { return row.find_first_not_of(' ') == std::string::npos; }

// Removes row r; the rows below move up and row 25 becomes blank.
void RemoveRow(int r) {
  // Each moved-from row is refilled by the next pass and the last one by BlankRow. For row 25 the
  // loop does not run and the row is only blanked.
  for (int i = r; i < AreaMaxRows; ++i) area.AreaRows[i] = std::move(area.AreaRows[i + 1]);
  area.AreaRows[AreaMaxRows] = BlankRow;
}

// Opens a blank row at r; refused (false) when row 25 holds text, which would be lost.
bool InsertRow(int r) {
  if (!IsBlank(area.AreaRows[AreaMaxRows])) return false;
  // Runs from the bottom up, so each row has moved on before it is overwritten. All 25 rows take
  // part, including those below the visible height.
  for (int i = AreaMaxRows; i > r; --i) area.AreaRows[i] = std::move(area.AreaRows[i - 1]);
  area.AreaRows[r] = BlankRow;
  return true;
}

// One run of EditTextArea: the cursor (row, col) and the end flag.
class AreaEditor {
 public:
  void Run();

 private:
  using Command = void (AreaEditor::*)();
  struct Binding {
    KeyCode key;
    Command command;
  };

  std::string& Row() { return area.AreaRows[row_]; }
  int Width() const { return area.AreaWidth; }
  int Height() const { return area.AreaHeight; }
  void PlaceCursor() const;
  void SetShape() const;
  bool Dispatch(KeyCode key);
  void Type(KeyCode ch);
  void WrapWord();
  void JoinNextRow();

  // Steps back and then deletes, so the rules of Delete for blank rows and for joining hold here
  // too. In column 1 it does nothing and never joins with the row above.
  void Backspace() {
    if (col_ <= 1) return;
    --col_;
    Delete();
  }
  void Delete();
  void Enter();
  void SplitRow();
  void End() { done_ = true; }
  void Escape() { Leave(ExitEsc); }
  void Up() {
    if (row_ == 1 && area.AreaUpDownLeave) Leave(ExitUp);
    else if (row_ > 1) --row_;
  }
  void Down() {
    if (row_ == Height() && area.AreaUpDownLeave) Leave(ExitDown);
    else if (row_ < Height()) ++row_;
  }
  void Leave(std::uint8_t how) {
    SetLastExit(how);
    done_ = true;
  }
  void Left() { col_ = std::max(col_ - 1, 1); }
  void Right() { col_ = std::min(col_ + 1, Width()); }
  void Home() { col_ = 1; }
  // Goes one past the last character: "abc" gives column 4, and a full row gives the last visible
  // column.
  void EndOfRow() { col_ = std::min(static_cast<int>(platform::TrimRight(Row()).size()) + 1, Width()); }
  void FirstRow() { row_ = 1; }
  void LastRow() { row_ = Height(); }
  // Goes to the next multiple of 10: from column 1 to 11 / 10 * 10 = 10, from 9 also to 10, and
  // from 10 to 20.
  void Tab() { col_ = std::min((col_ + TabStep) / TabStep * TabStep, Width()); }
  void InsertEmptyRow() {
    if (!InsertRow(row_)) WarnBeep();
  }
  void DeleteRow() { RemoveRow(row_); }
  void DeleteWord() { DeleteWordRight(Row(), col_); }
  void WordLeftKey() { WordLeft(Row(), col_); }
  void WordRightKey() {
    WordRight(Row(), col_);
    // A row is 100 characters long even when fewer are visible, so a word further right would take
    // the cursor out of the area.
    col_ = std::min(col_, Width());
  }
  void ToggleInsert() {
    area.AreaOverwrite = !area.AreaOverwrite;
    SetShape();
  }
  void TypeParagraph() { Type(ParagraphChar); }

  static const Binding Bindings[];

  int row_ = 1, col_ = 1;
  bool done_ = false;
};

const AreaEditor::Binding AreaEditor::Bindings[] = {
    {KeyBackspace, &AreaEditor::Backspace},   {KeyDel, &AreaEditor::Delete},
    {KeyCtrlG, &AreaEditor::Delete},          {KeyEnter, &AreaEditor::Enter},
    {KeyMouseLeftButton, &AreaEditor::Enter}, {KeyCtrlJ, &AreaEditor::End},
    {KeyAltX, &AreaEditor::End},              {KeyF10, &AreaEditor::End},
    {KeyEsc, &AreaEditor::Escape},            {KeyMouseRightButton, &AreaEditor::Escape},
    {KeyUp, &AreaEditor::Up},                 {KeyMouseUp, &AreaEditor::Up},
    {KeyDown, &AreaEditor::Down},             {KeyMouseDown, &AreaEditor::Down},
    {KeyLeft, &AreaEditor::Left},             {KeyMouseLeft, &AreaEditor::Left},
    {KeyRight, &AreaEditor::Right},           {KeyMouseRight, &AreaEditor::Right},
    {KeyHome, &AreaEditor::Home},             {KeyEnd, &AreaEditor::EndOfRow},
    {KeyPgUp, &AreaEditor::FirstRow},         {KeyCtrlR, &AreaEditor::FirstRow},
    {KeyPgDn, &AreaEditor::LastRow},          {KeyCtrlC, &AreaEditor::LastRow},
    {KeyTab, &AreaEditor::Tab},               {KeyCtrlN, &AreaEditor::InsertEmptyRow},
    {KeyCtrlY, &AreaEditor::DeleteRow},       {KeyCtrlT, &AreaEditor::DeleteWord},
    {KeyCtrlLeft, &AreaEditor::WordLeftKey},  {KeyCtrlRight, &AreaEditor::WordRightKey},
    {KeyIns, &AreaEditor::ToggleInsert},      {KeyCtrlU, &AreaEditor::TypeParagraph},
};

void AreaEditor::PlaceCursor() const {
  const TextWindow window = CurrentTextWindow();
  // Window, area and cursor positions all count from 1, so two have to come off: window column 1,
  // AreaLeft 2 and col_ 1 give screen column 2.
  CursorGoto(window.left + area.AreaLeft + col_ - 2, window.top + area.AreaTop + row_ - 2);
}

void AreaEditor::SetShape() const {
  if (area.AreaOverwrite) CursorBlock();
  else CursorShow();
}

// Runs the first command bound to the key; with no binding, nothing in the text changes.
bool AreaEditor::Dispatch(KeyCode key) {
  for (const Binding& binding : Bindings) {
    if (binding.key == key) {
      (this->*binding.command)();
      return true;
    }
  }
  return false;
}

// Deletes the character under the cursor, or the whole row when it is empty. In insert mode a
// row left empty from the cursor on pulls the first word of the next row up.
void AreaEditor::Delete() {
  if (IsBlank(Row())) {
    RemoveRow(row_);
    return;
  }
  Row().erase(col_ - 1, 1);
  Pad(Row());
  // Row 25 has no row below it, so this limit keeps row_ + 1 inside the array.
  if (!area.AreaOverwrite && row_ <= LastJoinRow) JoinNextRow();
}

void AreaEditor::JoinNextRow() {
  // Text under or right of the cursor stops the join.
  if (Row().find_first_not_of(' ', col_ - 1) != std::string::npos) return;
  std::string& next = area.AreaRows[row_ + 1];
  if (IsBlank(next)) return;
  std::size_t wordEnd = next.find_first_not_of(' ');
  // wordEnd counts the leading blanks too. For "  ab cd" the word starts at index 2 and ends at 4,
  // so "  ab" is moved up with its indent, and "cd" is left in the next row.
  wordEnd = std::min(next.find(' ', wordEnd), next.size());
  // The word moves only if it fits whole: with width 60, three characters fit at column 58 (57 + 3
  // = 60) but not at 59.
  if (col_ - 1 + static_cast<int>(wordEnd) > Width()) return;
  Row().replace(col_ - 1, wordEnd, next, 0, wordEnd);
  // With no second word the find fails and the min turns that into the whole row, which is then
  // blank and is removed below.
  next.erase(0, std::min(next.find_first_not_of(' ', wordEnd), next.size()));
  Pad(next);
  if (IsBlank(next)) RemoveRow(row_ + 1);
}

// Leaving is tested first, so it works in both typing modes. Overwrite mode only moves the cursor
// down, and insert mode splits the row. On the last row without AreaEnterLeaves, insert mode does
// nothing.
void AreaEditor::Enter() {
  if (area.AreaEnterLeaves && row_ == Height()) {
    done_ = true;
  } else if (area.AreaOverwrite) {
    col_ = 1;
    row_ = std::min(row_ + 1, Height());
  } else if (row_ <= LastSplitRow && row_ < Height()) {
    SplitRow();
  }
}

// The rest of the row goes in front of the next row when both fit, else into a new row.
void AreaEditor::SplitRow() {
  const std::string rest(platform::TrimRight(Row().substr(col_ - 1)));
  std::string& next = area.AreaRows[row_ + 1];
  // With nothing but blanks from the cursor on, no text moves and no row is opened; the cursor
  // just goes to the start of the next row.
  if (!rest.empty()) {
    const std::string nextText(platform::TrimRight(next));
    // The 1 is the blank put between both texts: "world" before "again" needs 5 + 1 + 5 = 11
    // columns.
    if (static_cast<int>(rest.size() + 1 + nextText.size()) <= Width()) {
      next = rest + " " + nextText;
    } else if (InsertRow(row_ + 1)) {
      area.AreaRows[row_ + 1] = rest;
    } else {
      // InsertRow refuses when row 25 holds text. The current row has not been touched yet, so
      // nothing is lost.
      WarnBeep();
      return;
    }
    Pad(area.AreaRows[row_ + 1]);
    // Cleared only after the rest has found its place below.
    Row().replace(col_ - 1, std::string::npos, AreaMaxCols - (col_ - 1), ' ');
  }
  col_ = 1;
  ++row_;
}

// Moves the word being typed at the last column to the front of the next row.
void AreaEditor::WrapWord() {
  // Needs a blank before the last column and a row below, both of which Type checks. With width 10
  // and "ab cd efg" the search from index 8 finds the blank at 5, "efg" moves down, and the cursor
  // goes to column 10 - 6 = 4, right behind it.
  const std::size_t blank = Row().rfind(' ', Width() - 2);
  const std::string moved(platform::TrimRight(Row().substr(blank + 1)));
  Row().replace(blank + 1, std::string::npos, AreaMaxCols - (blank + 1), ' ');
  std::string& next = area.AreaRows[row_ + 1];
  next = moved + next;
  Pad(next);
  ++row_;
  col_ = Width() - static_cast<int>(blank + 1);
}

void AreaEditor::Type(KeyCode ch) {
  if (ch == KeyMouseDown || ch == BoxChar || ch == MarkerChar) return;
  // Wrapping comes before the character is stored, so that it lands behind the moved word. A row
  // without a blank cannot wrap, and its last cell is then overwritten by each further character.
  if (col_ == Width() && area.AreaWrap && row_ < Height() &&
      Row().find(' ') < static_cast<std::size_t>(Width() - 1))
    WrapWord();
  // Only the flag is set here; the character is still stored below before Run ends.
  if (col_ == Width() && row_ == Height() && LineInput().ExitWhenFull) done_ = true;
  // In the last column insert mode replaces as well, since inserting would push text into columns
  // that are not visible.
  if (col_ == Width() || area.AreaOverwrite) {
    Row()[col_ - 1] = static_cast<char>(ch);
  } else {
    Row().insert(Row().begin() + (col_ - 1), static_cast<char>(ch));
    Pad(Row());
  }
  if (col_ < Width()) ++col_;
}

void AreaEditor::Run() {
  // The loop tests LastExit, so a value left from an earlier input would end the editing before
  // the first key.
  SetLastExit(ExitNormal);
  const bool wasHidden = GetCursorShape() == CursorShape::Hidden;
  SetShape();
  area.AreaRedraw();
  while (!done_ && LastExit() == ExitNormal) {
    PlaceCursor();
    const KeyCode key = ReadKeyCode();
    if (KeyTyped()) Type(key);
    else Dispatch(key);
    area.AreaRedraw();
  }
  area.AreaRedraw();
  // Brings back the normal shape after a block cursor, then hides it again if it was hidden at the
  // start.
  CursorShow();
  if (wasHidden) CursorHide();
}

}  // namespace

TextAreaState& TextArea() { return area; }

void InitTextArea() {
  area.AreaRedraw = DrawTextArea;
  ClearTextArea();
}

void ClearTextArea() {
  for (std::string& row : area.AreaRows) row = BlankRow;
}

void SetTextArea(int left, int top, int right, int bottom, std::uint8_t fore, std::uint8_t back) {
  area.AreaLeft = std::max(left, 1);
  area.AreaTop = std::max(top, 1);
  // Both edges count: columns 5 to 14 give a width of 10. The width comes from the left passed in,
  // even if that was raised to 1, and reversed edges give 1.
  area.AreaWidth = std::clamp(right - left + 1, 1, AreaMaxCols);
  area.AreaHeight = std::clamp(bottom - top + 1, 1, AreaMaxRows);
  area.AreaFore = fore;
  area.AreaBack = back;
}

void LoadTextArea(const std::vector<std::string>& rows) {
  ClearTextArea();
  const int count = std::min(static_cast<int>(rows.size()), AreaMaxRows);
  for (int r = 1; r <= count; ++r) {
    area.AreaRows[r] = rows[r - 1].substr(0, AreaMaxCols);
    Pad(area.AreaRows[r]);
  }
}

void SaveTextArea() {
  // The typing mode is left out of the copy in both directions, so a switch made during an
  // interrupting use stays in force. A second save replaces the first.
  const bool overwrite = saved.AreaOverwrite;
  saved = area;
  saved.AreaOverwrite = overwrite;
}

void RestoreTextArea() {
  const bool overwrite = area.AreaOverwrite;
  area = saved;
  area.AreaOverwrite = overwrite;
}

void DrawTextArea() {
  const Attr attr = MakeAttr(area.AreaFore, area.AreaBack);
  for (int r = 1; r <= area.AreaHeight; ++r) {
    // Callers can write rows of any length through TextArea(); padding makes each row cover its
    // full width on the screen.
    Pad(area.AreaRows[r]);
    WindowPut(area.AreaLeft, area.AreaTop + r - 1, std::string_view(area.AreaRows[r]).substr(0, area.AreaWidth),
              attr);
  }
}

void EditTextArea() {
  // Calling an empty std::function throws, so one is set here if InitTextArea has not run.
  if (!area.AreaRedraw) area.AreaRedraw = DrawTextArea;
  for (std::string& row : area.AreaRows) Pad(row);
  AreaEditor editor;
  editor.Run();
}

void EditOneRowField(int width, std::string& value) {
  const TextWindow window = CurrentTextWindow();
  // Turns the screen cursor into a window position. In a window from 10 to 49 with the cursor at
  // 20, col is 11 and room is 40 - 11 + 1 = 30 cells.
  const int col = TheScreen().cursorCol - window.left + 1;
  const int row = TheScreen().cursorRow - window.top + 1;
  const int room = std::max(window.right - window.left + 1 - col + 1, 1);
  width = std::clamp(width, 1, std::min(AreaMaxCols, room));
  // Must come before SetTextArea, which overwrites the rectangle of the interrupted use.
  SaveTextArea();
  SetTextArea(col, row, col + width - 1, row, LineInput().InputFore, LineInput().InputBack);
  area.AreaWrap = false;
  area.AreaEnterLeaves = true;
  area.AreaRedraw = DrawTextArea;
  ClearTextArea();
  area.AreaRows[1] = value.substr(0, AreaMaxCols);
  // Runs at the end of the scope, so value is read from row 1 before the old rows return, and an
  // exception restores them too.
  platform::ScopeExit restore([] { RestoreTextArea(); });   // the interrupted use gets its area back
  EditTextArea();
  value = platform::TrimRight(std::string_view(area.AreaRows[1]).substr(0, width));
}

}  // namespace ui
