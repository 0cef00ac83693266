// Formatting routines and the commands built on them.
#include "editor/format.hpp"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "editor/blocks.hpp"
#include "editor/editor_messages.hpp"
#include "editor/editor_state.hpp"
#include "editor/line_text.hpp"
#include "editor/screen_view.hpp"
#include "platform/heap_budget.hpp"
#include "platform/window_kit.hpp"

namespace editor {

namespace {

constexpr std::size_t Width = MaxLineLen;

TextLine Padded(std::string text) {
  text.resize(Width, ' ');
  return text;
}

}  // namespace

TextLine LineCompress(std::string_view line, int startCol, int* wordCount) {
  std::string result(ColIndex(std::clamp(startCol, 1, MaxLineLen)), ' ');
  int counted = 0;
  const std::string_view text = line.substr(0, std::min(line.size(), Width));
  std::size_t pos = 0;
  while (pos < text.size()) {
    if (IsBlank(text[pos])) {
      ++pos;
      continue;
    }
    const std::size_t end = std::min(text.find(' ', pos), text.size());
    if (end - pos >= 2) ++counted;
    result.append(text.substr(pos, end - pos));
    result += ' ';
    pos = end;
  }
  if (wordCount) *wordCount = counted;
  if (result.size() > Width) result.resize(Width);
  return Padded(std::move(result));
}

TextLine LineJustify(std::string_view line, int left, int right) {
  int words = 0;
  TextLine result = LineCompress(line, left, &words);
  left = std::clamp(left, 1, MaxLineLen);
  right = std::clamp(right, left, MaxLineLen);
  const bool fits = TextLength(result) <= right;
  if (words < 2 || !fits || result.find(HardReturn) != std::string::npos) return result;
  // Each pass widens every gap by one, right to left, until the last word reaches column right.
  for (int pass = 0; pass < right - left + 1 && IsBlank(result[ColIndex(right)]); ++pass) {
    for (int col = right; col > left; --col) {
      if (!IsBlank(result[ColIndex(right)])) break;
      if (!IsBlank(result[ColIndex(col)]) && IsBlank(result[ColIndex(col - 1)])) {
        result.insert(ColIndex(col - 1), 1, ' ');
        result.resize(Width);
      }
    }
  }
  return result;
}

TextLine LineCentre(std::string_view line) {
  const std::string text = TextPart(line);
  const std::size_t first = text.find_first_not_of(' ');
  const std::string words = first == std::string::npos ? std::string() : text.substr(first);
  const int left = Ed().LeftMargin;
  const int right = Ed().RightMargin;
  const int length = static_cast<int>(words.size());
  // Blanks added in pairs around the text until it reaches the right margin.
  const int used = left - 1 + length;
  const int pairs = used >= right ? 0 : (right - used + 1) / 2;
  return Padded(std::string(static_cast<std::size_t>(left - 1 + pairs), ' ') + words);
}

int LongestWord(std::string_view line) {
  int longest = 0;
  int run = 0;
  for (char ch : line.substr(0, static_cast<std::size_t>(TextLength(line)))) {
    run = IsBlank(ch) ? 0 : run + 1;
    longest = std::max(longest, run);
  }
  return longest;
}

// ---------------------------------------------------------------------------------------------
// FormatBlock, in phases: take buffers, check the block, re-flow into the buffers, write back.

namespace {

// The format buffers, taken from the heap budget and given back on every way out.
class FormatBuffers {
 public:
  FormatBuffers() {
    while (lines_.size() < FormatBufferLimit && TakeOne()) {
    }
  }
  ~FormatBuffers() { platform::HeapGive(static_cast<std::int64_t>(lines_.size()) * FormatBufferBytes); }
  FormatBuffers(const FormatBuffers&) = delete;
  FormatBuffers& operator=(const FormatBuffers&) = delete;

  int Count() const { return static_cast<int>(lines_.size()); }
  // Buffer j (1-based), taking more buffers when the estimate was too small; false if none left.
  bool Ensure(int j) {
    while (Count() < j) {
      if (!TakeOne()) return false;
    }
    return true;
  }
  TextLine& operator[](int j) { return lines_[static_cast<std::size_t>(j - 1)]; }

