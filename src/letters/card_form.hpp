// The card form: one address card shown in a window of its own, and the same form used to type a
// new card or change one.
#pragma once
#include <cstdint>

#include "letters/address_record.hpp"

namespace letters {

struct CardFormState {
  std::uint8_t FormFore = 7, FormBack = 0;        // the form window
  std::uint8_t FormMarkFore = 0, FormMarkBack = 7;   // the colour bytes after them in the table
  bool FormShadow = true;
};

CardFormState& CardFormSettings();

// Start-up: the text area's flags for the form (Up and Down leave it, Enter on its last row
// leaves it, no word wrap, no end when full); light grey on blue on a colour adapter.
void CardFormInit();

// Shows the card and returns with its window open; the caller waits for a key and closes it.
void CardForm(const AddressRecord& record);

// Lets the user edit the card in the form (the window is opened and closed here). True when the
// user finished with Enter in the last field, false after Esc (the record then is unchanged).
bool EditCardForm(AddressRecord& record);

// An amount as the form edits it ("+  12,50") and back; text that holds no number gives 0.
double AmountFromText(const std::string& text);

}  // namespace letters
