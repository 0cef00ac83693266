// The editor screen: text rows, status line, ruler and bottom line.
#include "editor/screen_view.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>

#include "editor/editor_state.hpp"
#include "editor/line_store.hpp"
#include "platform/clock.hpp"
#include "platform/codepage.hpp"
#include "platform/heap_budget.hpp"
#include "platform/text_util.hpp"
#include "platform/window_kit.hpp"
#include "ui/colours.hpp"
#include "ui/keyboard.hpp"
#include "ui/toolkit.hpp"

namespace editor {

using platform::Attr;
using platform::MakeAttr;

namespace {

// Status line columns.
constexpr int PositionCol = 2;
constexpr int FormCol = 43;        // "UTF-8" for a document saved as Linux text
constexpr int InsertCol = 50;
constexpr int MemoryCol = 60;
constexpr int MemoryShortCol = 63;
constexpr int AsciiCharCol = 71;
constexpr int DateCol = 73;
constexpr int MemoryDigitsMax = 999;   // the figure has three columns
constexpr int MemoryDigitsMin = -99;
constexpr Attr DateAttr = MakeAttr(15, 4);   // white on red: the clock is off
constexpr const char* BottomHints = " F2:Speichern  F3:Laden  Alt-F3:Pick Liste  ESC:Menu    Text:";
constexpr const char* MailMergeHint = "Serienbriefe / [ESC]: Abbruch";

Attr TextAttr() { return MakeAttr(ui::Colours().BACKFORE, ui::Colours().BACKBACK); }
Attr PullAttr() { return MakeAttr(ui::Colours().PULLFORE, ui::Colours().PULLBACK); }
Attr FootAttr() { return MakeAttr(ui::Colours().FUSSFORE, ui::Colours().FUSSBACK); }

int BottomRow() { return platform::ScreenRows(); }

// A status text built without allocating: the status line is drawn before every key.
class StatusText {
 public:
  // Text beyond ViewCols characters is cut, so a long value cannot write past the buffer.
  StatusText& operator<<(std::string_view text) {
    const std::size_t n = std::min(text.size(), buffer_.size() - size_);
    std::copy_n(text.begin(), n, buffer_.begin() + static_cast<std::ptrdiff_t>(size_));
    size_ += n;
    return *this;
  }
  // The value right-aligned in width columns (more when it has more digits), as "%*ld" writes it.
  StatusText& Right(long value, int width) {
    // 24 characters hold a 64-bit long with its sign (20 at most), so to_chars has no failure to
    // handle.
    std::array<char, 24> digits;
    const char* end = std::to_chars(digits.begin(), digits.end(), value).ptr;
    const auto length = static_cast<int>(end - digits.data());
    for (int i = length; i < width; ++i) *this << " ";
    return *this << std::string_view(digits.data(), static_cast<std::size_t>(length));
  }
  // The view points into this object's buffer and must be used while the object lives.
  std::string_view View() const { return {buffer_.data(), size_}; }

