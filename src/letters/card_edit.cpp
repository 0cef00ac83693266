// Card operations that change which cards exist, on top of the record and index files.
#include "letters/card_edit.hpp"

#include <cstdint>

#include "letters/card_file.hpp"
#include "letters/index_file.hpp"
#include "letters/record_file.hpp"

namespace letters {

namespace {

constexpr const char* MarkedText = "*";
constexpr const char* UnmarkedText = " ";

// Whether key is in the index; EngineOk is left as it was.
bool KeyIn(IndexFile& index, const std::string& key, std::int32_t& ref) {
  EngineState& e = Engine();
  const bool saved = e.EngineOk;
  std::string copy = key;
  IndexFind(index, ref, copy);
  const bool found = e.EngineOk;
  e.EngineOk = saved;
  return found;
}

// A record for a card: a free one, or one more at the end of the data file, which grows at once.
// Either way the record is written in place after the index took its key, so a full disk stops
// the change before anything is written (the free list on disk still holds a free record).
std::int32_t NewRecord(RecordFile& data) {
  const bool atEnd = data.FreeHead == NoRecord;
  const std::int32_t ref = RecordAllocate(data);
  if (atEnd) RecordFileGrow(data, ref);
  return ref;
}

std::string CutKey(std::string key) {
  if (key.size() > static_cast<std::size_t>(CardKeyLength)) key.resize(CardKeyLength);
  return key;
}

}  // namespace

CardEditResult CardAdd(AddressRecord& record) {
  CardFileState& c = Cards();
  const std::string key = CutKey(record.MatchCode());
  if (key.empty()) return CardEditResult::EmptyKey;
  std::int32_t ref = 0;
  if (KeyIn(c.CardIndex, key, ref)) return CardEditResult::KeyExists;
  record.Set(AddressField::Markierung, UnmarkedText);
  ref = NewRecord(c.CardData);
  std::string indexKey = key;
  IndexInsert(c.CardIndex, ref, indexKey);
  RecordWrite(c.CardData, ref, record.bytes.data());
  Engine().EngineOk = true;
  return CardEditResult::Done;
}

CardEditResult CardChange(const std::string& oldKey, AddressRecord& record) {
  CardFileState& c = Cards();
  const std::string key = CutKey(record.MatchCode());
  if (key.empty()) return CardEditResult::EmptyKey;
  std::int32_t ref = 0;
  if (!KeyIn(c.CardIndex, oldKey, ref)) return CardEditResult::NotFound;
  std::int32_t other = 0;
  if (key != oldKey && KeyIn(c.CardIndex, key, other)) return CardEditResult::KeyExists;
  std::int32_t tagRef = 0;
  const bool marked = KeyIn(c.TagIndex, oldKey, tagRef);
  record.Set(AddressField::Markierung, marked ? MarkedText : UnmarkedText);
  if (key == oldKey) {
    RecordWrite(c.CardData, ref, record.bytes.data());
    Engine().EngineOk = true;
    return CardEditResult::Done;
  }
  // A new MatchCode: the card moves into a record of its own under the new keys before the old
  // keys and record go, so that a full disk on the way leaves it whole under its old key.
  std::int32_t moved = NewRecord(c.CardData);
  std::string k = key;
  IndexInsert(c.CardIndex, moved, k);
  RecordWrite(c.CardData, moved, record.bytes.data());
  std::int32_t removed = 0;
  if (marked) {
    k = key;
    IndexInsert(c.TagIndex, moved, k);
    k = oldKey;
    IndexRemove(c.TagIndex, removed, k);
  }
  k = oldKey;
  IndexRemove(c.CardIndex, removed, k);
  RecordRelease(c.CardData, ref);
  Engine().EngineOk = true;
  return CardEditResult::Done;
}

CardEditResult CardDelete(const AddressRecord& record) {
  CardFileState& c = Cards();
  const std::string key = CutKey(record.MatchCode());
  std::int32_t ref = 0;
  if (key.empty() || !KeyIn(c.CardIndex, key, ref)) return CardEditResult::NotFound;
  std::int32_t tagRef = 0;
  if (KeyIn(c.TagIndex, key, tagRef)) {
    std::string k = key;
    IndexRemove(c.TagIndex, tagRef, k);
    c.MarkedCount -= 1;
  }
  std::string k = key;
  IndexRemove(c.CardIndex, ref, k);
  RecordRelease(c.CardData, ref);
  Engine().EngineOk = true;
  return CardEditResult::Done;
}

}  // namespace letters
