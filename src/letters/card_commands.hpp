// The letter menu's card-file commands: choosing the card file (or creating a new, empty one) and
// picking an address from the card list.
#pragma once
#include <string>

namespace letters {

constexpr int ChooseCardFileCommand = 1;   // "adressenKartei wählen"
constexpr int PickAddressCommand = 2;      // "adresse Wählen"

// Lets the user choose DataFileName from the card files (*.ADR) of the current directory; Esc in
// the picker offers to create a new card file. Esc throughout keeps the name as it was.
void ChooseCardFile();

// Kind 1: choose the card file; kind 2: open it, run the card list, close it.
void CardFileCommand(int kind);

// The message after a failed CardFileOpen: the card file in use by another program, or not to
// be opened at all.
void ReportOpenFailure();

// True for a base name a new card file may have: 1 … 8 letters, digits, "_" or "-".
bool ValidCardFileName(const std::string& name);

}  // namespace letters
