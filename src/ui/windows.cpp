// Framed windows, message boxes and the hint line.
#include "ui/windows.hpp"

#include <algorithm>

#include "platform/codepage.hpp"
#include "platform/scope_exit.hpp"
#include "ui/keyboard.hpp"

namespace ui {

namespace {

using platform::Attr;
using platform::MakeAttr;

constexpr Attr ButtonAttr = MakeAttr(0, 7);      // " OK " is black on light grey in every colour set
constexpr int OkPauseMs = 250;                   // keys typed this long after the closing key are dropped
constexpr char SkipMark = ';';
constexpr int BoxCentreCol = 39;                 // boxes centre on the boundary of columns 39 and 40                   // a slot starting with it keeps its row unwritten

// The row that every MessageLine saves into; one row, so ShowSaved and Restore alternate.
platform::SavedArea sharedRow;

// Gives exactly width characters: "abc" with 5 becomes "abc" and two blanks, and with 2 it becomes
// "ab". A negative width counts as 0.
std::string Fit(std::string_view text, int width) {
  std::string s(text.substr(0, static_cast<std::size_t>(std::max(0, width))));
  s.resize(static_cast<std::size_t>(std::max(0, width)), ' ');
  return s;
}

}  // namespace

// --- WindowFrame ---

void WindowFrame::SetArea(int left, int top, int right, int bottom) {
  Left = left, Top = top, Right = right, Bottom = bottom;
}

void WindowFrame::SetColours(int fore, int back) {
  if (platform::IsMonochrome()) fore = 7, back = 0;
  Fore = fore, Back = back;
}

void WindowFrame::SetTitle(std::string_view title) { Title = std::string(title.substr(0, MaxTitleLen)); }

// Only stores the values; nothing appears before Open.
void WindowFrame::Setup(int left, int top, int right, int bottom, int fore, int back, std::uint8_t style,
                        std::string_view title, bool clear, bool shadow) {
  SetArea(left, top, right, bottom);
  SetColours(fore, back);
  SetFrame(style);
  SetTitle(title);
  SetClear(clear);
  SetShadow(shadow);
}

void WindowFrame::Open(int left, int top, int right, int bottom, int fore, int back, std::uint8_t style,
                       std::string_view title, bool clear, bool shadow) {
  Setup(left, top, right, bottom, fore, back, style, title, clear, shadow);
  Open();
}

void WindowFrame::Open() { platform::WindowOpen(Shape()); }

void WindowFrame::Draw() {
  // The window on top gets a single frame before this one is drawn. The style then becomes plain
  // double, so a second Draw does not repeat the step.
  if (FrameStyle == platform::FrameDoubleOverSingle) platform::TopWindowFrameSingle();
  platform::WindowDraw(Shape());
  if (FrameStyle == platform::FrameDoubleOverSingle) FrameStyle = platform::FrameDouble;
}

// WindowClose is not told which window is meant, so this object's own position plays no part in
// the choice.
void WindowFrame::Close() { platform::WindowClose(); }

platform::WindowSpec WindowFrame::Shape() const {
  platform::WindowSpec s;
  s.left = Left, s.top = Top, s.right = Right, s.bottom = Bottom;
  s.fore = Fore, s.back = Back;
  s.frameStyle = FrameStyle;
  s.title = Title;
  s.clearInside = ClearInside;
  s.shadow = Shadow;
  return s;
}

// --- MessageBox ---

MessageBox::MessageBox(int fore, int back, std::uint8_t style, int margin, bool centred, bool clear) {
  // The corners are placeholders; Show computes the real ones from the text.
  Setup(1, 1, 2, 2, fore, back, style, {}, clear, true);
  Margin = margin;
  Centred = centred;
}

// Counts up to the first empty slot, so with slots 0, 1 and 3 filled the result is 2. A line of
// one blank counts as filled.
int MessageBox::LineCount() const {
  auto firstEmpty = std::find_if(Lines.begin(), Lines.end(), [](const std::string& s) { return s.empty(); });
  return static_cast<int>(firstEmpty - Lines.begin());
}

int MessageBox::Width() const {
  std::size_t longest = 0;
  // Names the base version on purpose: OkBox adds two rows for its button, and these hold no text
  // to measure.
  for (int i = 0; i < MessageBox::LineCount(); ++i) longest = std::max(longest, Lines[static_cast<std::size_t>(i)].size());
  return static_cast<int>(longest) + 2 * Margin;
}

int MessageBox::ShownWidth() const { return std::clamp(Width(), 0, MaxBoxWidth); }
// Two screen rows are kept free for the top and bottom of the frame.
int MessageBox::ShownLines() const { return std::clamp(LineCount(), 0, platform::ScreenRows() - 2); }

void MessageBox::ClearLines() {
  for (auto& line : Lines) line.clear();
}

void MessageBox::SetLine(int slot, std::string_view text) {
  if (slot < 0 || slot >= MaxBoxLines) return;
  // Slot 0 starts a new message, so lines of a longer earlier one cannot remain; the others have
  // to follow it.
  if (slot == 0) ClearLines();
  Lines[static_cast<std::size_t>(slot)] = std::string(text.substr(0, MaxBoxLineLen));
}

void MessageBox::Show(std::string_view text) {
  // Empty text keeps the lines already set with SetLine, as the disk error box needs.
  if (!text.empty()) SetLine(0, text);
  int w = ShownWidth();
  // A width of 20 gives Left 29 and Right 50, so the inside runs from 30 to 49, ten columns on
  // each side of the centre.
  Left = BoxCentreCol - w / 2;
  Right = Left + w + 1;
  int h = ShownLines();
  // On 25 rows, three lines give Top 13 - 2 = 11 and Bottom 15, with the middle on row 13.
  Top = (platform::ScreenRows() + 1) / 2 - (h + 2) / 2;
  Bottom = Top + h + 1;
  // Read before CursorHide below, or Hide would find the cursor hidden and never bring it back.
  cursorShape_ = platform::GetCursorShape();
  CursorWasOn = cursorShape_ != platform::CursorShape::Hidden;
  MouseHide();
  platform::CursorHide();
  Open(Left, Top, Right, Bottom, Fore, Back, FrameStyle, Title, true, Shadow);
  platform::CursorGoto(Left + 1, Top + 1);
  DrawLines();
}

void MessageBox::DrawLines() {
  // The first inside cell: where Show leaves the cursor.
  const int x = Left + 1, y = Top + 1;
  const int w = ShownWidth();
  for (int i = 0; i < ShownLines(); ++i) {
    const std::string& line = Lines[static_cast<std::size_t>(i)];
    if (!line.empty() && line[0] == SkipMark) continue;
    if (Centred) {
      // A line of 7 in a width of 20 gets 6 blanks in front; Fit adds the rest on the right.
      int before = std::max(0, (w - static_cast<int>(line.size())) / 2);
      platform::ScreenPutChars(x, y + i, Fit(std::string(static_cast<std::size_t>(before), ' ') + line, w));
    } else {
      platform::ScreenPutChars(x + Margin, y + i, Fit(line, w - Margin));
    }
  }
}

// Needs a Show before it, which recorded the cursor.
void MessageBox::Hide() {
  Close();
  if (!CursorWasOn) return;
  // Bring back the shape the cursor had (a block stays a block).
  if (cursorShape_ == platform::CursorShape::Block) platform::CursorBlock();
  else platform::CursorShow();
}

// --- OkBox ---

int OkBox::LineCount() const { return MessageBox::LineCount() + 2; }

void OkBox::ShowMessage(std::string_view text) {
  Show(text);
  // Runs after the key pause, so the box stays visible until then, and it also closes if the
  // waiting throws.
  platform::ScopeExit hide([this] { Hide(); });
  // With Left 29 and width 20 the button starts at (58 + 20) / 2 - 1 = 38 and fills 38 to 41, the
  // middle of the inside.
  platform::ScreenPut((2 * Left + ShownWidth()) / 2 - 1, Bottom - 1, " OK ", ButtonAttr);
  WaitKeyNoMove();
  DropKeysFor(OkPauseMs);
}

// --- MessageLine ---

MessageLine::MessageLine(int row, int column, int width, int fore, int back) {
  // Building any MessageLine forgets the row saved for another, as they all share it.
  sharedRow = {};
  Init(row, column, width, fore, back);
}

void MessageLine::Init(int row, int column, int width, int fore, int back) {
  Row = row;
  SetPlace(column, width);
  SetColours(fore, back);
}

void MessageLine::SetColours(int fore, int back) {
  // The reverse of a window's monochrome colours, so the line stands out from them.
  if (platform::IsMonochrome()) fore = 0, back = 7;
  Fore = fore, Back = back;
}

void MessageLine::SetPlace(int column, int width) {
  Column = column;
  FieldWidth = width;
}

void MessageLine::Show(std::string_view text) {
  text = text.substr(0, static_cast<std::size_t>(std::max(0, FieldWidth)));
  // A text of 28 in a field of 80 gets 26 blanks in front. The cut above keeps the text from being
  // longer than the field.
  int before = (FieldWidth - static_cast<int>(text.size())) / 2;
  std::string field = Fit(std::string(static_cast<std::size_t>(before), ' ') + std::string(text), FieldWidth);
  platform::ScreenPut(Column, Row, field, MakeAttr(Fore, Back));
}

void MessageLine::ShowSaved(std::string_view text) {
  // Saves the whole screen row, even if the field is narrower. A second call before Restore would
  // save the first hint in place of the original row.
  sharedRow = platform::AreaSave(1, Row, platform::ScreenCols, Row);
  Show(text);
}

void MessageLine::Restore() {
  platform::AreaRestore(sharedRow);
  sharedRow = {};
}

void MessageLine::WaitKey() {
  // The conversion makes "ä" one byte, so the centring by byte count is right.
  ShowSaved(platform::Cp437FromUtf8("Mit einer [Taste] bestätigen"));
  platform::ScopeExit restore([this] { Restore(); });
  WaitKeyNoMove();
}

}  // namespace ui
