// Formatting: words arranged between the margins. Single lines are compressed, justified or
// centred; FormatBlock re-flows a range of lines into one justified paragraph. Columns are 1-based.
#pragma once
#include <string_view>

#include "editor/line_store.hpp"

namespace editor {

// Free heap a format buffer needs, and what FormatBlock leaves free while taking buffers.
constexpr int FormatBufferBytes = MaxLineLen + 1;
constexpr int FormatBufferLimit = 200;
constexpr std::int64_t FormatHeapKeep = 30000;
constexpr int NarrowestFormatWidth = 20;   // RightMargin - LeftMargin below this is refused

// The words of line (runs of non-blanks; a marker belongs to the word before it) one blank
// apart, the first in column startCol; cut at 140. wordCount (optional) receives the number of
// words of two or more characters.
TextLine LineCompress(std::string_view line, int startCol, int* wordCount = nullptr);
// The line compressed from left and spread so its last word ends in column right; left as
// compressed when it has fewer than two words of two or more characters, when it does not fit
// between the margins, or when it ends a paragraph.
TextLine LineJustify(std::string_view line, int left, int right);
// The text of line centred between LeftMargin and RightMargin (odd space: one more on the left).
TextLine LineCentre(std::string_view line);
// Length of the longest run of non-blanks.
int LongestWord(std::string_view line);

// Re-flows lines beginLine … endLine into one paragraph justified between the margins, its last
// line single-spaced and ending with the marker. On success the in-out marks cover the new text
// with columns LeftMargin … RightMargin. Every failure shows its message (unless quiet) and
// changes nothing. testMarked asks for the test that a block is marked.
bool FormatBlock(int& beginCol, int& beginLine, int& endCol, int& endLine, bool testMarked,
                 bool quiet = false);

// Editor commands. Cursor-line commands that would push text past column 140 beep and leave the
// line as it was; the block commands skip such lines.
void CompressCursorLine();   // ^B: words from LeftMargin, one blank apart
void JustifyCursorLine();    // ^OM
void CentreCursorLine();     // ^OC
void CompressBlockLines();   // ^KN: every block line, whatever the block's columns
void CentreBlockLines();     // ^KZ
void FormatMarkedBlock();    // ^KF
void FormatParagraph();      // Alt-F: the paragraph around the cursor; the block marks are cleared

}  // namespace editor
