// Card-file operations on top of the record and index files.
#include "letters/card_file.hpp"

#include <cerrno>

#include "letters/engine_fail.hpp"
#include "platform/window_kit.hpp"

namespace letters {

namespace {

constexpr const char* DataExtension = ".DAT";
constexpr const char* IndexExtension = ".ADR";
constexpr const char* TagExtension = ".TAG";
constexpr const char* MarkedText = "*";
constexpr const char* UnmarkedText = " ";

void Hint(std::string_view text) {
  if (Cards().hint) Cards().hint(text);
}

// The record number of key in the card index must name a card of the data file that carries that
// MatchCode; anything else means a damaged card file, and marking would hit the wrong card.
void CheckCardRef(std::int32_t ref) {
  const RecordFile& data = Cards().CardData;
  if (ref < 1 || ref >= data.RecordCount) EngineFailIn(Cards().CardIndex.file, StatusRecordOutside);
}

// Reads card ref, which the card index delivered for the record's MatchCode, into record.
void ReadCard(std::int32_t ref, AddressRecord& record) {
  CheckCardRef(ref);
  const std::string key = record.MatchCode();
  RecordRead(Cards().CardData, ref, record.bytes.data());
  if (record.MatchCode() != key) EngineFailIn(Cards().CardIndex.file, StatusWrongCard);
}

void SetMatchCode(AddressRecord& record, const std::string& key) { record.Set(AddressField::MatchCode, key); }

using Step = void (*)(IndexFile&, std::int32_t&, std::string&);

void CardStep(AddressRecord& record, Step step) {
  EngineState& e = Engine();
  std::string key = record.MatchCode();
  step(Cards().CardIndex, e.FoundRef, key);
  SetMatchCode(record, key);
  if (e.EngineOk) ReadCard(e.FoundRef, record);
}

// Steps through the tag index from the current address, and back onto it when that fails.
bool SeekMarked(bool forward) {
  CardFileState& c = Cards();
  EngineState& e = Engine();
  const AddressRecord copy = c.CurrentAddress;
  std::int32_t own = 0;
  std::string key = c.CurrentAddress.MatchCode();
  IndexFind(c.TagIndex, own, key);
  if (forward) {
    if (e.EngineOk) IndexNext(c.TagIndex, own, key);
    else IndexSearch(c.TagIndex, own, key);
  } else {
    if (!e.EngineOk) IndexSearch(c.TagIndex, own, key);
    IndexPrev(c.TagIndex, own, key);
  }
  SetMatchCode(c.CurrentAddress, key);
  bool result = false;
  if (e.EngineOk) {
    CardFind(c.CurrentAddress, true);
    result = e.EngineOk;
  }
  if (!e.EngineOk) {
    platform::WarnBeep();
    c.CurrentAddress = copy;
    key = c.CurrentAddress.MatchCode();
    IndexFind(c.TagIndex, own, key);
    CardFind(c.CurrentAddress, true);
    result = false;
  }
  return result;
}

void DropCardFile() {
  CardFileState& c = Cards();
  RecordFileDrop(c.CardData);
  RecordFileDrop(c.CardIndex.file);
  RecordFileDrop(c.TagIndex.file);
}

}  // namespace

CardFileState& Cards() {
  static CardFileState state;
  return state;
}

void CardFileStartup() {
  Cards().DataFileName.clear();
  ClearAddress(Cards().CurrentAddress);
}

void CardFileOpen() {
  CardFileState& c = Cards();
  EngineState& e = Engine();
  const std::string& base = c.DataFileName;
  c.LockedElsewhere = false;
  RecordFileOpen(c.CardData, base + DataExtension, AddressRecordSize);
  // One writer at a time: a second running copy (or the card-file tool) is turned away before it
  // reads anything, because its marks would overwrite this one's pages.
  if (e.EngineOk && !RecordFileLock(c.CardData)) {
    c.LockedElsewhere = true;
    e.EngineOk = false;
    e.EngineStatus = EWOULDBLOCK;
  }
  if (e.EngineOk) IndexFileOpen(c.CardIndex, base + IndexExtension, CardKeyLength);
  if (e.EngineOk) IndexFileOpen(c.TagIndex, base + TagExtension, CardKeyLength);
  if (!e.EngineOk) {
    DropCardFile();   // nothing was changed: close without writing
    return;
  }
  c.CurrentAddress.Set(AddressField::MatchCode, "");
  CountMarks();
  e.EngineOk = true;
}

void CardFileClose() {
  CardFileState& c = Cards();
  Hint("Datenbank wird geschlossen");
  IndexFileClose(c.CardIndex);
  RecordFileClose(c.CardData);
  IndexFileClose(c.TagIndex);
}

void CardNext(AddressRecord& record) { CardStep(record, IndexNext); }
void CardPrev(AddressRecord& record) { CardStep(record, IndexPrev); }

void CardFind(AddressRecord& record, bool exact) {
  EngineState& e = Engine();
  std::string key = record.MatchCode();
  if (exact) {
    IndexFind(Cards().CardIndex, e.FoundRef, key);
  } else {
    const std::string wanted = key;
    IndexSearch(Cards().CardIndex, e.FoundRef, key);
    if (e.EngineOk) e.EngineOk = key.find(wanted) != std::string::npos;
  }
  SetMatchCode(record, key);
  if (e.EngineOk) ReadCard(e.FoundRef, record);
}

void CardRewind() { IndexRewind(Cards().CardIndex); }

// Finds the card of the record's MatchCode into FoundRef and reads it into stored, checking that
// it carries that MatchCode.
bool LocateCard(const AddressRecord& record, AddressRecord& stored) {
  EngineState& e = Engine();
  std::string key = record.MatchCode();
  IndexFind(Cards().CardIndex, e.FoundRef, key);
  if (!e.EngineOk) return false;
  stored.Set(AddressField::MatchCode, key);
  ReadCard(e.FoundRef, stored);
  return true;
}

void CardWrite(const AddressRecord& record) {
  AddressRecord stored;
  if (!LocateCard(record, stored)) return;
  RecordWrite(Cards().CardData, Engine().FoundRef, record.bytes.data());
}

void CardFirst() {
  CardRewind();
  Cards().CurrentAddress.Set(AddressField::MatchCode, "");
  CardNext(Cards().CurrentAddress);
}

void CardLast() {
  CardRewind();
  Cards().CurrentAddress.Set(AddressField::MatchCode, "");
  CardPrev(Cards().CurrentAddress);
}

bool IsMarked(const AddressRecord& record) {
  EngineState& e = Engine();
  const bool saved = e.EngineOk;
  std::int32_t own = 0;
  std::string key = record.MatchCode();
  IndexFind(Cards().TagIndex, own, key);
  const bool marked = e.EngineOk;
  e.EngineOk = saved;
  return marked;
}

// The card is changed only when it is in the card index. Its record is first written back as it
// was, then the tag index changes and is on disk, then the card's Markierung is written: a file
// that cannot be written (a full disk, a size limit) stops the engine with both files as they
// were, and a mark reported as made is on disk.
void SetMark(AddressRecord& record, bool mark) {
  if (IsMarked(record) == mark) return;
  EngineState& e = Engine();
  const bool saved = e.EngineOk;
  AddressRecord stored;
  if (LocateCard(record, stored)) {
    const std::int32_t ref = e.FoundRef;
    RecordWrite(Cards().CardData, ref, stored.bytes.data());
    std::string key = record.MatchCode();
    if (mark) IndexInsert(Cards().TagIndex, e.FoundRef, key);
    else IndexRemove(Cards().TagIndex, e.FoundRef, key);
    if (e.EngineOk) {
      IndexFlush(Cards().TagIndex);
      record.Set(AddressField::Markierung, mark ? MarkedText : UnmarkedText);
      RecordWrite(Cards().CardData, ref, record.bytes.data());
      e.FoundRef = ref;
      Cards().MarkedCount += mark ? 1 : -1;
    }
  }
  e.EngineOk = saved;
}

void MarkCard(AddressRecord& record) { SetMark(record, true); }
void UnmarkCard(AddressRecord& record) { SetMark(record, false); }

void CountMarks() {
  CardFileState& c = Cards();
  Hint("Analysiere Markierungen...");
  IndexRewind(c.TagIndex);
  std::string key;
  std::int32_t own = 0;
  c.MarkedCount = 0;
  for (;;) {
    IndexNext(c.TagIndex, own, key);
    if (!Engine().EngineOk) break;
    c.MarkedCount += 1;
  }
}

bool MergeOpen() {
  CardFileOpen();
  if (Engine().EngineOk) IndexRewind(Cards().TagIndex);
  return Engine().EngineOk;
}

bool NextMarkedCard() {
  CardFileState& c = Cards();
  std::int32_t own = 0;
  std::string key = c.CurrentAddress.MatchCode();
  IndexNext(c.TagIndex, own, key);
  SetMatchCode(c.CurrentAddress, key);
  if (Engine().EngineOk) CardFind(c.CurrentAddress, true);
  return Engine().EngineOk;
}

bool SeekNextMarked() { return SeekMarked(true); }
bool SeekPrevMarked() { return SeekMarked(false); }

}  // namespace letters
