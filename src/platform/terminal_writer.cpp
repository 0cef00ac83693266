#include "platform/terminal_writer.hpp"

#include <utility>

#include "platform/codepage.hpp"

namespace platform {

namespace {

// Unchanged cells shorter than this between two changes are written again rather than jumped
// over: a cursor move costs about as much.
constexpr int SkipAtLeast = 6;
// Blanks at a line's end shorter than this are written rather than erased.
constexpr int EraseAtLeast = 4;

bool Blank(Cell cell) { return cell.ch == ' ' || cell.ch == 0; }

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

void TerminalWriter::Forget() {
  fore_ = back_ = -1;
  row_ = col_ = -1;
  pendingWrap_ = false;
}

void TerminalWriter::MoveCursor(int row, int col, std::string& out) {
  if (row == row_ && col == col_) return;
  if (row == row_ && col < col_ && col_ - col <= 3 && !pendingWrap_ && !codes_.left.empty()) {
    for (int i = col; i < col_; ++i) out += codes_.left;
  } else if (row == row_ + 1 && col == 0 && row_ >= 0 && !codes_.nextLine.empty()) {
    out += codes_.nextLine;
  } else {
    codes_.moveTo(out, row, col);
  }
  row_ = row;
  col_ = col;
  pendingWrap_ = false;
}

void TerminalWriter::SetColour(int fore, int back, std::string& out) {
  if (fore != fore_) out += codes_.fore[fore];
  if (back != back_) out += codes_.back[back];
  fore_ = fore;
  back_ = back;
}

void TerminalWriter::Update(const ScreenState& now, const ScreenState* before, int rows, int cols,
                            bool fullWidth, std::string& out) {
  if (before == nullptr) {
    out += codes_.clearScreen;
    Forget();
  }
  for (int r = 0; r < rows; ++r) WriteRow(now, before, r, cols, fullWidth, out);
}

void TerminalWriter::WriteRow(const ScreenState& now, const ScreenState* before, int row, int cols,
                              bool fullWidth, std::string& out) {
  const auto& cells = now.cells[row];
  const auto* old = before ? &before->cells[row] : nullptr;
  int first = 0, last = cols - 1;
  if (old) {
    while (first < cols && cells[first] == (*old)[first]) ++first;
    if (first == cols) return;
    while (last > first && cells[last] == (*old)[last]) --last;
  }
  // The blanks in one colour that end the line: erased in one sequence when that is shorter.
  int erase = cols;
  if (fullWidth && !codes_.clearToLineEnd.empty() && Blank(cells[cols - 1])) {
    erase = cols - 1;
    while (erase > 0 && Blank(cells[erase - 1]) && cells[erase - 1].attr == cells[cols - 1].attr) --erase;
    if (last - std::max(first, erase) + 1 < EraseAtLeast) erase = cols;
  }
  const int mask = now.brightBackgrounds ? 15 : 7;
  auto colourOf = [&](Cell cell, int& fore, int& back) {
    fore = AttrFore(cell.attr);
    back = AttrBack(cell.attr) & mask;
  };
  int c = first;
  const int end = std::min(last, erase - 1);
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
    MoveCursor(row, c, out);
    int fore, back;
    colourOf(cells[c], fore, back);
    SetColour(fore, back, out);
    const auto& g = glyphs_[cells[c].ch];
    out.append(g.data(), static_cast<std::size_t>(g[3]));
    ++col_;
    ++c;
  }
  if (erase < cols && last >= erase) {
    MoveCursor(row, std::max(first, erase), out);
    int fore, back;
    colourOf(cells[cols - 1], fore, back);
    SetColour(fore, back, out);
    out += codes_.clearToLineEnd;
  } else if (col_ >= cols) {
    pendingWrap_ = true;   // after the last column the terminal may wait to wrap
  }
}

}  // namespace platform