 private:
  bool TakeOne() {
    if (platform::HeapLargestFree() <= FormatHeapKeep || !platform::HeapTake(FormatBufferBytes)) return false;
    lines_.push_back(BlankLine);
    return true;
  }
  std::vector<TextLine> lines_;
};


void TooLargeMessage(int capacity) {
  const int limit = capacity > 10 ? capacity - 10 : capacity;
  char count[16];
  std::snprintf(count, sizeof count, "%3d", limit);
  ShowEditorMessage({" ", "Der von Ihnen gewählte Block zur Formatierung ist zu groß !",
                     "Der Block darf z.Z. nicht länger als " + std::string(count) + " sein!"});
}

// Steps before anything changes; false after showing the reason.
bool CheckBlock(int beginLine, int endLine, bool testMarked, int buffers, bool quiet) {
  const int left = Ed().LeftMargin;
  const int right = Ed().RightMargin;
  auto show = [quiet](std::vector<std::string> lines) {
    if (!quiet) ShowEditorMessage(lines);
  };
  for (int n = beginLine; n <= endLine; ++n) {
    TextLine line = GetLine(n);
    std::replace(line.begin(), line.end(), HardReturn, ' ');   // the marker is no letter
    if (LongestWord(line) > right - left) {
      show({"Blockformatierung nicht möglich!", "In einer Zeile ist ein Wort größer als die Textbegrenzung!"});
      return false;
    }
  }
  if (testMarked && !(quiet ? BlockExists() : BlockMarked())) return false;
  if (right - left < NarrowestFormatWidth) {
    show({"Block ist zu schmal"});
    return false;
  }
  const int capacity = (right - left) * buffers / MaxLineLen;
  if (endLine - beginLine > capacity) {
    if (!quiet) TooLargeMessage(capacity);
    return false;
  }
  return true;
}

// Pours the words of the lines into the buffers; the result is the number of output lines, or 0
// when the buffers ran out.
int Reflow(FormatBuffers& buffers, int beginLine, int endLine) {
  const int left = Ed().LeftMargin;
  const int right = Ed().RightMargin;
  int j = 1;
  int col = left;
  for (int n = beginLine; n <= endLine; ++n) {
    const std::string text = TextPart(LineCompress(GetLine(n), 1)) + ' ';
    for (char ch : text) {
      // No output line begins with a blank or a marker.
      if (col == left && (IsBlank(ch) || ch == HardReturn)) continue;
      // The marker is not copied but keeps its column blank.
      if (ch != HardReturn) buffers[j][ColIndex(col)] = ch;
      if (++col <= right) continue;
      TextLine& full = buffers[j];
      int breakCol = right;
      while (breakCol >= left && !IsBlank(full[ColIndex(breakCol)])) --breakCol;
      if (breakCol < left) breakCol = right;   // no blank: cannot happen after the word test
      const std::string tail = full.substr(ColIndex(breakCol + 1), static_cast<std::size_t>(right - breakCol));
      std::fill(full.begin() + static_cast<std::ptrdiff_t>(ColIndex(breakCol)), full.end(), ' ');
      full = LineJustify(full, left, right);
      if (!buffers.Ensure(++j)) return 0;
      buffers[j].replace(ColIndex(left), tail.size(), tail);
      col = left + static_cast<int>(tail.size());
    }
  }
  // The marker never stands on a line of its own: an empty last line is dropped.
  if (j > 1 && TextLength(buffers[j]) == 0) --j;
  buffers[j] = Padded(TextPart(LineCompress(buffers[j], left)) + HardReturn);
  return j;
}

// Plays the write-back against the heap: old lines are given back as the new ones replace them,
// and every new line must find the store's reserve free, so no line is left empty.
bool StoreHasRoom(FormatBuffers& buffers, int count, int beginLine, int endLine) {
  auto cost = [](int length) { return length > 0 ? length + 2 : 0; };
  std::vector<int> oldCost;
  for (int n = beginLine; n <= endLine; ++n) oldCost.push_back(cost(TextLength(GetLine(n))));
  const int old = static_cast<int>(oldCost.size());
  std::int64_t free = platform::HeapLargestFree();
  const int deleted = std::max(0, old - count);
  for (int i = 0; i < deleted; ++i) free += oldCost[static_cast<std::size_t>(i)];
  for (int j = 1; j <= count; ++j) {
    const int oldIndex = deleted + j - 1;
    if (oldIndex < old) free += oldCost[static_cast<std::size_t>(oldIndex)];
    const int newCost = cost(TextLength(buffers[j]));
    if (newCost == 0) continue;
    if (free < MemoryReserve) return false;
    free -= newCost;
  }
  return true;
}

}  // namespace

bool FormatBlock(int& beginCol, int& beginLine, int& endCol, int& endLine, bool testMarked, bool quiet) {
  FormatBuffers buffers;
  if (buffers.Count() == 0) {
    if (!quiet) ShowEditorMessage({"Keine Blockformatierung möglich!"});
    return false;
  }
  const int first = beginLine;
  const int last = endLine;
  if (!CheckBlock(first, last, testMarked, buffers.Count(), quiet)) return false;
  if (first < 1 || first > last || last > MaxLines) return false;

  const bool waitBox = last - first > 5 && !quiet;
  if (waitBox) EditorWaitOpen();
  // Closed on every way out; before the redraw, so the box does not restore the old text over it.
  struct WaitGuard {
    bool open;
    void Close() {
      if (open) EditorWaitClose();
      open = false;
    }
    ~WaitGuard() { Close(); }
  } guard{waitBox};

  const int count = Reflow(buffers, first, last);
  if (count == 0) {
    if (!quiet) TooLargeMessage((Ed().RightMargin - Ed().LeftMargin) * buffers.Count() / MaxLineLen);
    return false;
  }
  if (!StoreHasRoom(buffers, count, first, last)) {
    if (!quiet) ShowEditorMessage({std::string(MemoryFullText)});
    return false;
  }
  const int old = last - first + 1;
  if (count > old && (first + count - 1 > MaxLines || !InsertLines(last + 1, count - old))) {
    if (!quiet) ShowEditorMessage({std::string(TooManyLinesText)});
    return false;
  }
  if (count < old) DeleteLines(first, old - count);
  for (int j = 1; j <= count; ++j) StoreLine(first + j - 1, buffers[j]);

  beginLine = first;
  beginCol = Ed().LeftMargin;
  endCol = Ed().RightMargin;
  endLine = first + count - 1;
  guard.Close();
  RedrawText();
  return true;
}

// ---------------------------------------------------------------------------------------------
// Commands.

namespace {

using LineTransform = TextLine (*)(std::string_view);

TextLine CompressAtMargin(std::string_view line) { return LineCompress(line, Ed().LeftMargin); }
TextLine JustifyAtMargins(std::string_view line) { return LineJustify(line, Ed().LeftMargin, Ed().RightMargin); }
TextLine CentreAtMargins(std::string_view line) { return LineCentre(line); }

enum class Transformed { Done, WouldCut, NoMemory };

// Applies transform to line n unless that would cut text off or the store refuses it.
Transformed TransformLine(int n, LineTransform transform) {
  const TextLine before = GetLine(n);
  const TextLine after = transform(before);
  if (NonBlankCount(after) != NonBlankCount(before)) return Transformed::WouldCut;
  if (after != before && !StoreLine(n, after)) return Transformed::NoMemory;
  return Transformed::Done;
}

void TransformCursorLine(LineTransform transform) {
  const EditorState& ed = Ed();
  const Transformed result = TransformLine(ed.CurLine, transform);
  if (result == Transformed::WouldCut) platform::WarnBeep();
  if (result == Transformed::Done) RedrawLine(ed.CurLine);
}

// A line that would be cut is left out with a beep at the end; a refused store (the store has
// shown its message) ends the run.
void TransformBlockLines(LineTransform transform) {
  if (!BlockExists()) return;
  EditorWaitOpen();
  bool refused = false;
  for (int n = Doc().BlockBeginLine; n <= Doc().BlockEndLine; ++n) {
    const Transformed result = TransformLine(n, transform);
    if (result == Transformed::NoMemory) break;
    if (result == Transformed::WouldCut) refused = true;
  }
  EditorWaitClose();
  if (refused) platform::WarnBeep();
  RedrawText();
}

}  // namespace

void CompressCursorLine() { TransformCursorLine(CompressAtMargin); }
void JustifyCursorLine() { TransformCursorLine(JustifyAtMargins); }
void CentreCursorLine() { TransformCursorLine(CentreAtMargins); }
void CompressBlockLines() { TransformBlockLines(CompressAtMargin); }
void CentreBlockLines() { TransformBlockLines(CentreAtMargins); }

void FormatMarkedBlock() {
  LineStoreState& doc = Doc();
  FormatBlock(doc.BlockBeginCol, doc.BlockBeginLine, doc.BlockEndCol, doc.BlockEndLine, true);
}

void FormatParagraph() {
  const ParagraphRange paragraph = ParagraphBounds(Ed().CurLine);
  if (paragraph.first == 0) return;
  LineStoreState& doc = Doc();
  doc.BlockBeginLine = paragraph.first;
  doc.BlockEndLine = paragraph.last;
  doc.BlockBeginCol = 1;
  doc.BlockEndCol = MaxLineLen;
  FormatBlock(doc.BlockBeginCol, doc.BlockBeginLine, doc.BlockEndCol, doc.BlockEndLine, false);
  ClearBlockMarks();
  RedrawText();
}

}  // namespace editor
