// The address card file: base.DAT (one AddressRecord per card), base.ADR (MatchCode -> record) and
// base.TAG (MatchCode of every marked card -> record), and the card operations on them. A card is
// marked exactly when its MatchCode is a key of the tag index.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "letters/address_record.hpp"
#include "letters/index_file.hpp"
#include "letters/record_file.hpp"

namespace letters {

constexpr int CardKeyLength = 45;

struct CardFileState {
  std::string DataFileName;        // base name of the card file, empty = none chosen
  RecordFile CardData;             // base.DAT
  IndexFile CardIndex;             // base.ADR, opened together with CardData
  IndexFile TagIndex;              // base.TAG
  AddressRecord CurrentAddress;    // the card chosen last; empty MatchCode = none
  std::int32_t MarkedCount = 0;    // marked cards, counted at open and kept up to date
  std::string ListTopKey;          // MatchCode on the card list's first row when it was left
  bool LockedElsewhere = false;    // the last CardFileOpen failed: another process has the card file
  std::function<void(std::string_view)> hint;   // shows a hint line (code page 437); may be empty
};

CardFileState& Cards();

// Start-up step: no card file chosen, CurrentAddress cleared.
void CardFileStartup();

// Opens the three files of DataFileName (in the current directory) and locks the card file for
// this process; EngineOk tells whether all three could be opened (LockedElsewhere: another process
// holds the lock). Files already opened are closed again when a later one fails.
void CardFileOpen();
void CardFileClose();

// The card operations take the record whose MatchCode is the key; stepping stores the delivered
// key into it and then reads the whole card over it.
void CardNext(AddressRecord& record);
void CardPrev(AddressRecord& record);
// Exact: the card with that MatchCode. Not exact: the smallest MatchCode >= it that contains it.
void CardFind(AddressRecord& record, bool exact);
void CardRewind();
// Writes the record over the card with its MatchCode; FoundRef is that card's record number.
void CardWrite(const AddressRecord& record);
void CardFirst();
void CardLast();
// Whether the card is marked; EngineOk stays as it was.
bool IsMarked(const AddressRecord& record);
// Marking an already marked card, or unmarking an unmarked one, does nothing.
void MarkCard(AddressRecord& record);
void UnmarkCard(AddressRecord& record);
void CountMarks();
bool MergeOpen();
bool NextMarkedCard();
bool SeekNextMarked();
bool SeekPrevMarked();

}  // namespace letters
