#include "platform/terminal_writer.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/codepage.hpp"

namespace platform {
namespace {

// Colour n is sent as the ANSI colour n, so the emulator below reads back PC colours.
TerminalCodes AnsiCodes(bool erase, bool relative) {
  TerminalCodes codes;
  for (int i = 0; i < 16; ++i) {
    codes.fore[i] = "\x1b[" + std::to_string(i < 8 ? 30 + i : 90 + i - 8) + "m";
    codes.back[i] = "\x1b[" + std::to_string(i < 8 ? 40 + i : 100 + i - 8) + "m";
  }
  codes.moveTo = [](std::string& out, int row, int col) {
    out += "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(col + 1) + "H";
  };
  codes.clearScreen = "\x1b(B\x1b[m\x1b[H\x1b[2J";
  if (erase) codes.clearToLineEnd = "\x1b[K";
  if (relative) {
    codes.left = "\b";
    codes.nextLine = "\r\n";
  }
  return codes;
}

// A small terminal of the xterm kind: autowrap with a pending wrap after the last column, erasing
// in the current background, and a scroll when a line feed or a wrap leaves the bottom row.
class Emulator {
 public:
  struct Glyph {
    char32_t ch = U' ';
    int fore = -1, back = -1;
  };
  Emulator(int rows, int cols) : rows_(rows), cols_(cols), grid_(rows, std::vector<Glyph>(cols)) {}

  void Feed(const std::string& bytes) {
    for (char32_t c : CodePointsFromUtf8(bytes)) Take(c);
  }
  const Glyph& At(int row, int col) const { return grid_[row][col]; }
  int Row() const { return row_; }
  int Col() const { return col_; }
  int Scrolls() const { return scrolls_; }

 private:
  void Take(char32_t c) {
    if (!escape_.empty()) {
      escape_ += static_cast<char>(c);
      if (escape_.size() == 2 && c != '[') {
        if (c != '(') escape_.clear();   // ESC ( B: one more byte
        return;
      }
      if (escape_.size() == 3 && escape_[1] == '(') return escape_.clear();
      if (escape_.size() > 2 && c >= 0x40 && c <= 0x7E) Csi();
      return;
    }
    switch (c) {
      case 0x1b: escape_ = "\x1b"; return;
      case '\b': pending_ = false; col_ = std::max(0, col_ - 1); return;
      case '\r': pending_ = false; col_ = 0; return;
      case '\n': pending_ = false; Down(); return;
      default: break;
    }
    if (pending_) {
      pending_ = false;
      col_ = 0;
      Down();
    }
    grid_[row_][col_] = {c, fore_, back_};
    if (col_ == cols_ - 1) pending_ = true;
    else ++col_;
  }
  void Down() {
    if (row_ < rows_ - 1) return void(++row_);
    ++scrolls_;
    grid_.erase(grid_.begin());
    grid_.push_back(std::vector<Glyph>(cols_, Glyph{U' ', -1, back_}));
  }
  void Csi() {
    const char final = escape_.back();
    std::vector<int> ps;
    int n = -1;
    for (std::size_t i = 2; i + 1 < escape_.size(); ++i) {
      char d = escape_[i];
      if (d >= '0' && d <= '9') n = (n < 0 ? 0 : n * 10) + (d - '0');
      else if (d == ';') ps.push_back(n), n = -1;
    }
    ps.push_back(n);
    escape_.clear();
    pending_ = false;
    if (final == 'H') {
      row_ = std::max(ps[0], 1) - 1;
      col_ = ps.size() > 1 ? std::max(ps[1], 1) - 1 : 0;
    } else if (final == 'J') {
      for (auto& line : grid_) for (auto& g : line) g = {U' ', -1, back_};
    } else if (final == 'K') {
      for (int c = col_; c < cols_; ++c) grid_[row_][c] = {U' ', -1, back_};
    } else if (final == 'm') {
      for (int p : ps) {
        if (p <= 0) fore_ = back_ = -1;
        else if (p >= 30 && p <= 37) fore_ = p - 30;
        else if (p >= 90 && p <= 97) fore_ = p - 90 + 8;
        else if (p >= 40 && p <= 47) back_ = p - 40;
        else if (p >= 100 && p <= 107) back_ = p - 100 + 8;
      }
    }
  }

