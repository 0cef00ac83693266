// The window kit: drawing on the virtual screen, a stack of at most 30 windows that restore
// what they cover, whole-screen save slots, the cursor and the beep. Coordinates are 1-based.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/run_time_error.hpp"
#include "platform/screen.hpp"

namespace platform {

constexpr int MaxWindowDepth = 30;
constexpr int ScreenSlots = 10;   // ScreenSave slots 1 … 10

// Frame styles; any other value is the frame character itself.
enum FrameStyleCode : std::uint8_t {
  FrameNone = 0,
  FrameSingle = 1,
  FrameDouble = 2,
  FrameDoubleVertical = 3,     // double vertical, single horizontal lines
  FrameDoubleHorizontal = 4,   // single vertical, double horizontal lines
  FrameDoubleOverSingle = 5,   // drawn as double; the window below shows a single frame meanwhile
};

// The text window: where WindowPut writes and what the innermost window's inside is.
struct TextWindow {
  int left = 1, top = 1, right = ScreenCols, bottom = StandardScreenRows;
};

// What WindowOpen draws. Title rules: "M/…" centred, "R/…" ending two columns left of Right,
// anything else from column Left + 1.
struct WindowSpec {
  int left = 1, top = 1, right = ScreenCols, bottom = StandardScreenRows;   // corners including the frame
  int fore = 7, back = 0;
  std::uint8_t frameStyle = FrameSingle;
  std::string title;                                         // code page 437
  bool clearInside = true;   // false: only frame, and recolour when fore and back are both non-zero
  bool shadow = false;       // two columns right and one row below
};

// Absolute positions; text is code page 437. Writes outside the screen are clipped.
void ScreenPut(int col, int row, std::string_view text, Attr attr);
void ScreenPutChars(int col, int row, std::string_view text);   // keeps the attributes on screen
// Relative to the current text window (column 1, row 1 is its top left inside cell).
void WindowPut(int col, int row, std::string_view text, Attr attr);
void WindowPutChars(int col, int row, std::string_view text);

// Pushes a window: saves the cells beneath it and its shadow, the cursor position and shape and
// the text window, then draws it (WindowDraw). A 31st window, or a save area the heap budget cannot
// hold, stops the program: throws RunTimeError(RunErrorOutOfMemory). Returns true.
bool WindowOpen(const WindowSpec& shape);
// The same, shown as a filled box growing from the centre.
bool WindowOpenExploding(const WindowSpec& shape);
// Pops the innermost window and restores the cells, cursor position and shape and the text window
// beneath it. Nothing happens when no window is open.
void WindowClose();
int WindowDepth();
// The innermost window as it was opened (style 5 kept), or nullptr.
const WindowSpec* TopWindow();
// Draws a window in place without saving or pushing anything: shadow, frame, inside, title; the
// inside becomes the text window. Style 5 is drawn as double.
void WindowDraw(const WindowSpec& shape);
// When the innermost window has style 5, its frame is redrawn single-line (until a window opened
// over it closes again); true when that happened.
bool TopWindowFrameSingle();
// Opens a window and closes it again when it goes out of scope, on every path.
class ScopedWindow {
 public:
  explicit ScopedWindow(const WindowSpec& shape, bool exploding = false) {
    if (exploding) WindowOpenExploding(shape);
    else WindowOpen(shape);
  }
  ~ScopedWindow() { WindowClose(); }
  ScopedWindow(const ScopedWindow&) = delete;
  ScopedWindow& operator=(const ScopedWindow&) = delete;
};
TextWindow CurrentTextWindow();
void SetTextWindow(const TextWindow& window);
// Back to the start: no windows (their save areas go back to the heap budget), empty screen slots,
// the whole screen as text window.
void ResetWindowKit();

// A rectangle of cells saved and put back.
struct SavedArea {
  int left = 1, top = 1, right = 0, bottom = 0;
  std::vector<Cell> cells;
};
SavedArea AreaSave(int left, int top, int right, int bottom);
void AreaRestore(const SavedArea& area);

// The frame of a rectangle (style 0 blanks the border cells) and its title on the top row.
void FrameDraw(int left, int top, int right, int bottom, std::uint8_t style, Attr attr,
               std::string_view title = {});
// Darkens the cells two columns right of and one row below the rectangle; characters stay.
void ShadowDraw(int left, int top, int right, int bottom);
constexpr Attr ShadowAttr = MakeAttr(8, 0);   // dark grey on black
void AreaColour(int col, int row, int count, Attr attr);   // recolours a run of cells

// Whole-screen slots 1 … 10; restore effects 1 … 4 are short animations (0: at once).
void ScreenSave(int slot);
void ScreenRestore(int slot, int effect = 0);
void ScreenDrop(int slot);

void CursorHide();
void CursorShow();
void CursorBlock();
void CursorGoto(int col, int row);   // absolute
CursorShape GetCursorShape();

void WarnBeep();
// Waits up to ms milliseconds for an animation step or a pause; returns at once while a key is
// waiting, so scripted input never waits.
void PauseUnlessKey(int ms);

// Vga on a terminal with colours, Monochrome without (or without a backend: the screen's setting).
Adapter GetAdapter();
bool IsMonochrome();
// 25, or (any other value) 50 when the terminal has at least 50 rows, else 43 when it has at least
// 43; false when nothing changes because the terminal is too small. The text window becomes the
// whole screen; new rows are blank.
bool SetScreenRows(int rows);
void SetBrightBackgrounds(bool on);

}  // namespace platform
