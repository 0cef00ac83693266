// The colour chooser. Three items (foreground, background, end); Left and Right change the colour
// of the current item, and the sample right of the window shows the pair at once.
#include "ui/colour_chooser.hpp"

#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/codepage.hpp"
#include "platform/keys.hpp"
#include "platform/window_kit.hpp"
#include "ui/keyboard.hpp"
#include "ui/toolkit.hpp"

namespace ui {

namespace {

using platform::Attr;
using platform::KeyCode;
using platform::MakeAttr;

// At the limits the window ends at column 26 + 30 = 56 and row 17 + 8 = 25, and the sample beside
// it at column 26 + 52 = 78.
constexpr int MaxCol = 26, MaxRow = 17;
constexpr int ChooserWidth = 30, ChooserHeight = 8;   // the window spans (x, y) to (x + 30, y + 8)
// The sample box starts at offset 34 and is 19 characters wide, so its last column is 34 + 18 =
// 52. A wider sample needs a larger value here, or its right edge stays on the screen after
// closing.
constexpr int KeptWidth = 52;                         // the screen kept for closing reaches x + 52
constexpr int LabelOffset = 2;
constexpr int ColourRowOffset = 13;                   // first of the sixteen colours
constexpr int SampleOffset = 34;
constexpr int Colours16 = 16;
constexpr std::uint8_t Square = 254;                  // ■
constexpr char ArrowDown = 25;
constexpr char TriangleLeft = 17, TriangleRight = 16;
constexpr int GreyOnDarkGrey = 8;                     // background whose square is drawn in grey

// Numbered from 1 because the value is also the index into Labels and the factor in LabelRow; 0 is
// left to mean no item.
enum Item : int { ItemFore = 1, ItemBack = 2, ItemEnd = 3 };

const char* const Labels[] = {"", "Vordergrund", "Hintergrund", "Ende & Farben sichern"};

// Items stand on rows Top + 2, + 4 and + 6. The rows between them are needed for the arrows at Top
// + 1 and Top + 3.
int LabelRow(const ColourChooser& c, int item) { return c.Top + 2 * item; }

void DrawLabel(const ColourChooser& c, int item, bool current) {
  const std::string label = Labels[item];
  const int row = LabelRow(c, item);
  if (current) {
    platform::ScreenPut(c.Left + LabelOffset, row, label, MakeAttr(c.SelectFore, c.SelectBack));
    return;
  }
  platform::ScreenPut(c.Left + LabelOffset, row, label, MakeAttr(c.LabelFore, c.LabelBack));
  // Overprints the first letter, which is also the item's key in ChooseColours (V, H, E). The
  // current item is drawn without it.
  platform::ScreenPut(c.Left + LabelOffset, row, label.substr(0, 1), MakeAttr(c.HotFore, c.HotBack));
}

// In the upper row colour k is the square itself. In the lower row k is the background around a
// square in the label's background colour, except for k = 8, where the square is drawn in colour
// 7.
void DrawColourRows(const ColourChooser& c) {
  const int col = c.Left + ColourRowOffset;
  const std::string square(1, static_cast<char>(Square));
  for (int k = 0; k < Colours16; ++k) {
    platform::ScreenPut(col + k, LabelRow(c, ItemFore), square, MakeAttr(k, c.LabelBack));
    const int fore = k == GreyOnDarkGrey ? 7 : c.LabelBack;
    platform::ScreenPut(col + k, LabelRow(c, ItemBack), square, MakeAttr(fore, k));
  }
}

// The arrows above the chosen colours and the sample box in them.
void DrawChoice(const ColourChooser& c, int fore, int back) {
  const int col = c.Left + ColourRowOffset;
  const Attr marker = MakeAttr(c.MarkerFore, c.MarkerBack);
  const std::string arrow(1, ArrowDown);
  // Blanking all sixteen cells removes the old arrow, so the previous choice need not be known.
  // With Left = 26 and fore = 14 the new arrow goes to column 26 + 13 + 14 = 53.
  platform::ScreenPut(col, c.Top + 1, std::string(Colours16, ' '), marker);
  platform::ScreenPut(col + fore, c.Top + 1, arrow, marker);
  platform::ScreenPut(col, c.Top + 3, std::string(Colours16, ' '), marker);
  platform::ScreenPut(col + back, c.Top + 3, arrow, marker);

  char fg[48], bg[48];
  // The width of 2 keeps both lines at 19 characters for 0 … 15, in line with the rules above and
  // below.
  std::snprintf(fg, sizeof fg, "\xB3 Vordergrund: %2d \xB3", fore);
  std::snprintf(bg, sizeof bg, "\xB3 Hintergrund: %2d \xB3", back);
  const std::string rule(17, '\xCD');
  const std::string rows[] = {"\xD5" + rule + "\xB8", fg, bg, "\xD4" + rule + "\xBE"};
  const Attr sample = MakeAttr(fore, back);
  for (int i = 0; i < 4; ++i) platform::ScreenPut(c.Left + SampleOffset, c.Top + 2 + i, rows[i], sample);
}

// A code counts as a cursor or mouse key only when it was not typed as a character.
KeyCode ReadCommandKey() {
  const KeyCode key = ReadKeyCode();
  // The 0 matches no case in ChooseColours, so such a character only beeps.
  return KeyTyped() && key >= platform::KeyMouseDown ? 0 : key;
}

// 16 is added first because % keeps a negative sign in C++: -1 becomes 15, and 16 becomes 0.
int Wrap16(int value) { return (value + Colours16) % Colours16; }

}  // namespace

ColourChooser::ColourChooser(int col, int row) {
  Init(col, row);
  SetFrame(platform::FrameDoubleHorizontal);
}

void ColourChooser::Init(int col, int row) {
  // Positions outside the range are moved, not refused: column 40 becomes 26.
  col = std::clamp(col == 0 ? 1 : col, 1, MaxCol);
  row = std::clamp(row == 0 ? 1 : row, 1, MaxRow);
  SetArea(col, row, col + ChooserWidth, row + ChooserHeight);
}

void ColourChooser::TakeMessageColours(int fore, int back) {
  auto set = [](std::uint8_t& f, std::uint8_t& b, int fv, int bv) {
    f = static_cast<std::uint8_t>(fv), b = static_cast<std::uint8_t>(bv);
  };
  if (platform::IsMonochrome()) {
    set(LabelFore, LabelBack, 7, 0);
    set(FrameFore, FrameBack, 7, 0);
    set(HotFore, HotBack, 15, 0);
    set(SelectFore, SelectBack, 0, 7);
    set(MarkerFore, MarkerBack, 7, 0);
  } else {
    set(LabelFore, LabelBack, fore, back);
    set(FrameFore, FrameBack, fore, back);
    set(HotFore, HotBack, fore, back);
    set(SelectFore, SelectBack, 15, 0);
    set(MarkerFore, MarkerBack, 0, back);
  }
  // Comes last, so that the window frame gets the pair set by whichever branch ran.
  SetColours(FrameFore, FrameBack);
}

// Works on the copies f and b and draws each change at once; fore and back are written only after
// the loop. Returns false after Esc or the right mouse button, with both as they came in.
bool ChooseColours(std::uint8_t& fore, std::uint8_t& back, std::string_view title, ColourChooser& chooser) {
  const std::uint8_t foreIn = fore, backIn = back;
  // Values above 15 would put the arrow outside the row of sixteen, so editing starts from 7 and 0
  // instead. Cancelling still returns the original: 200 starts as 7 but comes back as 200.
  int f = fore > 15 ? 7 : fore;
  int b = back > 15 ? 0 : back;
  chooser.Cancelled = false;
  int item = ItemFore;

  chooser.SetTitle("M/" + std::string(1, TriangleLeft) + std::string(title.substr(0, MaxChooserTitle)) +
                   std::string(1, TriangleRight));
  chooser.SetClear(true);
  platform::ScopedWindow frame(chooser.Shape());
  platform::WindowSpec kept;
  kept.left = chooser.Left, kept.top = chooser.Top;
  kept.right = chooser.Left + KeptWidth, kept.bottom = chooser.Top + ChooserHeight;
  kept.fore = 0, kept.back = 0, kept.frameStyle = platform::FrameNone, kept.clearInside = false;
  // Covers the chooser and the sample to its right, without frame or clearing, so the window just
  // opened stays visible. It is declared after frame and therefore closed before it; the order
  // matters because its area includes the open chooser.
  platform::ScopedWindow underSample(kept);

  for (int i = ItemFore; i <= ItemEnd; ++i) DrawLabel(chooser, i, false);
  DrawColourRows(chooser);
  DrawChoice(chooser, f, b);
  // No item is highlighted yet, so the first round has none to reset.
  int drawnCurrent = 0;
  bool done = false;
  while (!done) {
    // The old item is reset before the new one is highlighted; the other way round, an unchanged
    // item would lose its highlight.
    if (drawnCurrent != 0) DrawLabel(chooser, drawnCurrent, false);
    DrawLabel(chooser, item, true);
    drawnCurrent = item;
    const KeyCode key = ReadCommandKey();
    switch (key) {
      case 'V': case 'v': item = ItemFore; break;
      case 'H': case 'h': item = ItemBack; break;
      // E ends at once from whichever item is current, while V and H only move to theirs.
      case 'E': case 'e': done = true; break;
      case platform::KeyEnter:
      case platform::KeyMouseLeftButton:
        // Enter steps from foreground to background to the end item, and only there closes the
        // chooser.
        if (item == ItemEnd) done = true;
        else ++item;
        break;
      case platform::KeyEsc:
      case platform::KeyMouseRightButton:
        chooser.Cancelled = true;
        done = true;
        break;
      case platform::KeyDown:
      case platform::KeyMouseDown: item = item == ItemEnd ? ItemFore : item + 1; break;
      case platform::KeyUp:
      case platform::KeyMouseUp: item = item == ItemFore ? ItemEnd : item - 1; break;
      case platform::KeyLeft:
      case platform::KeyMouseLeft:
      case platform::KeyRight:
      case platform::KeyMouseRight: {
        // On the end item there is no colour to change, so the key only beeps and the choice is
        // redrawn as it was.
        const int step = key == platform::KeyLeft || key == platform::KeyMouseLeft ? -1 : 1;
        if (item == ItemFore) f = Wrap16(f + step);
        else if (item == ItemBack) b = Wrap16(b + step);
        else platform::WarnBeep();
        DrawChoice(chooser, f, b);
        break;
      }
      default: platform::WarnBeep(); break;
    }
  }
  fore = static_cast<std::uint8_t>(f);
  back = static_cast<std::uint8_t>(b);
  if (chooser.Cancelled) fore = foreIn, back = backIn;
  return !chooser.Cancelled;
}

ColourChooser& TheColourChooser() { return TheToolkit().colourChooser; }

}  // namespace ui