 private:
  std::array<char, ViewCols> buffer_{};
  std::size_t size_ = 0;
};

// The document name without its directory.
std::string_view BaseName(std::string_view path) {
  // The result is a view into path: "a/b.txt" gives "b.txt", a path ending in a slash gives an
  // empty name.
  const auto slash = path.find_last_of('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

bool IsMailMerge(std::string_view docName) {
  const std::string_view name = BaseName(docName);
  const std::string_view mail = MailMergeDocName;
  return platform::EqualIgnoringCase(name, mail);
}

// ScrollCol kept to the columns a line has, whatever a caller stored.
int Scroll() { return std::clamp(Ed().ScrollCol, 1, MaxLineLen - ViewCols + 1); }

// Recolours cells a … b (columns of the document) of a row where they are visible.
void HighlightColumns(int row, int firstCol, int lastCol, Attr attr) {
  const int scroll = Scroll();
  int a = firstCol - scroll + 1, b = lastCol - scroll + 1;
  // Both ends off the same side means nothing is visible. Without this return the clamping would
  // colour an edge column: columns 5 to 10 at scroll 21 become -15 and -10, and both would clamp
  // to 1.
  if ((a < 1 && b < 1) || (a > ViewCols && b > ViewCols)) return;
  a = std::clamp(a, 1, ViewCols);
  b = std::clamp(b, 1, ViewCols);
  if (a <= b) platform::AreaColour(a, row, b - a + 1, attr);
}

void DrawRuler() {
  const EditorState& ed = Ed();
  // Blanking the row first removes marks left from an earlier scroll position or margin.
  platform::ScreenPut(1, RulerRow, std::string(ViewCols, ' '), TextAttr());
  const Attr markAttr = MakeAttr(ui::Colours().FUSSBACK, ui::Colours().BACKBACK);
  auto mark = [&](int col, char c) {
    if (ed.ScrollCol <= col && col < ed.ScrollCol + ViewCols)
      platform::ScreenPut(col - ed.ScrollCol + 1, RulerRow, std::string(1, c), markAttr);
  };
  mark(ed.LeftMargin, '>');
  mark(ed.RightMargin, '<');
}

}  // namespace

// The status line, ruler and bottom line take three rows: a 25-row screen leaves 22 for text.
int TextRows() { return std::max(platform::ScreenRows() - 3, 0); }

// Paints in layers, each over the last: the text, the page shade, then the block colour, so a
// marked block stays visible on a shaded row. The row is written at full width, which erases what
// stood there.
void DrawTextRow(int row, int n, std::string_view text) {
  const EditorState& ed = Ed();
  text = text.substr(0, MaxLineLen);
  std::array<char, ViewCols> shown;
  shown.fill(' ');
  const auto scroll = static_cast<std::size_t>(Scroll() - 1);
  // Text that ends left of the window leaves the row blank; without the test the unsigned
  // subtraction below would wrap around.
  if (scroll < text.size()) {
    const std::size_t count = std::min<std::size_t>(ViewCols, text.size() - scroll);
    std::copy_n(text.begin() + static_cast<std::ptrdiff_t>(scroll), count, shown.begin());
  }
  // Only the copy for the screen gets the visible sign; the stored line keeps its marker.
  const auto marker = text.find(HardReturn);
  if (marker != std::string_view::npos && marker >= scroll && marker < scroll + ViewCols)
    shown[marker - scroll] = static_cast<char>(ShownHardReturn);
  platform::ScreenPut(1, row, std::string_view(shown.data(), shown.size()), TextAttr());

  if (ed.ShowPage && PageOfLine(ed.CurLine) != PageOfLine(ed.TopLine + row - FirstTextRow))
    platform::AreaColour(1, row, ViewCols, MakeAttr(ui::Colours().BACKFORE, ui::Colours().MSGWBACK));

  const LineStoreState& doc = Doc();
  if (doc.BlockBeginCol <= doc.BlockEndCol && doc.BlockBeginLine <= doc.BlockEndLine &&
      n >= doc.BlockBeginLine && n <= doc.BlockEndLine)
    HighlightColumns(row, doc.BlockBeginCol, doc.BlockEndCol, FootAttr());
}

void RedrawText() {
  const int top = Ed().TopLine;
  const int rows = TextRows();
  // Rows past the last line number are drawn blank, because LineText returns an empty text for
  // them.
  for (int r = 1; r <= rows; ++r) DrawTextRow(r + FirstTextRow - 1, top + r - 1, LineText(top + r - 1));
}

void RedrawLine(int n) {
  const int r = n - Ed().TopLine + 1;
  if (r >= 1 && r <= TextRows()) DrawTextRow(r + FirstTextRow - 1, n, LineText(n));
}

void ScrollDown() {
  // Only the window moves; CurLine stays as it is, so keeping the cursor in view is up to the
  // caller.
  Ed().TopLine = std::min(Ed().TopLine + 1, MaxLines);
  RedrawText();
}

void ScrollUp() {
  Ed().TopLine = std::max(Ed().TopLine - 1, 1);
  RedrawText();
}

int CentreTop(int n) {
  const int rows = platform::ScreenRows();
  int t = n - rows / 2;
  while (t + rows - 3 > MaxLines) --t;
  while (t < 1) ++t;
  return t;
}

void UpdateScrollCol() {
  EditorState& ed = Ed();
  const int col = std::clamp(ed.CurCol, 1, MaxLineLen);
  // Scrolls in whole steps: columns ViewCols + 1 to ViewCols + ScrollStep all give ScrollStep + 1,
  // and the next column gives 2 * ScrollStep + 1. Moves within one step therefore end at the
  // comparison below without a redraw.
  const int scroll = col <= ViewCols ? 1 : ((col - ViewCols - 1) / ScrollStep + 1) * ScrollStep + 1;
  if (scroll == ed.ScrollCol) return;
  ed.ScrollCol = scroll;
  RedrawText();
  DrawFrame();
}

// Overwrites its fields without clearing the row first, so the padded widths matter: they wipe the
// digits of a longer earlier number. The position text takes 36 columns, 2 to 37, and ends before
// FormCol.
void DrawStatus() {
  const EditorState& ed = Ed();
  StatusText position;
  position << (Doc().TextSaved ? " " : "*") << " Zeile ";
  position.Right(ed.CurLine, 4) << "  Spalte ";
  position.Right(ed.CurCol, 3) << "  Seite ";
  position.Right(PageOfLine(ed.CurLine), 4);
  platform::ScreenPut(PositionCol, StatusRow, position.View(), PullAttr());

  // Counts only memory above the reserve: 30480 free bytes show (30480 - 10000) / 1024 = 20 KB.
  // Division truncates toward zero, so a shortfall under 1 KB shows 0.
  const long freeKb = static_cast<long>((platform::HeapFree() - MemoryReserve) / 1024);
  StatusText memory;
  memory.Right(std::clamp<long>(freeKb, MemoryDigitsMin, MemoryDigitsMax), 3) << " KB";
  platform::ScreenPut(MemoryCol, StatusRow, memory.View(), PullAttr());
  // StoreLine measures the largest free block too, so the sign can appear while the total still
  // looks sufficient. It lands on the blank between figure and "KB", and the next memory text
  // erases it.
  if (platform::HeapLargestFree() < MemoryReserve)
    platform::ScreenPut(MemoryShortCol, StatusRow, "!", PullAttr());
  const char ascii = static_cast<char>(ed.AsciiChar);
  platform::ScreenPut(AsciiCharCol, StatusRow, std::string_view(&ascii, 1), PullAttr());
}

void DrawFrame() {
  const EditorState& ed = Ed();
  if (IsMailMerge(ed.DocName)) {
    ui::HintShow(MailMergeHint);
    return;
  }
  // Clears the whole status line, including position and memory, which DrawStatus must then write
  // again. INSERT and UTF-8 are drawn below only when they apply, so this blanking is what removes
  // them after a change of mode.
  platform::ScreenPut(1, StatusRow, std::string(ViewCols, ' '), PullAttr());
  platform::ScreenPut(AsciiCharCol, StatusRow, std::string(1, static_cast<char>(ed.AsciiChar)), PullAttr());

  std::string bottom = BottomHints;
  bottom += BaseName(ed.DocName);
  // Pads a short name and cuts a long one, so the bottom line is exactly one row wide.
  bottom.resize(ViewCols, ' ');
  platform::ScreenPut(1, BottomRow(), bottom, FootAttr());

  if (!ed.OverwriteMode) platform::ScreenPut(InsertCol, StatusRow, "INSERT", PullAttr());
  if (ed.Form == TextForm::Linux) platform::ScreenPut(FormCol, StatusRow, "UTF-8", PullAttr());
  DrawRuler();
  if (!ui::Keyboard().ClockOn) platform::ScreenPut(DateCol, StatusRow, DateText(), DateAttr);
}

std::string DateText() {
  const platform::LocalTime now = platform::TheClock().Now();
  char buffer[16];
  // The remainders keep each part to two digits: 7 March 2024 becomes 07.03.24, eight characters
  // from DateCol on.
  std::snprintf(buffer, sizeof buffer, "%02d.%02d.%02d", now.day % 100, now.month % 100, now.year % 100);
  return buffer;
}

}  // namespace editor
