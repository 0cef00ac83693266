#include "platform/terminal_writer.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/codepage.hpp"

namespace platform {

namespace {

// Unchanged cells shorter than this between two changes are written again rather than jumped
// over: a cursor move costs about as much.
constexpr int SkipAtLeast = 6;
// Blanks at a line's end shorter than this are written rather than erased.
constexpr int EraseAtLeast = 4;
// Rows that reappear shifted are worth a scroll only when they hold this many non-blank cells.
constexpr int ShiftWorthCells = 16;
// The shifts of rows tried per update: more rarely pay for the time.
constexpr int MaxShifts = 1;
// Rows scrolled in are erased in the current background, unless another one is this much more
// common among their blanks.
constexpr int BackgroundWorthCells = 8;

bool Blank(Cell cell) { return cell.ch == ' ' || cell.ch == 0; }

template <typename Row>
std::uint64_t RowHash(const Row& row) {
  static_assert(sizeof(Row) % sizeof(std::uint64_t) == 0);
  std::uint64_t h = 1469598103934665603ull;
  for (std::size_t i = 0; i < sizeof(Row); i += sizeof(std::uint64_t)) {
    std::uint64_t word;
    std::memcpy(&word, reinterpret_cast<const char*>(row.data()) + i, sizeof word);
    h = (h ^ word) * 1099511628211ull;
  }
  return h ^ (h >> 29);
}

// The non-blank cells of a row that is not all one cell: rows of one cell (empty lines, shades)
// turn up everywhere and say nothing about where text moved.
template <typename Row>
int Content(const Row& row, int cols) {
  int n = 0;
  bool uniform = true;
  for (int c = 0; c < cols; ++c) {
    n += Blank(row[c]) ? 0 : 1;
    uniform = uniform && row[c] == row[0];
  }
  return uniform ? 0 : n;
}

}  // namespace

TerminalWriter::TerminalWriter(TerminalCodes codes) : codes_(std::move(codes)) {
  for (int b = 0; b < 256; ++b) {
    std::string utf8;
    AppendUtf8(utf8, UnicodeFromCp437(static_cast<std::uint8_t>(b)));
    auto& g = glyphs_[b];
    for (std::size_t i = 0; i < utf8.size() && i < 3; ++i) g[i] = utf8[i];
    g[3] = static_cast<char>(utf8.size());
  }
}

void TerminalWriter::Forget() { pen_ = Pen{}; }

void TerminalWriter::MoveCursor(int row, int col, std::string& out) {
  if (row == pen_.row && col == pen_.col) return;
  if (row == pen_.row && col < pen_.col && pen_.col - col <= 3 && !pen_.pendingWrap && !codes_.left.empty()) {
    for (int i = col; i < pen_.col; ++i) out += codes_.left;
  } else if (row == pen_.row + 1 && col == 0 && pen_.row >= 0 && !codes_.nextLine.empty()) {
    out += codes_.nextLine;
  } else {
    codes_.moveTo(out, row, col);
  }
  pen_.row = row;
  pen_.col = col;
  pen_.pendingWrap = false;
}

void TerminalWriter::SetColour(int fore, int back, std::string& out) {
  if (fore != pen_.fore) out += codes_.fore[fore];
  if (back != pen_.back) out += codes_.back[back];
  pen_.fore = fore;
  pen_.back = back;
}

// Each way of writing the update that may pay is written in full and the shortest is sent: the
// plain one, the one that starts at the cursor's row, and one per shift of rows worth a scroll.
void TerminalWriter::Update(const ScreenState& now, const ScreenState* before, const PaintArea& area,
                            std::string& out) {
  const std::size_t rowBytes = sizeof(Cell) * static_cast<std::size_t>(area.cols);
  int changes = 0;
  for (int r = 0; r < area.rows; ++r) {
    changed_[r] = before == nullptr || std::memcmp(now.cells[r].data(), before->cells[r].data(), rowBytes) != 0;
    changes += changed_[r] ? 1 : 0;
  }
  if (before == nullptr) {
    out += codes_.clearScreen;
    Forget();
    Write(now, nullptr, area, nullptr, false, out);
    return;
  }
  Shift shifts[MaxShifts];
  int found = 0;
  if (changes >= 3 && area.fullWidth && codes_.setRegion && area.terminalRows >= area.rows) {
    found = FindShifts(now, *before, area, shifts);
  }
  // Starting at the cursor pays for small changes: typing, a column in the status line.
  const bool rowFirst = changes <= 3 && area.cursorRow >= 0 && pen_.row >= 0 && pen_.row < area.rows &&
                        changed_[pen_.row];
  if (found == 0 && !rowFirst) return Write(now, before, area, nullptr, false, out);
  const Pen start = pen_;
  Pen bestPen;
  best_.clear();
  bool have = false;
  for (int way = rowFirst ? -2 : -1; way < found; ++way) {
    pen_ = start;
    trial_.clear();
    Write(now, before, area, way >= 0 ? &shifts[way] : nullptr, way == -2, trial_);
    if (!have || trial_.size() < best_.size()) {
      best_.swap(trial_);
      bestPen = pen_;
      have = true;
    }
  }
  out += best_;
  pen_ = bestPen;
}

void TerminalWriter::Write(const ScreenState& now, const ScreenState* before, const PaintArea& area,
                           const Shift* shift, bool cursorRowFirst, std::string& out) {
  for (int r = 0; r < area.rows; ++r) model_[r] = before ? &before->cells[r] : nullptr;
  if (shift) ApplyShift(now, *before, area, *shift, out);
  Pass pass;
  pass.finalRow = area.cursorRow;
  pass.finalCol = area.cursorCol;
  const int first = cursorRowFirst ? pen_.row : -1;
  auto write = [&](int r) {   // rows shown unchanged where they were are passed over at once
    if (changed_[r] || (before && model_[r] != &before->cells[r])) {
      WriteRow(now.cells[r], model_[r], r, area, now.brightBackgrounds, pass, out);
    }
  };
  if (first >= 0) write(first);
  for (int r = 0; r < area.rows; ++r) {
    if (r != first) write(r);
  }
  Finish(pass, out);
}

// Candidates for a scroll: rows of `now` that changed but equal a row of `before` elsewhere vote
// for that distance; the distances with the most text behind them are tried.
int TerminalWriter::FindShifts(const ScreenState& now, const ScreenState& before, const PaintArea& area,
                               Shift* found) const {
  const int rows = area.rows;
  std::array<std::uint64_t, MaxScreenRows> hashBefore;
  for (int r = 0; r < rows; ++r) hashBefore[r] = RowHash(before.cells[r]);
  constexpr int Span = 2 * MaxScreenRows;
  std::array<int, Span> weight{}, low{}, high{};
  for (int r = 0; r < rows; ++r) {
    const auto& row = now.cells[r];
    if (!changed_[r]) continue;
    const int content = Content(row, area.cols);
    if (content == 0) continue;
    const std::uint64_t h = RowHash(row);
    for (int s = 0; s < rows; ++s) {
      if (s == r || hashBefore[s] != h || before.cells[s] != row) continue;
      const int d = s - r;
      if ((d > 0 && !codes_.scrollUp) || (d < 0 && !codes_.scrollDown)) continue;
      auto& w = weight[d + MaxScreenRows];
      if (w == 0) low[d + MaxScreenRows] = high[d + MaxScreenRows] = r;
      w += content;
      high[d + MaxScreenRows] = r;
    }
  }
  int count = 0;
  for (int pick = 0; pick < MaxShifts; ++pick) {
    int best = -1;
    for (int i = 0; i < Span; ++i) {
      if (weight[i] >= ShiftWorthCells && (best < 0 || weight[i] > weight[best])) best = i;
    }
    if (best < 0) break;
    const int d = best - MaxScreenRows;
    // Rows next to the band that moved as well (empty lines, say) go with it.
    int from = low[best], to = high[best];
    auto moved = [&](int r) { return r >= 0 && r < rows && r + d >= 0 && r + d < rows && now.cells[r] == before.cells[r + d]; };
    while (moved(from - 1)) --from;
    while (moved(to + 1)) ++to;
    found[count++] = d > 0 ? Shift{from, to + d, d} : Shift{from + d, to, d};
    weight[best] = 0;
  }
  return count;
}

// Scrolls the band and notes what the terminal shows in it now: the rows moved, and the rows
// scrolled in blank, in the background of the moment where the terminal erases in it.
void TerminalWriter::ApplyShift(const ScreenState& now, const ScreenState& before, const PaintArea& area,
                                const Shift& shift, std::string& out) {
  const int n = std::abs(shift.by);
  const int inTop = shift.by > 0 ? shift.bottom - n + 1 : shift.top;
  const int mask = now.brightBackgrounds ? 15 : 7;
  int back = -1;
  if (codes_.scrollErasesInColour) {
    std::array<int, 16> blanks{};
    for (int r = inTop; r < inTop + n; ++r) {
      for (int c = 0; c < area.cols; ++c) {
        if (Blank(now.cells[r][c])) ++blanks[AttrBack(now.cells[r][c].attr) & mask];
      }
    }
    const int common = static_cast<int>(std::max_element(blanks.begin(), blanks.end()) - blanks.begin());
    const int current = pen_.back >= 0 ? blanks[pen_.back] : 0;
    if (common != pen_.back && blanks[common] >= current + BackgroundWorthCells) {
      out += codes_.back[common];
      pen_.back = common;
    }
    back = pen_.back;
  }
  codes_.setRegion(out, shift.top, shift.bottom);
  if (shift.by > 0) {
    codes_.moveTo(out, shift.bottom, 0);
    codes_.scrollUp(out, n);
  } else {
    codes_.moveTo(out, shift.top, 0);
    codes_.scrollDown(out, n);
  }
  codes_.setRegion(out, 0, area.terminalRows - 1);
  pen_.row = pen_.col = -1;   // setting the region moves the cursor
  pen_.pendingWrap = false;
  for (int r = shift.top; r <= shift.bottom; ++r) {
    const int from = r + shift.by;
    if (from >= shift.top && from <= shift.bottom) {
      model_[r] = &before.cells[from];
      continue;
    }
    // Where the new screen has a blank in the erasing background the row already shows it;
    // every other cell is marked different from the new one.
    for (int c = 0; c < area.cols; ++c) {
      const Cell cell = now.cells[r][c];
      const bool shown = back >= 0 && Blank(cell) && (AttrBack(cell.attr) & mask) == back;
      fresh_[r][c] = shown ? cell : Cell{static_cast<std::uint8_t>(cell.ch ^ 1), cell.attr};
    }
    model_[r] = &fresh_[r];
  }
}

void TerminalWriter::WriteRow(const Row& cells, const Row* old, int row, const PaintArea& area, bool bright,
                              Pass& pass, std::string& out) {
  const int cols = area.cols;
  int first = 0, last = cols - 1;
  if (old) {
    while (first < cols && cells[first] == (*old)[first]) ++first;
    if (first == cols) return;
    while (last > first && cells[last] == (*old)[last]) --last;
  }
  // The blanks in one colour that end the line: erased in one sequence when that is shorter.
  int erase = cols;
  if (area.fullWidth && !codes_.clearToLineEnd.empty() && Blank(cells[cols - 1])) {
    erase = cols - 1;
    while (erase > 0 && Blank(cells[erase - 1]) && cells[erase - 1].attr == cells[cols - 1].attr) --erase;
    if (last - std::max(first, erase) + 1 < EraseAtLeast) erase = cols;
  }
  const int mask = bright ? 15 : 7;
  int c = first;
  const int end = std::min(last, erase - 1);
  int runEnd = c;   // the end of the run of equal cells that c is in
  while (c <= end) {
    if (old && cells[c] == (*old)[c]) {
      int e = c;
      while (e <= end && cells[e] == (*old)[e]) ++e;
      if (e > end) break;
      if (e - c >= SkipAtLeast) {
        c = e;
        continue;
      }
    }
    if (row == pass.finalRow) SaveIfAtEnd(pass, out);
    if (row != pen_.row || c != pen_.col) MoveCursor(row, c, out);
    const int fore = AttrFore(cells[c].attr), back = AttrBack(cells[c].attr) & mask;
    if (fore != pen_.fore || back != pen_.back) SetColour(fore, back, out);
    const auto& g = glyphs_[cells[c].ch];
    out.append(g.data(), static_cast<std::size_t>(g[3]));
    if (codes_.repeat && runEnd <= c) {
      runEnd = c + 1;
      while (runEnd <= end && cells[runEnd] == cells[c]) ++runEnd;
      if (RepeatPays(runEnd - c, g[3], row, runEnd, cols)) {
        codes_.repeat(out, runEnd - c - 1);
        // A terminal that ignores the repeat must not show what follows in the wrong place, so
        // the next output starts with an absolute move.
        pen_.row = pen_.col = -1;
        pen_.pendingWrap = false;
        c = runEnd;
        continue;
      }
    }
    ++pen_.col;
    ++c;
    // The changed cells that follow in the same colour need their glyphs only, up to the
    // cursor's last place or a run that might be repeated.
    while (c <= end && cells[c].attr == cells[c - 1].attr && (!old || cells[c] != (*old)[c]) &&
           (row != pass.finalRow || c != pass.finalCol)) {
      if (codes_.repeat && runEnd <= c) {
        if (c < end && cells[c + 1] == cells[c]) break;
        runEnd = c + 1;
      }
      const auto& next = glyphs_[cells[c].ch];
      out.append(next.data(), static_cast<std::size_t>(next[3]));
      ++pen_.col;
      ++c;
    }
  }
  if (erase < cols && last >= erase) {
    SaveIfAtEnd(pass, out);
    MoveCursor(row, std::max(first, erase), out);
    SetColour(AttrFore(cells[cols - 1].attr), AttrBack(cells[cols - 1].attr) & mask, out);
    out += codes_.clearToLineEnd;
  } else if (pen_.col >= cols) {
    pen_.pendingWrap = true;   // after the last column the terminal may wait to wrap
  }
}

// A repeat costs its own sequence and the absolute move after it.
bool TerminalWriter::RepeatPays(int run, int glyphBytes, int row, int next, int cols) {
  if (run < 2) return false;
  probe_.clear();
  codes_.repeat(probe_, run - 1);
  codes_.moveTo(probe_, next < cols ? row : row + 1, next < cols ? next : 0);
  return static_cast<int>(probe_.size()) < (run - 1) * glyphBytes;
}

// On its way past the place where the cursor ends, the cursor is saved there with the colours,
// so that putting it back costs one short sequence, whatever the colours are then.
void TerminalWriter::SaveIfAtEnd(Pass& pass, std::string& out) {
  if (pass.saved || codes_.saveCursor.empty() || pen_.row < 0 || pen_.pendingWrap) return;
  if (pen_.row != pass.finalRow || pen_.col != pass.finalCol) return;
  pass.saved = true;
  pass.savedAt = out.size();
  pass.savedFore = pen_.fore;
  pass.savedBack = pen_.back;
  out += codes_.saveCursor;
}

// Puts the cursor where it ends: back to the saved place when that is shorter than moving there.
void TerminalWriter::Finish(Pass& pass, std::string& out) {
  if (pass.finalRow < 0) return;
  if (!pass.saved) return MoveCursor(pass.finalRow, pass.finalCol, out);
  probe_.clear();
  MoveCursor(pass.finalRow, pass.finalCol, probe_);
  if (probe_.size() <= codes_.saveCursor.size() + codes_.restoreCursor.size()) {
    out.erase(pass.savedAt, codes_.saveCursor.size());
    out += probe_;
    return;
  }
  out += codes_.restoreCursor;
  pen_ = Pen{pass.savedFore, pass.savedBack, pass.finalRow, pass.finalCol, false};
}

}  // namespace platform
