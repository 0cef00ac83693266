// Pull-down menu mechanics. All drawing goes through ScreenPut and the window stack; the open
// drop-down box is one window pushed by OpenDropDown and popped by CloseDropDown.
#include "ui/menu.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/screen.hpp"
#include "platform/terminal_backend.hpp"
#include "platform/text_util.hpp"
#include "platform/window_kit.hpp"
#include "ui/keyboard.hpp"

namespace ui {

namespace {

using platform::KeyCode;
using platform::MakeAttr;

constexpr std::uint8_t CharPointRight = 16;   // ► before the highlighted item
constexpr std::uint8_t CharPointLeft = 17;    // ◄ after it
constexpr std::uint8_t CharBarSeparator = 179;
constexpr int BarSeparatorColumn = 72;
constexpr int ScreenRight = platform::ScreenCols;
constexpr int DefaultMouseSensitivity = 7;

// One state serves the drawing functions, the key handlers and the public calls, so the hooks act
// on the very menu that RunMenu is working on.
MenuState TheMenu;

// A typed character above 127 shares its code with a mouse move or an Alt key; in the menu it
// is no command, so it arrives as 0, which nothing acts on.
KeyCode ReadMenuKey() {
  const KeyCode key = ReadKeyCode();
  if (KeyTyped() && key > 127) return 0;
  return platform::AsciiUpperKey(key);
}

// MenuNo picks the entry at the moment of the call: after MenuNo changes, the same call yields
// another menu.
MenuDef& Current() { return TheMenu.MenuSet[TheMenu.MenuNo]; }

// DropMode alone does not prove that a box is on the screen: it stays set after CloseDropDown and
// is also set for a menu without items.
bool BoxOpen() { return TheMenu.DropMode && !TheMenu.DropClosed; }

int TitleLength(int m) { return static_cast<int>(TheMenu.MenuSet[m].title.size()); }

// Sum over the menus before m of (title length + gap).
int TitlesBefore(int m) {
  // Passing MenuCount + 1 measures all titles; with titles of 6 and 6 characters and a gap of 2, m
  // = 3 gives 16.
  int sum = 0;
  for (int i = 1; i < m; ++i) sum += TitleLength(i) + TheMenu.TitleGap;
  return sum;
}

// From the second menu on, the box starts three columns left of its title. With BarLeft 1, gap 2
// and a first title of 6 characters, title 2 is at column 12 and its box at 9. The first box
// starts at column 2, where the general formula would give 1.
int DropLeft(int m) {
  if (m == 1) return TheMenu.BarLeft + 1;
  return TheMenu.BarLeft - 2 + TheMenu.TitleGap + TitlesBefore(m);
}

void PutText(int col, int row, std::string_view text, int fore, int back) {
  platform::ScreenPut(col, row, text, MakeAttr(fore, back));
}

// Overwrites one character on the normal background, so it suits only text that was just drawn
// without highlight.
void PutHotLetter(int col, int row, std::string_view text) {
  const char hot = HotLetter(text);
  if (hot == 0) return;
  const auto pos = text.find(hot);
  const auto& c = TheMenu.Colours;
  PutText(col + static_cast<int>(pos), row, std::string_view(&text[pos], 1), c.hotFore, c.normalBack);
}

// Finishes the menu being built: count, width, and the items filled to the widest.
void FinishMenu(MenuState& state, int m, int count, int widest) {
  // At the first title no menu has been begun, so there is nothing to finish.
  if (m == 0) return;
  MenuDef& def = state.MenuSet[m];
  def.itemCount = count;
  def.widest = widest;
  if (state.PlainItems) return;
  // Equal lengths make the highlight span the box and put the right pointer in one column: beside
  // "Save as", "Open" gets three blanks.
  for (int i = 1; i <= count; ++i) def.items[i].resize(static_cast<std::size_t>(widest), ' ');
}

// DrawItem paints whatever ItemNo names, so the old item has to be repainted before ItemNo
// changes.
void MoveItem(int to) {
  DrawItem(false);
  TheMenu.ItemNo = to;
  DrawItem(true);
}

// Moves the highlight to menu m, pulling it down again when a box was down.
void MoveToMenu(int m, bool pullDown) {
  DrawTitle(TheMenu.MenuNo, false);
  // The box must go while MenuNo still names the old menu, because CloseDropDown stores the
  // highlighted item in the current menu.
  CloseDropDown();
  TheMenu.MenuNo = m;
  DrawTitle(m, true);
  if (pullDown) OpenDropDown();
}

int NextMenu() { return TheMenu.MenuNo >= TheMenu.MenuCount ? 1 : TheMenu.MenuNo + 1; }
int PreviousMenu() { return TheMenu.MenuNo <= 1 ? TheMenu.MenuCount : TheMenu.MenuNo - 1; }

void PullDownCurrent() {
  DrawTitle(TheMenu.MenuNo, true);
  OpenDropDown();
}

// A key on the bar (no menu pulled down).
void BarKey(KeyCode key, bool& abort) {
  using namespace platform;
  auto& s = TheMenu;
  if (key >= 'A' && key <= 'Z') {
    // On the bar a letter pulls the menu down at once; it does not merely move the highlight.
    SwitchByLetter(static_cast<char>(key));
    return;
  }
  switch (key) {
    case KeyEnter:
    case KeyMouseLeftButton:
      if (MenuHasItems(s.MenuNo)) {
        PullDownCurrent();
      } else {
        // ItemNo may still hold an item of an earlier menu; 0 reports that the title itself was
        // chosen.
        s.ItemNo = 0;
        s.MenuDone = true;
      }
      return;
    case KeyEsc:
    case KeyMouseRightButton:
      if (s.EscLeaves) {
        // The flag is set here and cleared nowhere in the loop, so the caller of RunMenu passes it
        // in as false.
        abort = true;
        s.MenuDone = true;
      }
      return;
    case KeyRight: MoveToMenu(NextMenu(), false); return;
    case KeyMouseRight:
      // Mouse moves stop at the last menu, while the cursor key wraps round to the first.
      if (s.MenuNo < s.MenuCount) MoveToMenu(NextMenu(), false);
      return;
    case KeyLeft: MoveToMenu(PreviousMenu(), false); return;
    case KeyMouseLeft:
      if (s.MenuNo > 1) MoveToMenu(PreviousMenu(), false);
      return;
    case KeyDown:
    case KeyMouseDown:
      if (MenuHasItems(s.MenuNo)) PullDownCurrent();
      return;
    case KeyUp:
    case KeyMouseUp: return;
    case KeyHome:
      DrawTitle(s.MenuNo, false);
      s.MenuNo = 1;
      DrawTitle(s.MenuNo, true);
      return;
    case KeyEnd:
      DrawTitle(s.MenuNo, false);
      s.MenuNo = s.MenuCount;
      DrawTitle(s.MenuNo, true);
      return;
    default: SwitchByLetter(AltLetter(key)); return;
  }
}

// A key while a menu is pulled down.
void DropKey(KeyCode key) {
  using namespace platform;
  auto& s = TheMenu;
  const int count = Current().itemCount;
  if (key >= 'A' && key <= 'Z') {
    // The first item with the letter wins and is chosen without Enter; an unmatched letter is
    // ignored.
    for (int i = 1; i <= count; ++i) {
      if (HotLetter(Current().items[i]) == static_cast<char>(key)) {
        MoveItem(i);
        s.MenuDone = true;
        return;
      }
    }
    return;
  }
  switch (key) {
    case KeyEnter:
    case KeyMouseLeftButton:
      if (count == 0) s.ItemNo = 0;
      s.MenuDone = true;
      return;
    case KeyEsc:
    case KeyMouseRightButton:
      // CloseDropDown has to come before DropMode is cleared: BoxOpen tests DropMode, and with it
      // false the window would stay on the stack.
      CloseDropDown();
      s.DropMode = false;
      DrawMenuBar(false);
      return;
    case KeyRight: MoveToMenu(NextMenu(), true); return;
    case KeyMouseRight:
      if (s.MenuNo < s.MenuCount) MoveToMenu(NextMenu(), true);
      return;
    case KeyLeft: MoveToMenu(PreviousMenu(), true); return;
    case KeyMouseLeft:
      if (s.MenuNo > 1) MoveToMenu(PreviousMenu(), true);
      return;
    case KeyDown:
      if (count > 0) MoveItem(s.ItemNo >= count ? 1 : s.ItemNo + 1);
      return;
    case KeyMouseDown:
      if (s.ItemNo < count) MoveItem(s.ItemNo + 1);
      return;
    case KeyUp:
      if (count > 0) MoveItem(s.ItemNo <= 1 ? count : s.ItemNo - 1);
      return;
    case KeyMouseUp:
      if (s.ItemNo > 1) MoveItem(s.ItemNo - 1);
      return;
    case KeyHome:
      if (count > 0) MoveItem(1);
      return;
    case KeyEnd:
      if (count > 0) MoveItem(count);
      return;
    default: SwitchByLetter(AltLetter(key)); return;
  }
}

}  // namespace

MenuState& Menus() { return TheMenu; }

// Only the state is replaced. A box on the screen is not popped, so it has to be closed
// beforehand.
void ResetMenus() { TheMenu = MenuState{}; }

void InitMenus() {
  Keyboard().MouseSensitivity = DefaultMouseSensitivity;
  // With no menus counted, ResetRemembered inside MenuDefaults touches no entry; DrawItems later
  // takes a remembered 0 as item 1.
  TheMenu.MenuCount = 0;
  MenuDefaults();
}

void MenuDefaults() {
  auto& s = TheMenu;
  s.BarLeft = 1;
  s.BarRow = 1;
  s.TitleGap = 2;
  s.DropFrame = platform::FrameSingle;
  s.DropShadow = false;
  s.EscLeaves = true;
  s.PlainItems = false;
  s.BarSeparator = false;
  s.MenuKeyHook = nullptr;
  s.MenuItemHook = nullptr;
  SetMenuColours(7, 4, 15, 2, 14, 2, 3);
  s.MenuNo = 1;
  s.ItemNo = 0;
  ResetRemembered();
}

void ResetRemembered() {
  for (int m = 1; m <= TheMenu.MenuCount; ++m) TheMenu.MenuSet[m].remembered = 1;
}

void SetMenuColours(int normalFore, int normalBack, int hotFore, int titleSelectBack, int selectFore,
                    int selectBack, int frameFore) {
  // The adapter is asked here and not while drawing, so a later change of adapter mode needs a new
  // call.
  if (platform::IsMonochrome()) {
    TheMenu.Colours = {0, 7, 0, 0, 15, 0, 0};
  } else {
    TheMenu.Colours = {normalFore, normalBack, hotFore, titleSelectBack, selectFore, selectBack, frameFore};
  }
}

void SetMenuShadow(bool on) { TheMenu.DropShadow = on; }

char HotLetter(std::string_view text) {
  // Lower-case letters, digits and characters above 127 are passed over: "eXit" gives X, and a
  // text without capitals has no hot letter.
  for (char c : text) {
    if (c >= 'A' && c <= 'Z') return c;
  }
  return 0;
}

int ParseMenus(MenuDescription description, MenuState& state) {
  // The clearing happens once. Later definitions overwrite titles and items but keep the
  // remembered items, so a redefined menu can reopen where it was left.
  if (state.ClearOnDefine) {
    for (MenuDef& def : state.MenuSet) def = MenuDef{};
    state.ClearOnDefine = false;
  }
  // The count stays 0 until the end entry is reached, so after an error the state shows no menus
  // even though some entries were already filled.
  state.MenuCount = 0;
  if (description.empty() || description[0].empty() || description[0][0] != MenuTitleMark) {
    return MenuErrorNoTitleFirst;
  }
  int built = 0;   // menus begun so far; the last one is being built
  int count = 0;
  int widest = 0;
  const std::size_t entries = std::min<std::size_t>(description.size(), MenuDescriptionEntries);
  for (std::size_t j = 0; j < entries; ++j) {
    // The cut includes the title mark, which leaves a title at most 29 characters and an item 30.
    const std::string_view entry = std::string_view(description[j]).substr(0, MenuTextMax);
    if (!entry.empty() && entry[0] == MenuTitleMark) {
      FinishMenu(state, built, count, widest);
      if (entry.size() < 2) return MenuErrorEmptyTitle;
      if (entry == MenuEndEntry) {
        state.MenuCount = built;
        return 0;
      }
      // Counting and checking before the write keeps the index within the array, whose last
      // element is MaxMenus.
      if (++built > MaxMenus) return MenuErrorTooManyMenus;
      state.MenuSet[built].title = std::string(entry.substr(1));
      count = 0;
      widest = 0;
      continue;
    }
    // An empty string is no title, so it counts as an item with blank text. An item always has a
    // menu, since the first entry was checked to be a title.
    if (++count > MaxMenuItems) return MenuErrorTooManyItems;
    state.MenuSet[built].items[count] = std::string(entry);
    widest = std::max(widest, static_cast<int>(entry.size()));
  }
  return MenuErrorNoEnd;
}

void DefineMenus(MenuDescription description) {
  if (const int error = ParseMenus(description, TheMenu); error != 0) MenuError(error);
}

// With BarLeft 1 and gap 2 the first title starts at column 4; if it has 6 characters, the second
// starts at 12.
int TitleColumn(int m) { return TheMenu.BarLeft + TheMenu.TitleGap + 1 + TitlesBefore(m); }

void DrawTitle(int m, bool highlight) {
  if (m < 1 || m > TheMenu.MenuCount) return;
  const auto& c = TheMenu.Colours;
  const std::string& title = TheMenu.MenuSet[m].title;
  const int col = TitleColumn(m);
  if (highlight) {
    PutText(col, TheMenu.BarRow, title, c.selectFore, c.titleSelectBack);
  } else {
    PutText(col, TheMenu.BarRow, title, c.normalFore, c.normalBack);
    PutHotLetter(col, TheMenu.BarRow, title);
  }
}

void DrawMenuBar(bool force) {
  auto& s = TheMenu;
  // DrawTitle moves the highlight without updating LastDrawnMenu, so this compares with the last
  // full drawing. A caller that changed the titles but not the menu needs force.
  if (s.MenuNo == s.LastDrawnMenu && !force) return;
  const int w = 2 + TitlesBefore(s.MenuCount + 1);
  if (s.BarLeft + w - 1 > ScreenRight) MenuError(MenuErrorBarTooWide);
  const auto& c = s.Colours;
  PutText(s.BarLeft, s.BarRow, std::string(static_cast<std::size_t>(w + 1), ' '), c.frameFore, c.normalBack);
  for (int m = 1; m <= s.MenuCount; ++m) DrawTitle(m, false);
  DrawTitle(s.MenuNo, true);
  s.LastDrawnMenu = s.MenuNo;
  // Blanks the rest of the row up to column 72. At BarLeft + w = 73 the length is exactly 0;
  // beyond that it would be negative, which the condition excludes.
  if (s.BarLeft + w <= BarSeparatorColumn + 1) {
    PutText(s.BarLeft + w, s.BarRow, std::string(static_cast<std::size_t>(BarSeparatorColumn - s.BarLeft - w + 1), ' '),
            c.normalFore, c.normalBack);
  }
  if (s.BarSeparator) {
    // Drawn last because the blanks above cover this column too.
    PutText(BarSeparatorColumn, 1, std::string(1, static_cast<char>(CharBarSeparator)), c.normalFore, c.normalBack);
  }
}

void OpenDropDown() {
  auto& s = TheMenu;
  // Set even for a menu without items, so that moving on with Left or Right pulls the next menu
  // down. An open box must be closed before this call, or a second window would be pushed and
  // CloseDropDown would pop just one.
  s.DropMode = true;
  if (!MenuHasItems(s.MenuNo)) {
    s.DropClosed = true;
    return;
  }
  const MenuDef& def = Current();
  const int left = DropLeft(s.MenuNo);
  const int top = s.BarRow + 1;
  platform::WindowSpec shape;
  shape.left = left;
  shape.top = top;
  // Two frame columns and two pointer columns surround the text: left 2 and widest 7 give right
  // 12, with the text in columns 4 to 10.
  shape.right = left + def.widest + 3;
  shape.bottom = top + 1 + def.itemCount;
  shape.fore = s.Colours.frameFore;
  shape.back = s.Colours.normalBack;
  shape.frameStyle = s.DropFrame;
  shape.clearInside = true;
  shape.shadow = s.DropShadow;
  platform::WindowOpen(shape);
  // Must precede DrawItems, since DrawItem paints nothing while the box counts as closed.
  s.DropClosed = false;
  DrawItems();
}

void DrawItem(bool highlight) {
  auto& s = TheMenu;
  if (!BoxOpen()) return;
  const MenuDef& def = Current();
  if (s.ItemNo < 1 || s.ItemNo > def.itemCount) return;
  const std::string& item = def.items[s.ItemNo];
  const int col = DropLeft(s.MenuNo) + 1;
  const int row = s.BarRow + 1 + s.ItemNo;
  const auto& c = s.Colours;
  if (highlight) {
    std::string text = static_cast<char>(CharPointRight) + item + static_cast<char>(CharPointLeft);
    PutText(col, row, text, c.selectFore, c.selectBack);
  } else {
    PutText(col, row, " " + item + " ", c.normalFore, c.normalBack);
    PutHotLetter(col + 1, row, item);
  }
}

void DrawItems() {
  auto& s = TheMenu;
  if (!s.DropMode) return;
  const MenuDef& def = Current();
  for (int i = 1; i <= def.itemCount; ++i) {
    // ItemNo serves as the loop variable because DrawItem reads it; its real value is set after
    // the loop.
    s.ItemNo = i;
    DrawItem(false);
  }
  // A remembered item can lie beyond the end when the menu was redefined with fewer items; the
  // highlight then starts at 1.
  s.ItemNo = (def.remembered == 0 || def.remembered > def.itemCount) ? 1 : def.remembered;
  DrawItem(true);
}

void CloseDropDown() {
  auto& s = TheMenu;
  if (!BoxOpen()) return;
  platform::WindowClose();
  // DropMode is left alone, so callers can open the next box and the keys keep going to DropKey.
  s.DropClosed = true;
  Current().remembered = s.ItemNo;
}

void HideDropDown() {
  // Hide and restore go in pairs: a second hide finds no box and clears the flag, and the restore
  // then opens nothing.
  TheMenu.HiddenBox = BoxOpen();
  if (TheMenu.HiddenBox) CloseDropDown();
}

void RestoreDropDown() {
  if (TheMenu.HiddenBox) OpenDropDown();
  TheMenu.HiddenBox = false;
}

bool MenuHasItems(int m) { return m >= 1 && m <= TheMenu.MenuCount && TheMenu.MenuSet[m].itemCount != 0; }

void SwitchByLetter(char letter) {
  auto& s = TheMenu;
  if (letter == 0) return;
  for (int i = 1; i <= s.MenuCount; ++i) {
    // The letter of the current menu does nothing. The loop runs on after a match, so among titles
    // sharing a hot letter the last one ends up open.
    if (HotLetter(s.MenuSet[i].title) != letter || i == s.MenuNo) continue;
    CloseDropDown();
    DrawTitle(s.MenuNo, false);
    s.MenuNo = i;
    DrawTitle(i, true);
    if (s.ItemNo == 0 || s.ItemNo > s.MenuSet[i].itemCount) s.ItemNo = 1;
    OpenDropDown();
  }
}

void RunMenu(MenuDescription description, bool& abort) {
  auto& s = TheMenu;
  s.MenuDone = false;
  DefineMenus(description);
  DrawMenuBar(false);
  // An item left from an earlier choice, or a pulled-down state kept from the last run, resumes
  // inside the menu. The box is opened only if closed, because the previous run leaves it on the
  // screen.
  s.DropMode = s.ItemNo != 0 || (s.DropMode && MenuHasItems(s.MenuNo));
  if (s.DropMode && s.DropClosed) OpenDropDown();
  while (!s.MenuDone) {
    // Evaluated anew for each hook, since the first hook or the key may have changed menu and
    // item.
    const auto shownItem = [&] { return s.DropMode && MenuHasItems(s.MenuNo) ? s.ItemNo : 0; };
    if (s.MenuItemHook) s.MenuItemHook(s.MenuNo, shownItem());
    KeyCode key = ReadMenuKey();
    // SelectMenuItem called from this hook does not skip the dispatch below; a hook that wants its
    // position kept also sets the key to 0.
    if (s.MenuKeyHook) s.MenuKeyHook(key, s.MenuNo, shownItem());
    if (s.DropMode) {
      DropKey(key);
    } else {
      BarKey(key, abort);
    }
  }
}

void SelectMenuItem(int m, int i) {
  auto& s = TheMenu;
  if (m < 1 || m > MaxMenus) return;
  s.MenuDone = true;
  CloseDropDown();
  // Forces the redraw: if the bar was last drawn at menu 1 and the highlight moved to 3, selecting
  // 1 would otherwise look unchanged to DrawMenuBar and leave title 3 highlighted.
  const bool moved = m != s.MenuNo;
  s.MenuNo = m;
  s.ItemNo = i;
  // Reopening takes the item from remembered, not from ItemNo, so both are set.
  s.MenuSet[m].remembered = i;
  DrawMenuBar(moved);
  if (s.DropMode) OpenDropDown();
}

std::string MenuErrorText(int n) { return "\nPullDown-Error " + std::to_string(n) + "\n"; }

void MenuError(int n) {
  const std::string text = MenuErrorText(n);
  // Written onto the program's screen the text would be lost when the screen goes.
  platform::RestoreTerminal();
  std::fputs(text.c_str(), stdout);
  std::fflush(stdout);
  std::exit(0);
}

}  // namespace ui
