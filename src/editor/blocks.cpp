// Block operations on the marks of the line store and the cursor of the editor state.
#include "editor/blocks.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "editor/editor_messages.hpp"
#include "editor/editor_state.hpp"
#include "editor/line_store.hpp"
#include "editor/screen_view.hpp"
#include "ui/dialogs.hpp"

namespace editor {

namespace {

constexpr std::string_view SelfCopyText = "Block kann nicht in sich selbst kopiert werden!";
constexpr std::string_view FrameQuestion = "Rahmen in dem markierten Block erstellen?";

bool EndsParagraph(const TextLine& line) { return line.find(HardReturn) != std::string::npos; }

// The last line that holds text, 0 in an empty document.
int LastTextLine() {
  int n = Doc().LastLine;
  while (n >= 1 && LineIsBlank(n)) --n;
  return n;
}

void SetWholeLineMarks(int first, int last) {
  LineStoreState& doc = Doc();
  doc.BlockBeginLine = first;
  doc.BlockEndLine = last;
  doc.BlockBeginCol = WholeLineBeginCol;
  doc.BlockEndCol = WholeLineEndCol;
}

// Every line of the block gets `fill` in the block's columns; a store refused for lack of memory
// ends the fill there (each line is whole: filled or as it was).
void FillColumns(char fill) {
  const LineStoreState& doc = Doc();
  const int first = doc.BlockBeginCol, width = doc.BlockEndCol - doc.BlockBeginCol + 1;
  for (int n = doc.BlockBeginLine; n <= std::min(doc.BlockEndLine, MaxLines); ++n) {
    TextLine& work = Doc().WorkLine;
    work = GetLine(n);
    work.replace(static_cast<std::size_t>(first - 1), static_cast<std::size_t>(width),
                 static_cast<std::size_t>(width), fill);
    if (!StoreLine(n, work)) return;
  }
}

// At most the bytes that lines first … last can grow by when text is written up to column col
// (a paragraph end pushed behind it included). Cheap: only the stored sizes are read.
std::int64_t GrowthUpTo(int first, int last, int col) {
  const std::int64_t most = std::min(col + 1, MaxLineLen) + 2;
  std::int64_t growth = 0;
  for (int n = first; n <= last; ++n) growth += std::max<std::int64_t>(0, most - LineBytes(n));
  return growth;
}

// Whole lines in front of the cursor line; the block may lie above or below it.
// A whole-line move: the block's lines and the lines between it and the cursor change places,
// so the document never grows and a full document can move its lines too.
bool RotateBlockLines(BlockPlace& p, int count) {
  if (p.curLine < p.beginLine) {
    RotateLines(p.curLine, p.beginLine, p.endLine + 1);
  } else {
    RotateLines(p.beginLine, p.endLine + 1, p.curLine);
    p.curLine -= count;
  }
  p.curCol = 1;
  p.beginLine = p.curLine;
  p.endLine = p.curLine + count - 1;
  p.beginCol = WholeLineBeginCol;
  p.endCol = WholeLineEndCol;
  return true;
}

bool TransferLines(BlockPlace& p, bool move) {
  const int count = p.endLine - p.beginLine + 1;
  if (p.curLine >= p.beginLine && p.curLine <= p.endLine) {
    if (!move) ShowEditorMessage({std::string(SelfCopyText)});
    return false;
  }
  if (move) return RotateBlockLines(p, count);
  // The lines the document needs once the copy stands in front of the cursor line.
  const int lastText = LastTextLine();
  const int needed = (p.curLine <= lastText ? lastText : p.curLine - 1) + count;
  if (needed > MaxLines) {
    ShowEditorMessage({std::string(TooManyLinesText)});
    return false;
  }
  std::int64_t copyBytes = 0;
  for (int s = p.beginLine; s <= p.endLine; ++s) copyBytes += LineBytes(s);
  if (!RoomToGrow(copyBytes)) return false;
  if (!InsertLines(p.curLine, count)) {
    ShowEditorMessage({std::string(TooManyLinesText)});
    return false;
  }
  const int first = p.beginLine >= p.curLine ? p.beginLine + count : p.beginLine;
  const int last = first + count - 1;
  p.curCol = 1;
  for (int s = first; s <= last; ++s) {
    const int t = p.curLine + (s - first);
    if (t <= MaxLines) StoreLine(t, GetLine(s));
  }
  p.beginLine = p.curLine;
  p.endLine = std::min(p.curLine + count - 1, MaxLines);
  p.beginCol = WholeLineBeginCol;
  p.endCol = WholeLineEndCol;
  return true;
}

// Cells of a column block onto the cells at the cursor. All source cells are read before any
// is written, which gives the result of visiting the cells in the order that never overwrites
// an unread source cell; cells whose target lies behind column 140 or line 9999 stay untouched.
// False (nothing changed) when the store may lack the memory: a move stopped half-way would lose
// the cells taken from their place.
bool TransferColumns(BlockPlace& p, bool move) {
  const int colShift = p.curCol - p.beginCol, lineShift = p.curLine - p.beginLine;
  const int lastSourceCol = std::min(p.endCol, MaxLineLen - colShift);
  const int lastSourceLine = std::min(p.endLine, MaxLines - lineShift);
  if (lastSourceCol >= p.beginCol && lastSourceLine >= p.beginLine) {
    if (!RoomToGrow(GrowthUpTo(p.curLine, lastSourceLine + lineShift, lastSourceCol + colShift))) return false;
    const auto from = static_cast<std::size_t>(p.beginCol - 1);
    const auto width = static_cast<std::size_t>(lastSourceCol - p.beginCol + 1);
    // The source cells, one row of `width` characters per source line.
    // Read from the stored text and written through one padded buffer: no line is copied into
    // a string of its own (a block over the whole document touches 9999 lines in one key).
    std::string cells;
    cells.reserve(width * static_cast<std::size_t>(lastSourceLine - p.beginLine + 1));
    for (int n = p.beginLine; n <= lastSourceLine; ++n) {
      const std::string_view text = LineText(n);
      const std::string_view part = from < text.size() ? text.substr(from, width) : std::string_view();
      cells.append(part);
      cells.append(width - part.size(), ' ');
    }
    const std::string blanks(width, ' ');
    const auto to = static_cast<std::size_t>(p.curCol - 1);

    const int firstTarget = p.curLine, lastTarget = lastSourceLine + lineShift;
    const int firstLine = move ? std::min(p.beginLine, firstTarget) : firstTarget;
    const int lastLine = move ? std::max(lastSourceLine, lastTarget) : lastTarget;
    std::array<char, MaxLineLen> line;
    for (int n = firstLine; n <= lastLine; ++n) {
      const std::string_view text = LineText(n);
      std::fill(std::copy(text.begin(), text.end(), line.begin()), line.end(), ' ');
      bool changed = false;
      auto put = [&](std::size_t col, std::string_view cellsOfLine) {
        const auto at = line.begin() + static_cast<std::ptrdiff_t>(col);
        if (std::equal(cellsOfLine.begin(), cellsOfLine.end(), at)) return;
        std::copy(cellsOfLine.begin(), cellsOfLine.end(), at);
        changed = true;
      };
      if (move && n >= p.beginLine && n <= lastSourceLine) put(from, blanks);
      if (n >= firstTarget && n <= lastTarget) {
        put(to, std::string_view(cells).substr(static_cast<std::size_t>(n - firstTarget) * width, width));
      }
      if (changed) StoreLine(n, std::string_view(line.data(), line.size()));
    }
  }
  p.endCol = std::min(p.curCol + p.endCol - p.beginCol, MaxLineLen);
  p.endLine = std::min(p.curLine + p.endLine - p.beginLine, MaxLines);
  p.beginCol = p.curCol;
  p.beginLine = p.curLine;
  return true;
}

void CopyOrMove(bool move) {
  if (!BlockMarked()) return;
  LineStoreState& doc = Doc();
  EditorState& ed = Ed();
  BlockPlace place{doc.BlockBeginCol, doc.BlockBeginLine, doc.BlockEndCol, doc.BlockEndLine,
                   ed.CurCol, ed.CurLine};
  const bool wholeLines = IsWholeLineBlock();
  if (!TransferBlock(place, move)) return;
  doc.BlockBeginCol = place.beginCol;
  doc.BlockBeginLine = place.beginLine;
  doc.BlockEndCol = place.endCol;
  doc.BlockEndLine = place.endLine;
  ed.CurCol = place.curCol;
  ed.CurLine = place.curLine;
  if (wholeLines) ed.TopLine = CentreTop(ed.CurLine);
}

}  // namespace

ParagraphRange ParagraphBounds(int line) {
  auto empty = [](int n) { return LineIsBlank(n); };
  auto ends = [](int n) { return EndsParagraph(GetLine(n)); };
  if (empty(line)) return {};
  if (line == 1 && ends(1)) return {1, 1};
  int first = std::max(line - 1, 1);
  while (first > 1 && !ends(first) && !empty(first)) --first;
  if (empty(first) || ends(first)) ++first;
  int last = line;
  while (last < MaxLines && !ends(last) && !empty(last)) ++last;
  if (empty(last)) --last;
  return {first, last};
}

WordSpan WordBounds(std::string_view line, int col) {
  const int length = TextLength(line);
  auto blankAt = [&](int c) { return c < 1 || c > length || line[static_cast<std::size_t>(c - 1)] == ' '; };
  if (blankAt(col)) return {};
  int start = col;
  while (!blankAt(start) && start > 1) --start;
  if (blankAt(start)) ++start;
  int end = col;
  while (!blankAt(end) && end < length) ++end;
  if (blankAt(end)) --end;
  return {start, end};
}

bool IsWholeLineBlock() {
  const LineStoreState& doc = Doc();
  return BlockExists() && doc.BlockBeginCol == WholeLineBeginCol && doc.BlockEndCol == WholeLineEndCol;
}

void MarkBlockBegin() {
  Doc().BlockBeginCol = Ed().CurCol;
  Doc().BlockBeginLine = Ed().CurLine;
}

void MarkBlockEnd() {
  Doc().BlockEndCol = Ed().CurCol;
  Doc().BlockEndLine = Ed().CurLine;
}

void MarkParagraph() {
  const ParagraphRange paragraph = ParagraphBounds(Ed().CurLine);
  if (paragraph.first != 0) SetWholeLineMarks(paragraph.first, paragraph.last);
}

void MarkWord() {
  const WordSpan word = WordBounds(GetLine(Ed().CurLine), Ed().CurCol);
  if (word.start == 0) return;
  LineStoreState& doc = Doc();
  doc.BlockBeginLine = doc.BlockEndLine = Ed().CurLine;
  doc.BlockBeginCol = word.start;
  doc.BlockEndCol = word.end;
}

void ExtendBlock() {
  Doc().BlockBeginCol = WholeLineBeginCol;
  Doc().BlockEndCol = WholeLineEndCol;
}

void HideBlock() { ClearBlockMarks(); }

void DeleteBlock() {
  if (!BlockMarked()) return;
  const LineStoreState& doc = Doc();
  if (IsWholeLineBlock()) {
    DeleteLines(doc.BlockBeginLine, doc.BlockEndLine - doc.BlockBeginLine + 1);
  } else {
    FillColumns(' ');
  }
  ClearBlockMarks();
}

void FillBlock() {
  if (!BlockMarked()) return;
  FillColumns(static_cast<char>(Ed().AsciiChar));
}

void CopyBlock() { CopyOrMove(false); }

void MoveBlock() { CopyOrMove(true); }

bool TransferBlock(BlockPlace& place, bool move) {
  if (place.beginCol > place.endCol || place.beginLine > place.endLine) return false;
  if (place.beginCol == WholeLineBeginCol && place.endCol == WholeLineEndCol) return TransferLines(place, move);
  EditorWaitOpen();
  const bool done = TransferColumns(place, move);
  EditorWaitClose();
  return done;
}

void FrameBlock() {
  if (!BlockMarked()) return;
  if (!ui::AskYesNo(FrameQuestion)) return;
  const LineStoreState& doc = Doc();
  const int top = doc.BlockBeginLine, bottom = doc.BlockEndLine;
  const int left = doc.BlockBeginCol, right = doc.BlockEndCol;
  if (!RoomToGrow(GrowthUpTo(top, bottom, right))) return;   // never half a frame
  SetChar(left, top, FrameTopLeft);
  SetChar(right, top, FrameTopRight);
  SetChar(left, bottom, FrameBottomLeft);
  SetChar(right, bottom, FrameBottomRight);
  for (int line : {top, bottom}) {
    for (int c = left + 1; c <= right - 1; ++c) SetChar(c, line, FrameHorizontal);
  }
  for (int n = top + 1; n <= bottom - 1; ++n) {
    SetChar(left, n, FrameVertical);
    SetChar(right, n, FrameVertical);
  }
}

}  // namespace editor
