// The card list window. Every key redraws all sixteen rows; the page cache keeps the mark lookups
// of a redraw in memory.
#include "letters/card_list.hpp"

#include <algorithm>

#include "letters/card_edit.hpp"
#include "letters/card_file.hpp"
#include "letters/card_form.hpp"
#include "letters/record_file.hpp"
#include "platform/codepage.hpp"
#include "platform/window_kit.hpp"
#include "ui/colours.hpp"
#include "ui/dialogs.hpp"
#include "ui/keyboard.hpp"
#include "ui/windows.hpp"

namespace letters {

namespace {

using namespace platform;

// Runs the card list as a loop of draw, read key and handle key over sixteen record copies in
// list.Slots. Movement never keeps an index position between keys: it finds the card of an edge
// row again by MatchCode, steps once or more from there and shifts the rows. Each card call
// reports through Engine().EngineOk, which must be read before the next call overwrites it.
// Current() is the shared work record of these steps, so its content changes with nearly every
// key. Commands that change the file rebuild the rows through ShowAround and FillList.
CardListState list;

constexpr int ListLeft = 6, ListTop = 3, ListRight = 73, ListBottom = 23;
constexpr int TitleRow = 1, BeginBannerRow = 2, EndBannerRow = 19, FirstSlotRow = 3;
constexpr int BannerCol = 2, BannerWidth = 64;
// Two columns of 30 plus the two leading blanks make the 62 of ListLineLen. With one cell on each
// side for the triangles, a row fills columns 2 to 65, the same 64 columns as a banner.
constexpr int FieldShown = 30;
constexpr std::uint8_t CursorFore = 0, CursorBack = 7;
constexpr char RightTriangle = 16, LeftTriangle = 17;
constexpr int RightTriangleCol = 2, CursorTextCol = 3, LeftTriangleCol = 65;

constexpr const char* TitleText = "            Aufsteigend sortierte Karteikarten-Liste             ";
constexpr const char* BeginBanner = "----------------------- Anfang der Liste -----------------------";
constexpr const char* EndBanner = "------------------------ Ende der Liste ------------------------";
constexpr const char* ListHint =
    "[Up,Down,PgUp,PgDn,Home,End]:Blättern/Anfang/Ende  [+,-]:Auswahl  [ESC]:Abbruch";
// The card commands beyond the list's own keys, on the window's bottom frame.
constexpr const char* CommandsText = " Einfg:Neue Karte  F4:Ändern  Entf:Löschen  !:Ansehen ";

Attr MessageAttr() { return MakeAttr(ui::Colours().MSGWFORE, ui::Colours().MSGWBACK); }

// An empty MatchCode is the only sign of a free row, which works because cards with an empty key
// are refused.
bool SlotEmpty(int n) { return list.Slots[n].MatchCode().empty(); }

// Only these three fields are reset; the others keep what the last card left there, so test a row
// with SlotEmpty before using it.
void EmptySlot(int n) {
  AddressRecord& slot = list.Slots[n];
  slot.Set(AddressField::MatchCode, "");
  slot.Set(AddressField::Ort, "");
  slot.Set(AddressField::Markierung, " ");
}

void EmptyAllSlots() {
  for (int n = 1; n <= ListSlots; ++n) EmptySlot(n);
}

void ShowBanner(int row, const char* text) {
  WindowPutChars(BannerCol, row, text);
  list.BannerShown = true;
}
void BeginBannerShow() { ShowBanner(BeginBannerRow, BeginBanner); }
void EndBannerShow() { ShowBanner(EndBannerRow, EndBanner); }

void ClearBanners() {
  const std::string blanks(BannerWidth, ' ');
  WindowPutChars(BannerCol, BeginBannerRow, blanks);
  WindowPutChars(BannerCol, EndBannerRow, blanks);
  list.BannerShown = false;
}

// Rows move up by one: slot 16 becomes free for the card after it.
void ShiftUp() {
  for (int n = 1; n < ListSlots; ++n) list.Slots[n] = list.Slots[n + 1];
}
// Rows move down by one: slot 1 becomes free for the card before it.
void ShiftDown() {
  for (int n = ListSlots; n > 1; --n) list.Slots[n] = list.Slots[n - 1];
}

AddressRecord& Current() { return Cards().CurrentAddress; }

// Puts the index on the card of row n, so that a following CardNext or CardPrev steps from that
// row. Overwrites Current().
void FindSlot(int n) {
  Current().Set(AddressField::MatchCode, list.Slots[n].MatchCode());
  CardFind(Current(), true);
}

// Takes up to sixteen single steps, so near the end the window moves only as far as cards exist.
// With 5 cards below row 16, five shifts succeed, the sixth CardNext fails, and the cursor drops
// to row 16 under the end banner. After a full page the cursor keeps its row.
void PageDown() {
  // A free row 16 means the last card is already in view and there is no key to step from.
  if (SlotEmpty(ListSlots)) return;
  FindSlot(ListSlots);
  for (int i = 0; i < ListSlots && Engine().EngineOk; ++i) {
    CardNext(Current());
    if (Engine().EngineOk) {
      ShiftUp();
      list.Slots[ListSlots] = Current();
    } else {
      list.CursorRow = ListSlots;
      EndBannerShow();
    }
  }
}

// Each earlier card enters at row 1 and pushes the rest down. Running out of cards puts the cursor
// on row 1.
void PageUp() {
  FindSlot(1);
  for (int i = 0; i < ListSlots && Engine().EngineOk; ++i) {
    CardPrev(Current());
    if (Engine().EngineOk) {
      ShiftDown();
      list.Slots[1] = Current();
    } else {
      list.CursorRow = 1;
      BeginBannerShow();
    }
  }
}

void Down() {
  // The test against ListSlots comes first and keeps CursorRow + 1 within the array.
  if (list.CursorRow < ListSlots && !SlotEmpty(list.CursorRow + 1)) ++list.CursorRow;
  else if (list.CursorRow == ListSlots) StepDown();
  else EndBannerShow();
}

void SeekMarkedFromCursor(bool forward) {
  AddressRecord& slot = list.Slots[list.CursorRow];
  CardFind(slot, true);
  Current() = slot;
  // When no marked card is found, the rows and the cursor stay where they are.
  if (forward ? SeekNextMarked() : SeekPrevMarked()) FillList();
}

void ShowCard() {
  CardForm(list.Slots[list.CursorRow]);
  ui::HintWaitKey();
  WindowClose();
}

// --- Card commands: new, change, delete ---------------------------------------------------------

std::string Cp(const char* utf8) { return Cp437FromUtf8(utf8); }

// The list shows the card with this MatchCode on the cursor row (or the next one after it).
void ShowAround(const std::string& key) {
  Current().Set(AddressField::MatchCode, key);
  CardFind(Current(), true);
  // The key is missing after a deletion, for instance. IndexSearch then delivers the next greater
  // key, or fails when the deleted card was the last one.
  if (!Engine().EngineOk) {
    // A copy, since IndexSearch writes the key it finds back into its argument.
    std::string next = key;
    std::int32_t ref = 0;
    IndexSearch(Cards().CardIndex, ref, next);
    if (Engine().EngineOk) {
      Current().Set(AddressField::MatchCode, next);
      CardFind(Current(), true);
    } else {
      CardLast();
    }
  }
  // Emptied first, so that deleting the only card leaves blank rows: CardLast fails then and
  // FillList is skipped.
  EmptyAllSlots();
  if (Engine().EngineOk) FillList();
}

void ReportRefusal(CardEditResult result) {
  if (result == CardEditResult::EmptyKey) ui::ShowMessage(Cp("Der MatchCode darf nicht leer sein!"));
  else if (result == CardEditResult::KeyExists) ui::ShowMessage(Cp("Dieser MatchCode ist schon vergeben!"));
  else if (result == CardEditResult::NotFound) ui::ShowMessage(Cp("Die Karte ist nicht mehr in der Kartei!"));
}

// Edits the card until it can be stored or the user gives up; save stores it.
template <typename Save>
void EditUntilStored(AddressRecord card, Save save) {
  // The record lives outside the loop, so a refused card goes back into the form instead of
  // starting afresh. Giving up leaves the loop with nothing stored and the list untouched.
  while (EditCardForm(card)) {
    const CardEditResult result = save(card);
    if (result == CardEditResult::Done) {
      // Uses the key after editing, so the list follows a card whose MatchCode was changed.
      ShowAround(card.MatchCode());
      return;
    }
    ReportRefusal(result);
  }
}

void NewCard() {
  AddressRecord card;
  ClearAddress(card);
  card.Set(AddressField::Markierung, " ");
  EditUntilStored(card, [](AddressRecord& c) { return CardAdd(c); });
}

void ChangeCard() {
  if (SlotEmpty(list.CursorRow)) return;
  AddressRecord card = list.Slots[list.CursorRow];
  // The row is a copy made when the window was filled; this finds out whether the card still
  // exists.
  CardFind(card, true);
  if (!Engine().EngineOk) return ReportRefusal(CardEditResult::NotFound);
  // Kept apart because the form may change the MatchCode, and CardChange needs the old key to know
  // which card is meant.
  const std::string oldKey = card.MatchCode();
  EditUntilStored(card, [&](AddressRecord& c) { return CardChange(oldKey, c); });
}

void DeleteCard() {
  if (SlotEmpty(list.CursorRow)) return;
  // A copy, because ShowAround empties and refills the rows while the key is still in use.
  const AddressRecord card = list.Slots[list.CursorRow];
  if (!ui::AskYesNo(Cp("Karte \"") + card.MatchCode() + Cp("\" löschen?"))) return;
  const CardEditResult result = CardDelete(card);
  if (result != CardEditResult::Done) return ReportRefusal(result);
  ShowAround(card.MatchCode());
}

// --- Type-ahead --------------------------------------------------------------------------------

bool TypeAheadChar(KeyCode key, bool typed) {
  if (key >= 32 && key <= 126) return true;
  // Codes outside the printable range count only as typed characters; a control key with the same
  // number is turned away.
  if (!typed) return false;
  constexpr KeyCode German[] = {129, 132, 142, 148, 153, 154, 225};
  return std::find(std::begin(German), std::end(German), key) != std::end(German);
}

void TypeAhead(KeyCode key) {
  list.SearchText += static_cast<char>(key);
  // At 45 characters a further one is cut off again, and the search simply repeats with the old
  // text.
  if (list.SearchText.size() > MaxSearchText) list.SearchText.resize(MaxSearchText);
  AddressRecord work;
  work.Set(AddressField::MatchCode, list.SearchText);
  CardFind(work, false);
  if (Engine().EngineOk) {
    Current() = work;
    // The card found becomes the top key, then the exact find places the index on it for FillList
    // to read on from.
    Cards().ListTopKey = work.MatchCode();
    CardFind(Current(), true);
    if (Engine().EngineOk) FillList();
  } else {
    // Takes back just the character that found nothing, so the user can go on from the text before
    // it.
    list.SearchText.pop_back();
    WarnBeep();
  }
  ui::HintShow(list.SearchText + "*");
}

void DrawTitle() {
  WindowPut(1, TitleRow, TitleText, MessageAttr());
  const std::string commands = Cp(CommandsText);
  const int width = ListRight - ListLeft + 1;
  // The size is taken after conversion, when each umlaut is one byte and so one column. The window
  // is 68 wide and the text 54, which leaves 7 on each side and starts it at column 13.
  ScreenPut(ListLeft + (width - static_cast<int>(commands.size())) / 2, ListBottom, commands, MessageAttr());
}

void OpenListWindow() {
  WindowSpec window;
  window.left = ListLeft, window.top = ListTop, window.right = ListRight, window.bottom = ListBottom;
  window.fore = ui::Colours().MSGWFORE, window.back = ui::Colours().MSGWBACK;
  window.frameStyle = FrameSingle;
  window.clearInside = true;
  window.shadow = ui::Colours().ShadowOn;
  WindowOpen(window);
  DrawTitle();
}

// Enter and Esc end the list alike; list.Key still tells afterwards which it was.
bool EndsList(KeyCode key) {
  return key == KeyEnter || key == KeyEsc || key == KeyMouseLeftButton || key == KeyMouseRightButton;
}

}  // namespace

CardListState& CardListData() { return list; }

std::string ListLine(const AddressRecord& record) {
  // Full width even for a free row, so that old text on the screen is overwritten.
  if (record.MatchCode().empty()) return std::string(ListLineLen, ' ');
  auto column = [](std::string text) {
    // Cuts long text and pads short text in one step.
    text.resize(FieldShown, ' ');
    return text;
  };
  std::string line = "  " + column(record.MatchCode()) + column(record.Get(AddressField::Ort));
  if (IsMarked(record)) line[0] = '*';
  return line;
}

void DrawListRows() {
  const Attr cursor = MakeAttr(CursorFore, CursorBack);
  for (int n = 1; n <= ListSlots; ++n) {
    const int row = FirstSlotRow + n - 1;
    const std::string text = ListLine(list.Slots[n]);
    if (n != list.CursorRow) {
      // The outer blanks wipe the triangles left behind when the cursor moves off this row.
      WindowPut(2, row, " " + text + " ", MessageAttr());
      continue;
    }
    WindowPut(RightTriangleCol, row, std::string(1, RightTriangle), cursor);
    WindowPut(CursorTextCol, row, text, cursor);
    WindowPut(LeftTriangleCol, row, std::string(1, LeftTriangle), cursor);
  }
}

// Expects Current() to be the card for row 1 with the index standing on it. Reads downwards first;
// if the cards run out early, it fills the window from above with StepUp. After CardLast, for
// example, count stops at 2, fifteen StepUp calls bring in the cards before it, and the cursor
// ends on row 16 with the last card.
void FillList() {
  int count = 1;
  list.Slots[1] = Current();
  while (count < ListSlots && Engine().EngineOk) {
    ++count;
    CardNext(Current());
    if (Engine().EngineOk) list.Slots[count] = Current();
    else EmptySlot(count);
  }
  list.CursorRow = 1;
  if (!Engine().EngineOk && count < ListSlots) {
    // If the caller's find had already failed, count is still 1 and row 1 is emptied as well.
    for (int n = count; n <= ListSlots; ++n) EmptySlot(n);
    for (int i = 0; i < ListSlots - count + 1; ++i) {
      StepUp();
      // Each card entering at the top pushes the starting card down one row, and the cursor
      // follows it. With only 3 earlier cards it stops at row 4.
      if (Engine().EngineOk) ++list.CursorRow;
    }
  }
}

void StepUp() {
  FindSlot(1);
  CardPrev(Current());
  if (Engine().EngineOk) {
    ShiftDown();
    // FillList calls this repeatedly for the End key, where a short list would otherwise show the
    // begin banner too.
    list.Slots[1] = Current();
  } else if (list.Key != KeyEnd) {
    BeginBannerShow();
  }
}

// The cursor stays on row 16 while the cards move up beneath it, so it lands on the new card.
void StepDown() {
  FindSlot(ListSlots);
  CardNext(Current());
  if (Engine().EngineOk) {
    ShiftUp();
    list.Slots[ListSlots] = Current();
  } else {
    EndBannerShow();
  }
}

bool ListKey(KeyCode key, bool typed) {
  // Set before anything else because StepUp reads it.
  list.Key = key;
  // A banner lasts until the next key; clearing comes before the handlers, which may show a new
  // one.
  if (list.BannerShown) ClearBanners();
  if (key == KeyBackspace) list.SearchText.clear();
  const bool plusMinus = typed && (key == '+' || key == '-');
  if (TypeAheadChar(key, typed) && typed && !plusMinus && RecordsInUse(Cards().CardData) >= TypeAheadMinCards)
    TypeAhead(key);
  // Typed characters end at the empty branch below, so none is mistaken for a control key with an
  // equal code.
  if (typed && key == '+') MarkCard(list.Slots[list.CursorRow]);
  else if (typed && key == '-') UnmarkCard(list.Slots[list.CursorRow]);
  else if ((typed && key == '!') || key == KeyCtrlA) ShowCard();
  else if (typed) {
  } else if (key == KeyUp || key == KeyMouseUp) {
    if (list.CursorRow > 1) --list.CursorRow;
    else StepUp();
  } else if (key == KeyDown || key == KeyMouseDown) {
    Down();
  } else if (key == KeyPgDn) {
    PageDown();
  } else if (key == KeyPgUp) {
    PageUp();
  } else if (key == KeyHome) {
    CardFirst();
    FillList();
    BeginBannerShow();
  } else if (key == KeyEnd) {
    CardLast();
    FillList();
    EndBannerShow();
  } else if (key == KeyCtrlRight) {
    SeekMarkedFromCursor(true);
  } else if (key == KeyCtrlLeft) {
    SeekMarkedFromCursor(false);
  } else if (key == KeyIns) {
    NewCard();
  } else if (key == KeyF4) {
    ChangeCard();
  } else if (key == KeyDel) {
    DeleteCard();
  }
  // PageDown returns at once when the list does not fill the window, so the cursor is moved here.
  // With 9 cards it goes to row 9.
  if ((key == KeyPgDn || key == KeyEnd) && SlotEmpty(ListSlots)) {
    int last = ListSlots;
    while (last > 1 && SlotEmpty(last)) --last;
    list.CursorRow = last;
    EndBannerShow();
  }
  return !EndsList(key);
}

void CardList() {
  CardFileState& c = Cards();
  OpenListWindow();
  list.BannerShown = false;
  list.SearchText.clear();
  list.Key = 0;
  EmptyAllSlots();
  Current().Set(AddressField::MatchCode, c.ListTopKey);
  CardFind(Current(), true);
  // The remembered top card may have been deleted since the last call.
  if (!Engine().EngineOk) CardFirst();
  FillList();
  for (;;) {
    // While a search is running, the hint line belongs to the search text shown by TypeAhead.
    if (list.SearchText.empty()) ui::HintShow(Cp(ListHint));
    DrawListRows();
    const KeyCode key = ui::ReadKeyCode();
    if (!ListKey(key, ui::KeyTyped())) break;
  }
  Current() = list.Slots[list.CursorRow];
  WindowClose();
  // Stepping leaves the index at a window edge; this puts it on the chosen card. The top row is
  // remembered separately, so the next call opens on the same page.
  CardFind(Current(), true);
  c.ListTopKey = list.Slots[1].MatchCode();
}

}  // namespace letters
