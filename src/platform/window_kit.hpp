// The window kit: drawing on the virtual screen, a stack of at most 30 windows that restore
// what they cover, whole-screen save slots, the cursor and the beep. Coordinates are 1-based.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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
  int left = 1, top = 1, right = ScreenCols, bottom = 25;
};

// What WindowOpen draws. Title rules: "M/…" centred, "R/…" ending two columns left of Right,
// anything else from column Left + 1.
struct WindowSpec {
  int left = 1, top = 1, right = ScreenCols, bottom = 25;   // corners including the frame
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

// Pushes a window; false when 30 are open already (nothing drawn).
bool WindowOpen(const WindowSpec& spec);
// The same, shown as a filled box growing from the centre.
bool WindowOpenExploding(const WindowSpec& spec);
// Pops the innermost window and restores the cells, cursor position and shape beneath it.
void WindowClose();
int WindowDepth();
TextWindow CurrentTextWindow();
void SetTextWindow(const TextWindow& window);

// A rectangle of cells saved and put back.
struct SavedArea {
  int left = 1, top = 1, right = 0, bottom = 0;
  std::vector<Cell> cells;
};
SavedArea AreaSave(int left, int top, int right, int bottom);
void AreaRestore(const SavedArea& area);

void FrameDraw(int left, int top, int right, int bottom, std::uint8_t style, Attr attr,
               std::string_view title = {});
void ShadowDraw(int left, int top, int right, int bottom);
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

Adapter GetAdapter();
bool IsMonochrome();
// Switches between 25 and 43/50 rows; false (nothing changes) when the terminal is too small.
bool SetScreenRows(int rows);
void SetBrightBackgrounds(bool on);

}  // namespace platform
