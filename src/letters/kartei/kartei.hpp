// The card-file tool: import from and export to CSV, list, mark and unmark cards, check the files.
#pragma once
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "letters/address_record.hpp"

namespace letters::kartei {

// A card read from a CSV row, ready to be written.
struct ImportCard {
  AddressRecord record;
  bool marked = false;
};

// Converts CSV text into cards; every problem is one German line naming the CSV line. The cards
// are complete only when no problem is reported.
std::vector<std::string> PrepareImport(std::string_view csvText, std::vector<ImportCard>& cards);

// Whether a file of the card file base exists (the first one found in existing).
bool AnyFileOf(const std::string& base, std::string& existing);

// Creates base.DAT, base.ADR and base.TAG and writes the cards in their order. False with a
// message when a file of the base exists or cannot be created (nothing is left behind then).
bool WriteCardFile(const std::string& base, const std::vector<ImportCard>& cards, std::string& message);

// Runs the tool on its arguments (without the program name); the exit code.
int RunKartei(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace letters::kartei
