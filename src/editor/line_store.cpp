// The line store. Each non-blank line owns one block of the line pool, counted in the budget:
//
//   byte      content
//   0         size of the whole block, L + 2
//   1         L, the text length (1 … 140)
//   2 … L+1   the characters, code page 437
//
// Inserting and deleting lines moves only slot references, never text.
#include "editor/line_store.hpp"

#include <algorithm>
#include <array>
#include <cstring>

#include "editor/editor_state.hpp"
#include "editor/editor_messages.hpp"
#include "platform/heap_budget.hpp"
#include "platform/terminal_backend.hpp"

namespace editor {

namespace {

constexpr int BlockHeaderBytes = 2;

using Block = std::uint8_t*;

bool SlotsReady() { return !Doc().Slots.empty(); }

bool ValidLine(int n) { return n >= 1 && n <= MaxLines && SlotsReady(); }

Block& Slot(int n) { return Doc().Slots[static_cast<std::size_t>(n)]; }

// Gives line n's block back to the budget; the slot becomes empty.
void ReleaseLine(int n) {
  Block& block = Slot(n);
  if (block) {
    platform::HeapGive(block[0]);
    Doc().Pool.Give(block, block[0]);
    block = nullptr;
  }
}

void ReleaseAllLines() {
  for (int n = 1; n <= MaxLines; ++n) ReleaseLine(n);
  Doc().Pool.Clear();   // a new document starts with its blocks side by side
}

// Cuts trailing blanks off text.
std::string_view WithoutTrailingBlanks(std::string_view text) {
  return text.substr(0, static_cast<std::size_t>(TextLength(text)));
}

// The stored form of a line: no trailing blanks, a marker anywhere becomes one marker at the end.
// Written into buf (no allocation: this runs for every line a command touches); returns its length.
std::size_t NormalisedText(std::string_view text, std::array<char, MaxLineLen>& buf) {
  text = WithoutTrailingBlanks(text.substr(0, std::min<std::size_t>(text.size(), MaxLineLen)));
  std::copy(text.begin(), text.end(), buf.begin());
  if (text.find(HardReturn) == std::string_view::npos) return text.size();
  std::replace(buf.begin(), buf.begin() + static_cast<std::ptrdiff_t>(text.size()), HardReturn, ' ');
  auto length = static_cast<std::size_t>(TextLength(std::string_view(buf.data(), text.size())));
  if (length < MaxLineLen) buf[length++] = HardReturn;   // a full line loses its marker
  return length;
}

// Every refusal is told: a command stops at its first one, so the user sees one message per command.
void ReportStoreRefused() {
  ++Doc().StoresRefused;
  ShowEditorMessage({std::string(MemoryFullText)});
}

void RaiseLastLine(int n) { Doc().LastLine = std::max(Doc().LastLine, n); }

void LowerLastLineFrom(int n) {
  if (n == Doc().LastLine && n > 1) --Doc().LastLine;
}

}  // namespace

namespace {
// A plain namespace-scope object, so Doc() is a plain address (the store's loops call it for
// every line). Not `constinit`: clang with this standard library cannot prove std::string's
// default constructor constant, and the fuzz build uses clang.
LineStoreState document;
}  // namespace

LineStoreState& Doc() { return document; }

bool InitLineStore() {
  LineStoreState& doc = Doc();
  if (SlotsReady()) {
    ReleaseAllLines();
    platform::HeapGive(LineSlotTableBytes);
  }
  doc = LineStoreState{};
  if (!platform::HeapTake(LineSlotTableBytes)) return false;
  doc.Slots.resize(LineSlotCount + 1);   // index 0 unused: lines count from 1
  return true;
}

void ClearDocument() {
  if (SlotsReady()) ReleaseAllLines();
  ++Doc().DocumentsBegun;
  Doc().LastLine = 1;
  ClearBlockMarks();
  EditorState& ed = Ed();
  ed.TopLine = 1;
  ed.CurLine = 1;
  ed.CurCol = DefaultLeftMargin;
  ed.Form = TextForm::Dos;
}

TextLine GetLine(int n) {
  TextLine line = BlankLine;
  if (!ValidLine(n)) return line;
  const Block& block = Slot(n);
  if (block) std::copy_n(block + BlockHeaderBytes, block[1], line.begin());
  return line;
}

std::string_view LineText(int n) {
  if (!ValidLine(n)) return {};
  const Block& block = Slot(n);
  if (!block) return {};
  return {reinterpret_cast<const char*>(block + BlockHeaderBytes), block[1]};
}

bool LineIsBlank(int n) { return !ValidLine(n) || !Slot(n); }

bool StoreLine(int n, std::string_view text) {
  platform::CheckTermination();
  if (!ValidLine(n)) return false;
  LineStoreState& doc = Doc();
  Block& slot = doc.Slots[static_cast<std::size_t>(n)];
  const bool hadText = static_cast<bool>(slot);
  std::array<char, MaxLineLen> buf;
  const std::size_t length = NormalisedText(text, buf);
  if (length == 0) {
    if (hadText) doc.TextSaved = false;   // text removed is a change to save
    ReleaseLine(n);
    LowerLastLineFrom(n);
    return true;
  }
  // The reserve is tested as if the old text were given back; a text that needs no more memory
  // than the line holds is always taken (deleting must work when memory is short), and a refused
  // store keeps the old text.
  const std::int64_t oldSize = hadText ? slot[0] : 0;
  const auto size = static_cast<std::int64_t>(length) + BlockHeaderBytes;
  const bool fits = size <= oldSize || platform::HeapLargestFree() + oldSize >= MemoryReserve;
  if (!fits) {
    ReportStoreRefused();
  } else {
    if (oldSize != size) {   // a block of the same size is written over in place
      ReleaseLine(n);
      platform::HeapTake(size);   // cannot fail: the reserve is free
      slot = doc.Pool.Take(static_cast<std::size_t>(size));
    }
    Block& block = slot;
    block[0] = static_cast<std::uint8_t>(size);
    block[1] = static_cast<std::uint8_t>(length);
    std::copy(buf.begin(), buf.begin() + static_cast<std::ptrdiff_t>(length), block + BlockHeaderBytes);
    doc.TextSaved = false;
  }
  RaiseLastLine(n);
  return fits;
}

void RotateLines(int first, int middle, int last) {
  if (first < 1 || first >= middle || middle >= last || last > MaxLines + 1 || !SlotsReady()) return;
  LineStoreState& doc = Doc();
  const auto begin = doc.Slots.begin();
  std::rotate(begin + first, begin + middle, begin + last);
  doc.TextSaved = false;
  ++doc.LineShifts;
  for (int n = last - 1; n > doc.LastLine; --n) {
    if (Slot(n)) {
      doc.LastLine = n;
      break;
    }
  }
  // Blank lines that came to the end of the text are not part of it.
  while (doc.LastLine > 1 && doc.LastLine >= first && doc.LastLine < last && !Slot(doc.LastLine)) --doc.LastLine;
}

bool InsertLines(int at, int count) {
  if (count <= 0) return true;
  if (at < 1 || !SlotsReady()) return false;
  if (at > MaxLines) return true;
  LineStoreState& doc = Doc();
  const int last = doc.LastLine;
  const bool linesMove = at <= last;
  if (linesMove) {
    // Lines from firstLost on would land beyond the last line number.
    const int firstLost = std::max(at, MaxLines - count + 1);
    for (int n = firstLost; n <= last; ++n) {
      if (Slot(n)) return false;
    }
    // Slots at … keep move down by count; the slots they land on are blank (checked above, or
    // beyond LastLine), so a rotation moves them without releasing anything.
    const int keepEnd = std::min(last, MaxLines - count) + 1;
    if (keepEnd > at) {
      const auto begin = doc.Slots.begin();
      const bool movedText = std::any_of(begin + at, begin + keepEnd, [](const Block& b) { return b != nullptr; });
      std::rotate(begin + at, begin + keepEnd, begin + keepEnd + count);
      if (movedText) doc.TextSaved = false;
    }
    doc.LastLine = std::min(last + count, MaxLines);
  }
  for (int n = at; n <= std::min(MaxLines, at + count - 1); ++n) ReleaseLine(n);
  ++doc.LineShifts;
  if (doc.BlockBeginLine >= at) doc.BlockBeginLine = std::min(doc.BlockBeginLine + count, MaxLines);
  if (doc.BlockEndLine >= at) doc.BlockEndLine = std::min(doc.BlockEndLine + count, MaxLines);
  return true;
}

void DeleteLines(int start, int count) {
  LineStoreState& doc = Doc();
  if (count < 1 || start < 1 || start > doc.LastLine || !SlotsReady()) return;
  const int last = doc.LastLine;
  count = std::min(count, last - start + 1);
  const int lastDeleted = start + count - 1;
  bool changed = false;
  for (int n = start; n <= lastDeleted; ++n) {
    changed = changed || static_cast<bool>(Slot(n));
    ReleaseLine(n);
  }
  const auto begin = doc.Slots.begin();
  changed = changed || std::any_of(begin + lastDeleted + 1, begin + last + 1, [](const Block& b) { return b != nullptr; });
  std::rotate(begin + start, begin + lastDeleted + 1, begin + last + 1);   // the released slots go behind
  if (changed) doc.TextSaved = false;
  ++doc.LineShifts;
  doc.LastLine = std::max(1, last - count);

  const bool hadBlock = BlockExists();
  auto shift = [&](int& mark, int inRange) {
    if (mark > lastDeleted) mark -= count;
    else if (mark >= start) mark = inRange;
  };
  shift(doc.BlockBeginLine, start);
  shift(doc.BlockEndLine, start - 1);
  if (hadBlock && doc.BlockBeginLine > doc.BlockEndLine) ClearBlockMarks();
}

bool SetChar(int col, int n, char ch) {
  if (col < 1 || col > MaxLineLen) return true;
  TextLine& work = Doc().WorkLine;
  work = GetLine(n);
  work[static_cast<std::size_t>(col - 1)] = ch;
  return StoreLine(n, work);
}

std::int64_t LineBytes(int n) { return LineIsBlank(n) ? 0 : Slot(n)[0]; }

bool RoomToGrow(std::int64_t bytes) {
  if (bytes <= 0 || platform::HeapLargestFree() - bytes >= MemoryReserve) return true;
  ReportStoreRefused();
  return false;
}

int TextLength(std::string_view line) {
  // A plain loop: find_last_not_of searches a set for every character, and every store and
  // redraw asks for this.
  constexpr std::uint64_t EightBlanks = 0x2020202020202020;
  std::size_t end = line.size();
  for (std::uint64_t word = 0; end >= sizeof word; end -= sizeof word) {
    std::memcpy(&word, line.data() + end - sizeof word, sizeof word);
    if (word != EightBlanks) break;
  }
  while (end > 0 && line[end - 1] == ' ') --end;
  return static_cast<int>(end);
}

void ClearBlockMarks() {
  LineStoreState& doc = Doc();
  doc.BlockBeginLine = 2;
  doc.BlockEndLine = 1;
  doc.BlockBeginCol = 2;
  doc.BlockEndCol = 1;
}

bool BlockExists() {
  const LineStoreState& doc = Doc();
  return doc.BlockBeginCol <= doc.BlockEndCol && doc.BlockBeginLine <= doc.BlockEndLine;
}

bool BlockMarked() {
  if (BlockExists()) return true;
  ShowEditorMessage({"Es ist kein Block markiert!"});
  return false;
}

}  // namespace editor
