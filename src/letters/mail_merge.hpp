// Mail merge: the document in memory is the template; it is saved into the work file MAIL.$$$,
// filled and printed once for every recipient, and loaded again from the work file after each
// letter. Recipients are the marked cards of the card file, or the lines of a data file that
// fill the "&&" fields.
#pragma once
#include <cstdio>
#include <string>

namespace letters {

constexpr const char* MergeWorkFile = "MAIL.$$$";
constexpr std::size_t MaxMergeDataFileLen = 79;
constexpr int MergeDataFieldWidth = 60;

// Form letters for the marked cards, after asking how many.
void MergeCardLetters();
// Form letters from the data file named by MergeDataFile.
void MergeDataLetters();

// The lines of an open data file, one field value each.
class DataLines {
 public:
  explicit DataLines(std::FILE* in) : in_(in) {}
  bool AtEnd();
  // The next line (at most 140 characters are kept, the rest of a longer line is skipped).
  std::string Next();
  int Taken() const { return taken_; }

 private:
  std::FILE* in_;
  int taken_ = 0;
};

// Fills the "&&" fields of the document from the data file; "Fehler!" where it has no line left.
void FillDataFields(DataLines& data);

}  // namespace letters
