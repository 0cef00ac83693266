// Counting words, characters, lines, paragraphs and pages.
#include "editor/text_counts.hpp"

#include <cstdio>
#include <string>
#include <vector>

#include "editor/editor_messages.hpp"
#include "editor/line_store.hpp"
#include "editor/page_layout.hpp"

namespace editor {

namespace {

// Counts a rectangle of lines and columns in one pass and shows the figures in a message box.
// CountText gathers words and characters line by line and closes a paragraph at a marker or at a
// line without text; the page figure follows from the line count. ShowCounts picks the marked
// block or the whole document and lays out each figure with Row.
constexpr int LabelWidth = 28;
constexpr int FigureWidth = 7;

// A label and its figure in fixed columns, so that the centred rows of the box line up.
std::string Row(const std::string& utf8Label, int figure) {
  int cells = 0;   // an umlaut takes two bytes here and one cell on the screen
  // UTF-8 continuation bytes are left out: "Wörter" has 7 bytes but 6 cells and gets 22 blanks. A
  // label must not exceed LabelWidth, as a negative difference would turn into a huge count.
  for (char c : utf8Label) cells += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  char number[16];
  std::snprintf(number, sizeof number, "%*d", FigureWidth, figure);
  return utf8Label + std::string(static_cast<std::size_t>(LabelWidth - cells), ' ') + number;
}

}  // namespace

TextCounts CountText(int first, int last, int firstCol, int lastCol) {
  TextCounts counts;
  int paragraphWords = 0;
  // n words in a paragraph have n − 1 blanks between them, across line ends too. "ab cd" followed
  // by "ef" gives 6 characters and 8 with blanks.
  auto endParagraph = [&] {
    if (paragraphWords > 0) {
      ++counts.paragraphs;
      counts.withBlanks += paragraphWords - 1;
    }
    paragraphWords = 0;
  };
  for (int n = first; n <= last; ++n) {
    const TextLine line = GetLine(n);
    const std::string_view cols = std::string_view(line).substr(
        static_cast<std::size_t>(firstCol - 1), static_cast<std::size_t>(lastCol - firstCol + 1));
    // inWord starts afresh on each line, so a word never runs on from the line above.
    bool inWord = false, empty = true;
    for (char c : cols) {
      const bool letter = c != ' ' && c != HardReturn;
      if (letter) {
        ++counts.characters;
        empty = false;
        if (!inWord) ++counts.words, ++paragraphWords;
      }
      inWord = letter;
    }
    // The marker is looked for in the whole line, so one outside the counted columns ends the
    // paragraph as well.
    if (empty || line.find(HardReturn) != std::string::npos) endParagraph();
  }
  // The last paragraph may have neither a marker nor a blank line behind it; if it is already
  // closed, this adds nothing.
  endParagraph();
  counts.withBlanks += counts.characters;
  counts.lines = last >= first ? last - first + 1 : 0;
  if (first == last && LineIsBlank(first)) counts.lines = 0;   // an empty document
  counts.pages = counts.lines > 0 ? PageOfLine(counts.lines) : 0;
  return counts;
}

void ShowCounts() {
  const LineStoreState& doc = Doc();
  const bool block = BlockExists();
  const TextCounts c = block ? CountText(doc.BlockBeginLine, doc.BlockEndLine, doc.BlockBeginCol, doc.BlockEndCol)
                             : CountText(1, doc.LastLine, 1, MaxLineLen);
  const std::string title = block ? "Markierter Block (Zeilen " + std::to_string(doc.BlockBeginLine) + "-" +
                                        std::to_string(doc.BlockEndLine) + ")"
                                  : std::string("Dokument");
  ShowEditorMessage({title, " ", Row("Wörter", c.words), Row("Zeichen ohne Leerzeichen", c.characters),
                     Row("Zeichen mit Leerzeichen", c.withBlanks), Row("Zeilen", c.lines),
                     Row("Absätze", c.paragraphs), Row("Druckseiten", c.pages)});
}

}  // namespace editor
