// The pop-up list menu.
#include "ui/popup_menu.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/keys.hpp"
#include "platform/run_time_error.hpp"
#include "platform/text_util.hpp"
#include "platform/window_kit.hpp"
#include "ui/console_notes.hpp"
#include "ui/keyboard.hpp"
#include "ui/line_input.hpp"

namespace ui {

namespace {

using platform::KeyCode;

constexpr std::uint8_t BarLeft = 0x10;    // ►
constexpr std::uint8_t BarRight = 0x11;   // ◄
constexpr int TopMostRow = 2;             // the menu bar's row stays visible
constexpr int ShadowCols = 2, ShadowRows = 1;

struct PopupColourSet {
  int frameFore = 0, frameBack = 7, selectedFore = 15, selectedBack = 0, hotFore = 4;
};

// One open menu: where it stands and what it covers.
struct OpenMenu {
  platform::SavedArea beneath;   // the cells under the frame and its shadow
};

struct PopupState {
  PopupColourSet colours;             // frame, bar and hot-letter colours
  bool shadow = false;                // menus cast a shadow
  int spacingThreshold = DefaultSpacingThreshold;
  std::vector<OpenMenu> open;         // the nesting, innermost last
};

// All menus share this one record. The depth of nesting is just the size of open, and the settings
// are read at the moment of drawing, so a changed colour shows at the next draw.
PopupState state;

// The menu's geometry for a corner and its items.
struct Layout {
  int left, top, right, bottom;
  int spacing;
  int width;   // the widest item
};

// Works out the frame from the widest item. Three items, the widest 10 long, at column 5 and row 3
// with threshold 5 give spacing 2, height 3 * 2 + 1 + 1 = 8, right 20 and bottom 11. The items
// then stand on rows 5, 7 and 9 with a blank row above and below. The 5 extra columns hold the
// frame, a blank and a bar mark on the left, and a bar mark and a blank on the right.
Layout Measure(int col, int row, const std::vector<std::string>& items, int threshold) {
  int widest = 0;
  for (const std::string& item : items) widest = std::max(widest, static_cast<int>(item.size()));
  int count = static_cast<int>(items.size());
  int spacing = count >= threshold ? 1 : 2;
  int height = count * spacing + 1 + (spacing == 2 ? 1 : 0);
  return Layout{col, row, col + widest + 5, row + height, spacing, widest};
}

// Leaves the note first, because the throw ends the normal flow; callers rely on it not returning.
[[noreturn]] void EndProgram(const char* note) {
  ui::NoteForConsole(note);
  throw platform::RunTimeError(platform::RunErrorUnhandled);
}

std::vector<std::string> SplitItems(std::string_view text) {
  // The closing end mark is required so that each find in the loop below succeeds, and the refusal
  // of empty text guarantees at least one item, which the clamp in PopupMenu needs.
  if (text.size() > PopupTextMax || text.empty() || text.back() != PopupItemEnd) EndProgram("#0!");
  std::vector<std::string> items;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find(PopupItemEnd, start);
    // An item over the limit is cut, and start still moves past its end mark, so the surplus is
    // dropped and does not become a further item. Two end marks in a row give an empty item.
    items.emplace_back(text.substr(start, std::min(end - start, PopupItemMax)));
    start = end + 1;
  }
  return items;
}

// The first capital from A to Z is the hot letter, so "save As" answers to A; 0 means the item has
// none.
char HotLetter(std::string_view item) {
  for (char c : item)
    if (c >= 'A' && c <= 'Z') return c;
  return 0;
}

platform::Attr FrameAttr() { return platform::MakeAttr(state.colours.frameFore, state.colours.frameBack); }

// With left 5 and right 20, "M,Titel" starts at 5 + (16 - 5) / 2 = 10, and "R,Titel" at 15, ending
// just before the corner. A comma in second place removes two characters whatever the first one
// is; an unknown letter leaves the title at the left.
void DrawTitle(const Layout& l, std::string_view title) {
  int col = l.left + 1;
  if (title.size() >= 2 && title[1] == ',') {
    char place = title[0];
    title.remove_prefix(2);
    int length = static_cast<int>(title.size());
    if (place == 'M') col = l.left + (l.right - l.left + 1 - length) / 2;
    if (place == 'R') col = l.right - length;
  }
  platform::ScreenPut(col, l.top, title, FrameAttr());
}

void DrawFrame(const Layout& l, std::uint8_t style, std::string_view title) {
  platform::FrameDraw(l.left, l.top, l.right, l.bottom, style, FrameAttr());
  DrawTitle(l, title);
}

void OpenAt(const Layout& l, std::string_view title) {
  OpenMenu menu;
  // The cells must be saved before anything is drawn over them. The shadow's cells are included
  // even with the shadow off, and the area is cut at the screen edge.
  menu.beneath = platform::AreaSave(l.left, l.top, std::min(l.right + ShadowCols, platform::ScreenCols),
                                    std::min(l.bottom + ShadowRows, platform::ScreenRows()));
  state.open.push_back(std::move(menu));
  for (int r = l.top + 1; r < l.bottom; ++r)
    platform::ScreenPut(l.left + 1, r, std::string(static_cast<std::size_t>(l.right - l.left - 1), ' '),
                        FrameAttr());
  DrawFrame(l, platform::FrameDoubleVertical, title);
  if (state.shadow) platform::ShadowDraw(l.left, l.top, l.right, l.bottom);
}

// Does nothing when no menu is open, so a surplus PopupClose has no effect.
void RestoreInnermost() {
  if (state.open.empty()) return;
  platform::AreaRestore(state.open.back().beneath);
  state.open.pop_back();
}

void DrawItems(const Layout& l, const std::vector<std::string>& items, int choice) {
  platform::Attr frame = FrameAttr();
  platform::Attr selected = platform::MakeAttr(state.colours.selectedFore, state.colours.selectedBack);
  platform::Attr hot = platform::MakeAttr(state.colours.hotFore, state.colours.frameBack);
  for (int i = 1; i <= static_cast<int>(items.size()); ++i) {
    std::string text = items[i - 1];
    // Padding to the widest item gives the bar the same length on every row.
    text.resize(static_cast<std::size_t>(l.width), ' ');
    int row = l.top + (l.spacing == 1 ? i : 2 * i);
    int col = l.left + 2;
    if (i == choice) {
      platform::ScreenPut(col, row, std::string(1, static_cast<char>(BarLeft)) + text +
                                        std::string(1, static_cast<char>(BarRight)), selected);
      continue;
    }
    // The blanks at both ends wipe the bar marks left from the previous draw.
    platform::ScreenPut(col, row, " " + text + " ", frame);
    char letter = HotLetter(text);
    if (letter != 0) platform::ScreenPut(col + 1 + static_cast<int>(text.find(letter)), row, std::string(1, letter), hot);
  }
}

// Shifts the open menu by one cell; false when it would leave the allowed area.
bool Shift(Layout& l, int dc, int dr) {
  Layout moved = l;
  moved.left += dc, moved.right += dc, moved.top += dr, moved.bottom += dr;
  // Only the frame has to stay on the screen; the shadow may run over the edge.
  if (moved.top < TopMostRow || moved.left < 1 || moved.right > platform::ScreenCols ||
      moved.bottom > platform::ScreenRows())
    return false;
  l = moved;
  return true;
}

}  // namespace

