// The letter settings kept between runs besides the card file's name: the sender line.
// The profile reads and writes it; the letter tools use it.
#pragma once
#include <cstddef>
#include <string>

namespace letters {

constexpr std::size_t MaxDataFileNameLen = 8;   // card file base name (Cards().DataFileName)
constexpr std::size_t MaxUserLineLen = 140;     // sender line of the letterhead

struct LetterSettings {
  std::string UserLine;       // sender line, code page 437; empty: none
  std::string MergeDataFile;  // data file of the form letters from a data file; empty: none
};

// The settings of the run.
LetterSettings& LetterNames();
// Back to a fresh start: empty (tests).
void ResetLetterNames();

}  // namespace letters
