// The card list: the cards of the open card file sorted by MatchCode, sixteen rows at a time, with
// type-ahead, marking for mail merge, jumps between marked cards and the card form.
#pragma once
#include <array>
#include <string>

#include "letters/address_record.hpp"
#include "platform/keys.hpp"

namespace letters {

constexpr int ListSlots = 16;
constexpr int ListLineLen = 62;
constexpr int TypeAheadMinCards = 21;   // type-ahead searches only from this many cards on
constexpr std::size_t MaxSearchText = 45;

struct CardListState {
  std::array<AddressRecord, ListSlots + 1> Slots{};   // rows 1 … 16 (0 unused)
  int CursorRow = 1;
  std::string SearchText;                             // type-ahead, code page 437
  bool BannerShown = false;
  platform::KeyCode Key = 0;                          // the key being handled
};

CardListState& CardListData();

// Expects CardFileOpen to have succeeded; leaves CurrentAddress and ListTopKey set.
void CardList();

// The row text of a card: two blanks, MatchCode and Ort in 30 columns each, "*" first when marked.
std::string ListLine(const AddressRecord& record);

// The list's pieces (tests drive them directly).
void FillList();
void StepUp();
void StepDown();
// Handles one key of the list as the loop does; false when the key ends the list.
bool ListKey(platform::KeyCode key, bool typed);
void DrawListRows();

}  // namespace letters
