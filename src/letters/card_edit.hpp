// Adding, changing and deleting cards of the open card file. Each operation checks first and
// changes nothing when it refuses. Every step that needs room (a record at the end of the data
// file, an index page split) comes before the first write that changes a card, the free list or an
// old key, so that a full disk leaves every card and mark as it was.
#pragma once
#include <string>

#include "letters/address_record.hpp"

namespace letters {

enum class CardEditResult {
  Done,
  EmptyKey,      // the MatchCode is empty
  KeyExists,     // another card has this MatchCode
  NotFound,      // the card to change or delete is not in the card index
};

// A new card; its Markierung is written as " " (a new card is not marked).
CardEditResult CardAdd(AddressRecord& record);
// The card whose MatchCode was oldKey becomes record (a new MatchCode moves its index keys, a mark
// goes along).
CardEditResult CardChange(const std::string& oldKey, AddressRecord& record);
// Removes the card with the record's MatchCode (and its mark); its record goes on the free list.
CardEditResult CardDelete(const AddressRecord& record);

}  // namespace letters