// Opens or reuses a menu, then draws and reads keys until an item is taken. The menu stays on the
// screen at return, and the caller removes it with PopupClose. A call with a nonzero choice saves
// nothing and draws no new frame, so it needs the same items, and the col and row that the last
// call left.
void PopupMenu(int& choice, int& col, int& row, std::string_view title, std::string_view items) {
  std::vector<std::string> list = SplitItems(items);
  int count = static_cast<int>(list.size());
  Layout l = Measure(col, row, list, state.spacingThreshold);
  if (choice == 0) {
    if (static_cast<int>(state.open.size()) >= MaxPopupNesting) EndProgram("MaxMenu!");
    OpenAt(l, title);
    choice = 1;
  }
  choice = std::clamp(choice, 1, count);
  for (;;) {
    DrawItems(l, list, choice);
    KeyCode key = platform::AsciiUpperKey(ReadKeyCode());
    // The first match wins: of two items with the same hot letter, the second can be reached with
    // the bar only.
    auto hot = std::find_if(list.begin(), list.end(), [&](const std::string& item) {
      char letter = HotLetter(item);
      return letter != 0 && static_cast<KeyCode>(letter) == key;
    });
    if (key >= 'A' && key <= 'Z' && hot != list.end()) {
      choice = static_cast<int>(hot - list.begin()) + 1;
      ui::SetLastExit(ui::ExitNormal);
      break;
    }
    int dc = 0, dr = 0;
    // Inside this switch, continue goes back to the drawing at the top of the loop, while break
    // goes on to the test of dc and dr, where zero for both means that the menu is finished.
    switch (key) {
      case platform::KeyEnter:
      case platform::KeyMouseLeftButton:
        ui::SetLastExit(ui::ExitNormal);
        break;
      case platform::KeyEsc:
      case platform::KeyMouseRightButton:
        choice = count;
        ui::SetLastExit(ui::ExitEsc);
        break;
      case platform::KeyEnd:
      case platform::KeyPgDn: choice = count; continue;
      case platform::KeyHome:
      case platform::KeyPgUp: choice = 1; continue;
      // The arrow keys wrap around at the ends; the mouse movements below stop there.
      case platform::KeyDown: choice = choice == count ? 1 : choice + 1; continue;
      case platform::KeyUp: choice = choice == 1 ? count : choice - 1; continue;
      case platform::KeyMouseDown: choice = std::min(choice + 1, count); continue;
      case platform::KeyMouseUp: choice = std::max(choice - 1, 1); continue;
      case '8': dr = -1; break;
      case '2': dr = 1; break;
      case '4': dc = -1; break;
      case '6': dc = 1; break;
      default: continue;
    }
    if (dc == 0 && dr == 0) break;
    Layout moved = l;
    if (!Shift(moved, dc, dr)) continue;
    // The old place must be restored before OpenAt saves the new one, or the saved cells would
    // contain the menu itself. One entry goes and one comes, so the nesting stays the same.
    RestoreInnermost();
    l = moved;
    col = l.left;
    row = l.top;
    OpenAt(l, title);
  }
  // A hot letter or Esc changes choice after the last draw, so the bar is drawn once more; the
  // single frame marks a menu that no longer takes keys.
  DrawItems(l, list, choice);
  DrawFrame(l, platform::FrameSingle, title);
}

void PopupClose() { RestoreInnermost(); }

void PopupColours(int frameFore, int frameBack, int selectedFore, int selectedBack, int hotFore) {
  if (platform::IsMonochrome()) return;
  state.colours = PopupColourSet{frameFore, frameBack, selectedFore, selectedBack, hotFore};
}

void PopupShadow(bool on) { state.shadow = on; }

void SetPopupSpacingThreshold(int items) { state.spacingThreshold = items; }

// Saved areas are dropped without being put back, so menus still on the screen stay there.
void PopupInit() { state = PopupState{}; }

int PopupNesting() { return static_cast<int>(state.open.size()); }

}  // namespace ui
