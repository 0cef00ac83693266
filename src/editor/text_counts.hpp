// Counting the document or the marked block: words, characters, lines, paragraphs and the
// printed pages they fill (by the page arithmetic the print engine uses).
#pragma once

namespace editor {

struct TextCounts {
  int words = 0;            // runs of characters other than the blank (the marker is no character)
  int characters = 0;       // characters other than blanks and the marker
  int withBlanks = 0;       // characters with one blank between neighbouring words of a paragraph
  int lines = 0;            // document lines, blank ones between the text included
  int paragraphs = 0;       // paragraphs holding text
  int pages = 0;            // printed pages the lines fill
};

// Counts lines first … last, columns firstCol … lastCol of each.
TextCounts CountText(int first, int last, int firstCol, int lastCol);

// ^QW: shows the counts of the marked block, or of the whole document when none is marked.
void ShowCounts();

}  // namespace editor
