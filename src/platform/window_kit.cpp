// The window kit: a stack of at most 30 windows over the virtual screen, each holding the cells it
// covers, so closing windows in reverse order leaves the screen exactly as it was.
#include "platform/window_kit.hpp"

#include <algorithm>
#include <array>
#include <optional>

#include "platform/backend.hpp"
#include "platform/heap_budget.hpp"

namespace platform {

namespace {

// Frame characters of one style (code page 437).
struct FrameChars {
  std::uint8_t topLeft, topRight, bottomLeft, bottomRight, horizontal, vertical;
};

constexpr FrameChars SingleFrame{0xDA, 0xBF, 0xC0, 0xD9, 0xC4, 0xB3};
constexpr FrameChars DoubleFrame{0xC9, 0xBB, 0xC8, 0xBC, 0xCD, 0xBA};
constexpr FrameChars DoubleVerticalFrame{0xD6, 0xB7, 0xD3, 0xBD, 0xC4, 0xBA};
constexpr FrameChars DoubleHorizontalFrame{0xD5, 0xB8, 0xD4, 0xBE, 0xCD, 0xB3};

constexpr int ShadowCols = 2;            // the shadow lies two columns right …
constexpr int ShadowRows = 1;            // … and one row below the window
constexpr int BytesPerSavedCell = 2;     // character and attribute, as the heap budget counts them
// Two growing boxes, 3 ms apart: the window stands within ~6 ms of being asked for, and the
// growth costs the terminal little more than the window itself.
constexpr int ExplodeSteps = 3;
constexpr int ExplodeStepMs = 3;
constexpr int RestoreEffectMs = 8;       // per animation step of a screen restore effect

FrameChars CharsOf(std::uint8_t style) {
  switch (style) {
    case FrameSingle: return SingleFrame;
    case FrameDouble:
    case FrameDoubleOverSingle: return DoubleFrame;
    case FrameDoubleVertical: return DoubleVerticalFrame;
    case FrameDoubleHorizontal: return DoubleHorizontalFrame;
    default: return {style, style, style, style, style, style};
  }
}

// One open window.
struct KitWindow {
  WindowSpec shape;                   // as opened (style 5 kept, so a style-5 window above sees it)
  SavedArea under;                   // cells beneath the window and its shadow
  std::int64_t heapBytes = 0;        // taken from the heap budget for `under`
  int cursorCol = 1, cursorRow = 1;  // cursor before the window opened
  CursorShape cursorShape = CursorShape::Normal;
  TextWindow textWindow;             // text window before the window opened
  bool frameSingled = false;         // a style-5 window above turned this frame single
};

// A whole screen kept in a slot.
struct ScreenSlot {
  int rows = StandardScreenRows;
  std::array<std::array<Cell, ScreenCols>, MaxScreenRows> cells{};
};

struct KitState {
  std::vector<KitWindow> stack;                              // open windows, innermost last
  TextWindow text{1, 1, ScreenCols, StandardScreenRows};     // where WindowPut writes
  std::array<std::optional<ScreenSlot>, ScreenSlots> slots;  // ScreenSave slots 1 … 10
};

KitState kit;

// A frame of an animation; none while keys are waiting, since the animation does not wait then
// either and the screen at its end is painted by the key reader.
void Present() {
  if (HasBackend() && !TheBackend().KeyWaiting()) TheBackend().Present(TheScreen());
}

// Maps the frame characters on the border of a rectangle from one frame to another.
void ConvertBorder(const WindowSpec& w, const FrameChars& from, const FrameChars& to) {
  auto convert = [&](int col, int row) {
    Cell c = GetCell(col, row);
    const std::uint8_t pairs[6][2] = {{from.topLeft, to.topLeft},       {from.topRight, to.topRight},
                                      {from.bottomLeft, to.bottomLeft}, {from.bottomRight, to.bottomRight},
                                      {from.horizontal, to.horizontal}, {from.vertical, to.vertical}};
    for (const auto& p : pairs) {
      if (c.ch == p[0]) {
        c.ch = p[1];
        SetCell(col, row, c);
        return;
      }
    }
  };
  for (int col = w.left; col <= w.right; ++col) {
    convert(col, w.top);
    convert(col, w.bottom);
  }
  for (int row = w.top + 1; row < w.bottom; ++row) {
    convert(w.left, row);
    convert(w.right, row);
  }
}

// Title position: "M/" centred, "R/" ending two columns left of Right, else from Left + 1.
void DrawTitle(int left, int right, int top, std::string_view title, Attr attr) {
  if (title.empty()) return;
  int col = left + 1;
  if (title.size() >= 2 && title[1] == '/' && (title[0] == 'M' || title[0] == 'm')) {
    title.remove_prefix(2);
    col = left + (right - left + 1 - static_cast<int>(title.size())) / 2;
  } else if (title.size() >= 2 && title[1] == '/' && (title[0] == 'R' || title[0] == 'r')) {
    title.remove_prefix(2);
    col = right - 1 - static_cast<int>(title.size());
  }
  for (std::size_t i = 0; i < title.size(); ++i) {
    int c = col + static_cast<int>(i);
    if (c >= left && c <= right) SetCell(c, top, Cell{static_cast<std::uint8_t>(title[i]), attr});
  }
}

void FillRect(int left, int top, int right, int bottom, Attr attr) {
  for (int row = top; row <= bottom; ++row)
    for (int col = left; col <= right; ++col) SetCell(col, row, Cell{' ', attr});
}

void RecolourRect(int left, int top, int right, int bottom, Attr attr) {
  for (int row = top; row <= bottom; ++row) AreaColour(left, row, right - left + 1, attr);
}

// The rectangle a window covers, its shadow included.
SavedArea CoveredArea(const WindowSpec& shape) {
  int right = shape.right + (shape.shadow ? ShadowCols : 0);
  int bottom = shape.bottom + (shape.shadow ? ShadowRows : 0);
  return SavedArea{shape.left, shape.top, right, bottom, {}};
}

// Checks depth and memory, saves what the window will cover and pushes it (nothing drawn yet).
KitWindow& Push(const WindowSpec& shape) {
  if (static_cast<int>(kit.stack.size()) >= MaxWindowDepth) throw RunTimeError(RunErrorOutOfMemory);
  SavedArea area = CoveredArea(shape);
  std::int64_t cells = std::max(0, area.right - area.left + 1) * std::int64_t{std::max(0, area.bottom - area.top + 1)};
  std::int64_t bytes = cells * BytesPerSavedCell;
  if (!HeapTake(bytes)) throw RunTimeError(RunErrorOutOfMemory);
  if (shape.frameStyle == FrameDoubleOverSingle) TopWindowFrameSingle();
  const ScreenState& s = TheScreen();
  KitWindow w;
  w.shape = shape;
  w.under = AreaSave(area.left, area.top, area.right, area.bottom);
  w.heapBytes = bytes;
  w.cursorCol = s.cursorCol;
  w.cursorRow = s.cursorRow;
  w.cursorShape = s.cursorShape;
  w.textWindow = kit.text;
  kit.stack.push_back(std::move(w));
  return kit.stack.back();
}

void Explode(const WindowSpec& shape) {
  if (!HasBackend()) return;
  Attr attr = MakeAttr(shape.fore, shape.back);
  int midCol = (shape.left + shape.right) / 2, midRow = (shape.top + shape.bottom) / 2;
  int halfW = (shape.right - shape.left) / 2, halfH = (shape.bottom - shape.top) / 2;
  for (int step = 1; step < ExplodeSteps; ++step) {
    int dx = halfW * step / ExplodeSteps, dy = halfH * step / ExplodeSteps;
    int l = midCol - dx, r = std::max(midCol + dx, l + 1), t = midRow - dy, b = std::max(midRow + dy, t + 1);
    FillRect(l, t, r, b, attr);
    FrameDraw(l, t, r, b, shape.frameStyle == FrameNone ? std::uint8_t{FrameSingle} : shape.frameStyle, attr);
    Present();
    PauseUnlessKey(ExplodeStepMs);
  }
}

bool Open(const WindowSpec& shape, bool exploding) {
  Push(shape);
  if (exploding) Explode(shape);
  WindowDraw(shape);
  CursorGoto(shape.left + 1, shape.top + 1);
  return true;
}

// Restore effects: the order in which rows or columns of the saved screen come back.
void RestoreRows(const ScreenSlot& slot, int row) {
  for (int col = 1; col <= ScreenCols; ++col) SetCell(col, row, slot.cells[row - 1][col - 1]);
}
void RestoreCol(const ScreenSlot& slot, int col, int rows) {
  for (int row = 1; row <= rows; ++row) SetCell(col, row, slot.cells[row - 1][col - 1]);
}

void AnimateRestore(const ScreenSlot& slot, int effect) {
  int rows = TheScreen().rows;
  const int stepsPerFrame = 4;
  int done = 0;
  auto frame = [&] {
    if (++done % stepsPerFrame == 0) {
      Present();
      PauseUnlessKey(RestoreEffectMs);
    }
  };
  switch (effect) {
    case 1:   // top down
      for (int row = 1; row <= rows; ++row, frame()) RestoreRows(slot, row);
      break;
    case 2:   // bottom up
      for (int row = rows; row >= 1; --row, frame()) RestoreRows(slot, row);
      break;
    case 3:   // left to right
      for (int col = 1; col <= ScreenCols; col += 2, frame()) {
        RestoreCol(slot, col, rows);
        RestoreCol(slot, col + 1, rows);
      }
      break;
    default:  // from the middle row outwards
      for (int d = 0; d <= rows / 2 + 1; ++d, frame()) {
        int mid = (rows + 1) / 2;
        if (mid - d >= 1) RestoreRows(slot, mid - d);
        if (mid + d <= rows) RestoreRows(slot, mid + d);
      }
      break;
  }
}

}  // namespace

namespace {
// The cells of row from column col on that lie on the screen, with the first index into text
// they take; empty when the row or the whole run is off the screen.
struct RowRun {
  Cell* cells = nullptr;
  std::size_t skip = 0;    // characters of the text left of column 1
  std::size_t count = 0;   // cells to write
};

RowRun RunOnRow(int col, int row, std::size_t length) {
  ScreenState& s = TheScreen();
  if (row < 1 || row > s.rows || length == 0) return {};
  const std::int64_t first = std::max<std::int64_t>(col, 1);
  const std::int64_t last = std::min<std::int64_t>(col + static_cast<std::int64_t>(length) - 1, ScreenCols);
  if (first > last) return {};
  return {&s.cells[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(first - 1)],
          static_cast<std::size_t>(first - col), static_cast<std::size_t>(last - first + 1)};
}
}  // namespace

void ScreenPut(int col, int row, std::string_view text, Attr attr) {
  const RowRun run = RunOnRow(col, row, text.size());
  for (std::size_t i = 0; i < run.count; ++i) run.cells[i] = Cell{static_cast<std::uint8_t>(text[run.skip + i]), attr};
}

void ScreenPutChars(int col, int row, std::string_view text) {
  const RowRun run = RunOnRow(col, row, text.size());
  for (std::size_t i = 0; i < run.count; ++i) run.cells[i].ch = static_cast<std::uint8_t>(text[run.skip + i]);
}

namespace {
// Clips a text written at window position (col, row) to the text window; empty when outside.
std::string_view ClipToWindow(int& col, int row, std::string_view text) {
  const TextWindow& w = kit.text;
  int absRow = w.top + row - 1;
  if (row < 1 || absRow > w.bottom) return {};
  int width = w.right - w.left + 1;
  if (col < 1) {
    std::size_t skip = static_cast<std::size_t>(1 - col);
    text = skip >= text.size() ? std::string_view{} : text.substr(skip);
    col = 1;
  }
  if (col > width) return {};
  return text.substr(0, static_cast<std::size_t>(width - col + 1));
}
}  // namespace

void WindowPut(int col, int row, std::string_view text, Attr attr) {
  text = ClipToWindow(col, row, text);
  ScreenPut(kit.text.left + col - 1, kit.text.top + row - 1, text, attr);
}

void WindowPutChars(int col, int row, std::string_view text) {
  text = ClipToWindow(col, row, text);
  ScreenPutChars(kit.text.left + col - 1, kit.text.top + row - 1, text);
}

bool WindowOpen(const WindowSpec& shape) { return Open(shape, false); }
bool WindowOpenExploding(const WindowSpec& shape) { return Open(shape, true); }

void WindowClose() {
  if (kit.stack.empty()) return;
  KitWindow w = std::move(kit.stack.back());
  kit.stack.pop_back();
  AreaRestore(w.under);
  HeapGive(w.heapBytes);
  ScreenState& s = TheScreen();
  s.cursorCol = w.cursorCol;
  s.cursorRow = w.cursorRow;
  s.cursorShape = w.cursorShape;
  kit.text = w.textWindow;
  if (!kit.stack.empty() && kit.stack.back().frameSingled && w.shape.frameStyle == FrameDoubleOverSingle) {
    ConvertBorder(kit.stack.back().shape, SingleFrame, DoubleFrame);
    kit.stack.back().frameSingled = false;
  }
}

int WindowDepth() { return static_cast<int>(kit.stack.size()); }

const WindowSpec* TopWindow() { return kit.stack.empty() ? nullptr : &kit.stack.back().shape; }

void WindowDraw(const WindowSpec& shape) {
  Attr attr = MakeAttr(shape.fore, shape.back);
  if (shape.shadow) ShadowDraw(shape.left, shape.top, shape.right, shape.bottom);
  if (shape.clearInside) {
    FillRect(shape.left, shape.top, shape.right, shape.bottom, attr);
  } else if (shape.fore != 0 && shape.back != 0) {
    RecolourRect(shape.left, shape.top, shape.right, shape.bottom, attr);
  }
  if (shape.frameStyle != FrameNone) FrameDraw(shape.left, shape.top, shape.right, shape.bottom, shape.frameStyle, attr);
  DrawTitle(shape.left, shape.right, shape.top, shape.title, attr);
  kit.text = TextWindow{shape.left + 1, shape.top + 1, shape.right - 1, shape.bottom - 1};
}

bool TopWindowFrameSingle() {
  if (kit.stack.empty()) return false;
  KitWindow& top = kit.stack.back();
  if (top.shape.frameStyle != FrameDoubleOverSingle) return false;
  ConvertBorder(top.shape, DoubleFrame, SingleFrame);
  top.frameSingled = true;
  return true;
}

TextWindow CurrentTextWindow() { return kit.text; }
void SetTextWindow(const TextWindow& window) { kit.text = window; }

void ResetWindowKit() {
  for (const KitWindow& w : kit.stack) HeapGive(w.heapBytes);
  kit.stack.clear();
  for (auto& slot : kit.slots) slot.reset();
  kit.text = TextWindow{1, 1, ScreenCols, ScreenRows()};
}

SavedArea AreaSave(int left, int top, int right, int bottom) {
  SavedArea area{left, top, right, bottom, {}};
  if (right < left || bottom < top) return area;
  area.cells.reserve(static_cast<std::size_t>(right - left + 1) * static_cast<std::size_t>(bottom - top + 1));
  for (int row = top; row <= bottom; ++row)
    for (int col = left; col <= right; ++col) area.cells.push_back(GetCell(col, row));
  return area;
}

void AreaRestore(const SavedArea& area) {
  std::size_t i = 0;
  for (int row = area.top; row <= area.bottom; ++row)
    for (int col = area.left; col <= area.right && i < area.cells.size(); ++col) SetCell(col, row, area.cells[i++]);
}

void FrameDraw(int left, int top, int right, int bottom, std::uint8_t style, Attr attr, std::string_view title) {
  if (right < left || bottom < top) return;
  FrameChars f = style == FrameNone ? FrameChars{' ', ' ', ' ', ' ', ' ', ' '} : CharsOf(style);
  for (int col = left + 1; col < right; ++col) {
    SetCell(col, top, Cell{f.horizontal, attr});
    SetCell(col, bottom, Cell{f.horizontal, attr});
  }
  for (int row = top + 1; row < bottom; ++row) {
    SetCell(left, row, Cell{f.vertical, attr});
    SetCell(right, row, Cell{f.vertical, attr});
  }
  SetCell(left, top, Cell{f.topLeft, attr});
  SetCell(right, top, Cell{f.topRight, attr});
  SetCell(left, bottom, Cell{f.bottomLeft, attr});
  SetCell(right, bottom, Cell{f.bottomRight, attr});
  DrawTitle(left, right, top, title, attr);
}

void ShadowDraw(int left, int top, int right, int bottom) {
  auto darken = [](int col, int row) {
    Cell c = GetCell(col, row);
    c.attr = ShadowAttr;
    SetCell(col, row, c);
  };
  for (int row = top + ShadowRows; row <= bottom + ShadowRows; ++row)
    for (int col = right + 1; col <= right + ShadowCols; ++col) darken(col, row);
  for (int col = left + ShadowCols; col <= right; ++col) darken(col, bottom + ShadowRows);
}

void AreaColour(int col, int row, int count, Attr attr) {
  const RowRun run = RunOnRow(col, row, static_cast<std::size_t>(std::max(count, 0)));
  for (std::size_t i = 0; i < run.count; ++i) run.cells[i].attr = attr;
}

void ScreenSave(int slot) {
  if (slot < 1 || slot > ScreenSlots) return;
  const ScreenState& s = TheScreen();
  ScreenSlot saved;
  saved.rows = s.rows;
  saved.cells = s.cells;
  kit.slots[slot - 1] = saved;
}

void ScreenRestore(int slot, int effect) {
  if (slot < 1 || slot > ScreenSlots || !kit.slots[slot - 1]) return;
  const ScreenSlot& saved = *kit.slots[slot - 1];
  if (effect >= 1 && effect <= 4 && HasBackend()) AnimateRestore(saved, effect);
  TheScreen().cells = saved.cells;
}

void ScreenDrop(int slot) {
  if (slot >= 1 && slot <= ScreenSlots) kit.slots[slot - 1].reset();
}

void CursorHide() { TheScreen().cursorShape = CursorShape::Hidden; }
void CursorShow() { TheScreen().cursorShape = CursorShape::Normal; }
void CursorBlock() { TheScreen().cursorShape = CursorShape::Block; }

void CursorGoto(int col, int row) {
  ScreenState& s = TheScreen();
  s.cursorCol = std::clamp(col, 1, ScreenCols);
  s.cursorRow = std::clamp(row, 1, s.rows);
}

CursorShape GetCursorShape() { return TheScreen().cursorShape; }

void WarnBeep() {
  if (HasBackend()) TheBackend().Beep();
}

void PauseUnlessKey(int ms) {
  if (HasBackend()) TheBackend().Pause(ms);
}

Adapter GetAdapter() {
  ScreenState& s = TheScreen();
  if (HasBackend()) s.adapter = TheBackend().HasColours() ? Adapter::Vga : Adapter::Monochrome;
  return s.adapter;
}

bool IsMonochrome() { return GetAdapter() == Adapter::Monochrome; }

bool SetScreenRows(int rows) {
  int target = StandardScreenRows;
  if (rows != StandardScreenRows) {
    int available = HasBackend() ? TheBackend().Size().rows : StandardScreenRows;
    if (available >= MaxScreenRows) target = MaxScreenRows;
    else if (available >= EgaScreenRows) target = EgaScreenRows;
    else return false;
  }
  ScreenState& s = TheScreen();
  for (int row = s.rows + 1; row <= target; ++row) s.cells[row - 1].fill(Cell{});
  s.rows = target;
  s.cursorRow = std::min(s.cursorRow, target);
  kit.text = TextWindow{1, 1, ScreenCols, target};
  if (HasBackend()) TheBackend().Invalidate();
  return true;
}

void SetBrightBackgrounds(bool on) { TheScreen().brightBackgrounds = on; }

}  // namespace platform