  int rows_, cols_;
  std::vector<std::vector<Glyph>> grid_;
  int row_ = 0, col_ = 0;
  int fore_ = -1, back_ = -1;
  bool pending_ = false;
  int scrolls_ = 0;
  std::string escape_;
};

// Every cell shows its glyph in its colours; a blank's foreground is not looked at.
void ExpectShows(const Emulator& term, const ScreenState& screen) {
  const int mask = screen.brightBackgrounds ? 15 : 7;
  int wrong = 0;
  for (int r = 0; r < screen.rows; ++r) {
    for (int c = 0; c < ScreenCols; ++c) {
      const Cell cell = screen.cells[r][c];
      const auto& g = term.At(r, c);
      const char32_t glyph = UnicodeFromCp437(cell.ch);
      const bool ok = g.ch == glyph && g.back == (AttrBack(cell.attr) & mask) &&
                      (glyph == U' ' || g.fore == AttrFore(cell.attr));
      if (!ok && ++wrong <= 5) ADD_FAILURE() << "row " << r << " col " << c;
    }
  }
  EXPECT_EQ(term.Scrolls(), 0);
}

void Fill(ScreenState& s, int row, int col, const std::string& text, Attr attr) {
  for (std::size_t i = 0; i < text.size() && col + i < ScreenCols; ++i) s.cells[row][col + i] = {static_cast<std::uint8_t>(text[i]), attr};
}

// Edits of the kinds the program makes: typing, rows that shrink or end in blanks, boxes,
// colour-only changes, the last column, whole pages, the blink bit.
void Edit(ScreenState& s, std::mt19937& rng) {
  auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  const Attr attrs[] = {0x1F, 0x70, 0xF0, 0x07, 0x4F, 0x08, 0x9E};
  const Attr attr = attrs[pick(7)];
  const int row = pick(s.rows);
  switch (pick(7)) {
    case 0: s.cells[row][pick(ScreenCols)] = {static_cast<std::uint8_t>('a' + pick(26)), attr}; break;
    case 1: Fill(s, row, pick(20), std::string(pick(60), 'x'), attr); break;
    case 2:
      for (int c = pick(ScreenCols); c < ScreenCols; ++c) s.cells[row][c] = {' ', attr};
      break;
    case 3:
      for (int r = row; r < std::min(s.rows, row + 5); ++r) Fill(s, r, 10, "\xB3   \x84\x94\xE1   \xB3", attr);
      break;
    case 4:
      for (auto& cell : s.cells[row]) cell.attr = attr;
      break;
    case 5: s.cells[row][ScreenCols - 1] = {static_cast<std::uint8_t>(0xB0 + pick(3)), attr}; break;
    case 6:
      for (int r = 0; r < s.rows; ++r) {
        for (auto& cell : s.cells[r]) cell = {' ', attr};
        Fill(s, r, 0, std::string(pick(ScreenCols + 1), 'a' + r % 26), attr);
      }
      break;
  }
}

TEST(TerminalWriter, EverySequenceOfScreensEndsExact) {
  struct Case {
    const char* name;
    bool erase, relative, bright;
  } cases[] = {
      {"addressing only", false, false, false},
      {"erase to line end", true, false, true},
      {"relative moves", false, true, false},
      {"all codes, bright backgrounds", true, true, true},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    std::mt19937 rng(12);
    TerminalWriter writer(AnsiCodes(k.erase, k.relative));
    Emulator term(25, ScreenCols);
    ScreenState shown, now;
    now.brightBackgrounds = k.bright;
    std::string out;
    writer.Update(now, nullptr, now.rows, ScreenCols, true, out);
    term.Feed(out);
    shown = now;
    for (int step = 0; step < 300; ++step) {
      const int edits = 1 + static_cast<int>(rng() % 4);
      for (int e = 0; e < edits; ++e) Edit(now, rng);
      out.clear();
      writer.Update(now, &shown, now.rows, ScreenCols, true, out);
      writer.MoveCursor(static_cast<int>(rng() % 25), static_cast<int>(rng() % ScreenCols), out);
      term.Feed(out);
      shown = now;
    }
    ExpectShows(term, now);
  }
}

TEST(TerminalWriter, ATypedCharacterCostsItsCellAndNoColourAgain) {
  TerminalWriter writer(AnsiCodes(true, true));
  ScreenState before;
  for (auto& row : before.cells) row.fill({' ', 0x1F});
  Fill(before, 4, 0, "Hallo", 0x1F);
  std::string out;
  writer.Update(before, nullptr, 25, ScreenCols, true, out);
  writer.MoveCursor(4, 5, out);
  ScreenState after = before;
  Fill(after, 4, 5, "!", 0x1F);
  out.clear();
  writer.Update(after, &before, 25, ScreenCols, true, out);
  writer.MoveCursor(4, 6, out);
  EXPECT_EQ(out, "!");   // the colour of the row is still set and the cursor already there
  out.clear();
  writer.Update(after, &after, 25, ScreenCols, true, out);
  EXPECT_EQ(out, "");
}

TEST(TerminalWriter, NarrowerTerminalGetsNoEraseBeyondItsColumns) {
  // A terminal of 60 columns shows the first 60; erasing there would be wrong when the screen
  // is wider than the terminal, so nothing may reach past column 60 or scroll.
  TerminalWriter writer(AnsiCodes(true, true));
  Emulator term(25, 60);
  ScreenState s;
  for (int r = 0; r < s.rows; ++r) Fill(s, r, 0, std::string(ScreenCols, 'w'), 0x1F);
  std::string out;
  writer.Update(s, nullptr, 25, 60, false, out);
  term.Feed(out);
  for (int r = 0; r < 25; ++r) EXPECT_EQ(term.At(r, 59).ch, U'w');
  EXPECT_EQ(term.Scrolls(), 0);
}

}  // namespace
}  // namespace platform
