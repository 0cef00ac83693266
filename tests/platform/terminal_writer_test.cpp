#include "platform/terminal_writer.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "platform/codepage.hpp"

namespace platform {
namespace {

// Which optional sequences a terminal offers.
struct Offers {
  bool erase = false;      // erase to line end, erasing in the current colour (bce)
  bool relative = false;   // backspace and CR LF
  bool save = false;       // ESC 7 / ESC 8
  bool repeat = false;     // CSI n b
  int scroll = 0;          // 0: none, 1: scroll region with counts (CSI n S / T), 2: with LF and ESC M
};

void Csi(std::string& out, int a, int b, char final) {
  out += "\x1b[" + std::to_string(a) + ";" + std::to_string(b) + final;
}

// Colour n is sent as the ANSI colour n, so the emulator below reads back PC colours.
TerminalCodes AnsiCodes(const Offers& offers) {
  TerminalCodes codes;
  for (int i = 0; i < 16; ++i) {
    codes.fore[i] = "\x1b[" + std::to_string(i < 8 ? 30 + i : 90 + i - 8) + "m";
    codes.back[i] = "\x1b[" + std::to_string(i < 8 ? 40 + i : 100 + i - 8) + "m";
  }
  codes.moveTo = [](std::string& out, int row, int col) { Csi(out, row + 1, col + 1, 'H'); };
  codes.clearScreen = "\x1b(B\x1b[m\x1b[H\x1b[2J";
  if (offers.erase) codes.clearToLineEnd = "\x1b[K";
  if (offers.relative) {
    codes.left = "\b";
    codes.nextLine = "\r\n";
  }
  if (offers.save) {
    codes.saveCursor = "\x1b" "7";
    codes.restoreCursor = "\x1b" "8";
  }
  if (offers.repeat) codes.repeat = [](std::string& out, int n) { out += "\x1b[" + std::to_string(n) + "b"; };
  if (offers.scroll != 0) {
    codes.setRegion = [](std::string& out, int top, int bottom) { Csi(out, top + 1, bottom + 1, 'r'); };
    codes.scrollErasesInColour = offers.erase;
  }
  if (offers.scroll == 1) {
    codes.scrollUp = [](std::string& out, int n) { out += "\x1b[" + std::to_string(n) + "S"; };
    codes.scrollDown = [](std::string& out, int n) { out += "\x1b[" + std::to_string(n) + "T"; };
  } else if (offers.scroll == 2) {
    codes.scrollUp = [](std::string& out, int n) { out += std::string(n, '\n'); };
    codes.scrollDown = [](std::string& out, int n) {
      for (int i = 0; i < n; ++i) out += "\x1b" "M";
    };
  }
  return codes;
}

// A small terminal of the xterm kind: autowrap with a pending wrap after the last column, a
// scroll region (setting it homes the cursor), CSI S / T, LF at the region's bottom and ESC M at
// its top, ESC 7 / ESC 8 with the colours, repeat of the glyph just written, and erasing in the
// current background where `bce` (else in the default colours). The writer never lets a line
// wrap, so wraps are counted.
class Emulator {
 public:
  struct Glyph {
    char32_t ch = U' ';
    int fore = -1, back = -1;
  };
  Emulator(int rows, int cols, bool bce = true, bool repeat = true)
      : rows_(rows), cols_(cols), bce_(bce), repeat_(repeat), grid_(rows, std::vector<Glyph>(cols)),
        bottom_(rows - 1) {}

  void Feed(const std::string& bytes) {
    for (char32_t c : CodePointsFromUtf8(bytes)) Take(c);
  }
  const Glyph& At(int row, int col) const { return grid_[row][col]; }
  int Row() const { return row_; }
  int Col() const { return col_; }
  int Wraps() const { return wraps_; }
  bool WholeRegion() const { return top_ == 0 && bottom_ == rows_ - 1; }
  // Whether a sequence was seen, by its last character ('7' for ESC 7, 'r' for CSI ... r).
  bool Seen(char final) const { return seen_.find(final) != std::string::npos; }

 private:
  void Take(char32_t c) {
    if (!escape_.empty()) return Escape(c);
    const char32_t written = last_;
    last_ = 0;
    switch (c) {
      case 0x1b: escape_ = "\x1b"; last_ = written; return;
      case '\b': pending_ = false; col_ = std::max(0, col_ - 1); return;
      case '\r': pending_ = false; col_ = 0; return;
      case '\n': pending_ = false; Down(); return;
      default: break;
    }
    Print(c);
  }
  void Print(char32_t c) {
    if (pending_) {
      ++wraps_;
      pending_ = false;
      col_ = 0;
      Down();
    }
    grid_[row_][col_] = {c, fore_, back_};
    last_ = c;
    if (col_ == cols_ - 1) pending_ = true;
    else ++col_;
  }
  void Escape(char32_t c) {
    escape_ += static_cast<char>(c);
    if (escape_.size() == 2) {
      if (c == '[' || c == '(') return;
      seen_ += static_cast<char>(c);
      if (c == '7') saved_ = {row_, col_, fore_, back_, pending_};
      if (c == '8') std::tie(row_, col_, fore_, back_, pending_) = saved_;
      if (c == 'M') Up();
      escape_.clear();
      last_ = 0;
      return;
    }
    if (escape_[1] == '(') {
      escape_.clear();
      last_ = 0;
      return;
    }
    if (c >= 0x40 && c <= 0x7E) Csi();
  }
  // LF: down a row, scrolling the region at its bottom.
  void Down() {
    if (row_ == bottom_) return ScrollRegion(1);
    if (row_ < rows_ - 1) ++row_;
  }
  // ESC M: up a row, scrolling the region down at its top.
  void Up() {
    if (row_ == top_) return ScrollRegion(-1);
    if (row_ > 0) --row_;
  }
  void ScrollRegion(int by) {
    const Glyph blank{U' ', -1, bce_ ? back_ : -1};
    for (int i = 0; i < std::abs(by); ++i) {
      if (by > 0) {
        grid_.erase(grid_.begin() + top_);
        grid_.insert(grid_.begin() + bottom_, std::vector<Glyph>(cols_, blank));
      } else {
        grid_.erase(grid_.begin() + bottom_);
        grid_.insert(grid_.begin() + top_, std::vector<Glyph>(cols_, blank));
      }
    }
  }
  void Csi() {
    const char final = escape_.back();
    seen_ += final;
    std::vector<int> ps;
    int n = -1;
    for (std::size_t i = 2; i + 1 < escape_.size(); ++i) {
      char d = escape_[i];
      if (d >= '0' && d <= '9') n = (n < 0 ? 0 : n * 10) + (d - '0');
      else if (d == ';') ps.push_back(n), n = -1;
    }
    ps.push_back(n);
    escape_.clear();
    const char32_t written = last_;
    last_ = 0;
    const Glyph blank{U' ', -1, bce_ ? back_ : -1};
    const int count = std::max(ps[0], 1);
    if (final == 'm') {   // colours leave a pending wrap pending
      for (int p : ps) {
        if (p <= 0) fore_ = back_ = -1;
        else if (p >= 30 && p <= 37) fore_ = p - 30;
        else if (p >= 90 && p <= 97) fore_ = p - 90 + 8;
        else if (p >= 40 && p <= 47) back_ = p - 40;
        else if (p >= 100 && p <= 107) back_ = p - 100 + 8;
      }
      return;
    }
    if (final == 'b') {   // repeat: only right after a glyph
      if (repeat_ && written != 0) {
        for (int i = 0; i < count; ++i) Print(written);
      }
      return;
    }
    if (final == 'S' || final == 'T') return ScrollRegion(final == 'S' ? count : -count);
    pending_ = false;
    if (final == 'H') {
      row_ = std::max(ps[0], 1) - 1;
      col_ = ps.size() > 1 ? std::max(ps[1], 1) - 1 : 0;
    } else if (final == 'r') {
      top_ = std::max(ps[0], 1) - 1;
      bottom_ = ps.size() > 1 && ps[1] > 0 ? ps[1] - 1 : rows_ - 1;
      row_ = col_ = 0;
    } else if (final == 'J') {
      for (auto& line : grid_) for (auto& g : line) g = blank;
    } else if (final == 'K') {
      for (int c = col_; c < cols_; ++c) grid_[row_][c] = blank;
    }
  }

  int rows_, cols_;
  bool bce_, repeat_;
  std::vector<std::vector<Glyph>> grid_;
  int row_ = 0, col_ = 0;
  int fore_ = -1, back_ = -1;
  bool pending_ = false;
  int top_ = 0, bottom_;
  std::tuple<int, int, int, int, bool> saved_{0, 0, -1, -1, false};
  char32_t last_ = 0;   // the glyph just written, for a repeat (0: something else came since)
  int wraps_ = 0;
  std::string escape_;
  std::string seen_;
};

// The cells that the terminal shows wrong; a blank's foreground is not looked at.
std::vector<std::pair<int, int>> Wrong(const Emulator& term, const ScreenState& screen, int cols = ScreenCols) {
  const int mask = screen.brightBackgrounds ? 15 : 7;
  std::vector<std::pair<int, int>> wrong;
  for (int r = 0; r < screen.rows; ++r) {
    for (int c = 0; c < cols; ++c) {
      const Cell cell = screen.cells[r][c];
      const auto& g = term.At(r, c);
      const char32_t glyph = UnicodeFromCp437(cell.ch);
      const bool ok = g.ch == glyph && g.back == (AttrBack(cell.attr) & mask) &&
                      (glyph == U' ' || g.fore == AttrFore(cell.attr));
      if (!ok) wrong.emplace_back(r, c);
    }
  }
  return wrong;
}

// Every cell exact, no line wrapped, the scroll region whole again; true when so.
bool ExpectShows(const Emulator& term, const ScreenState& screen) {
  const auto wrong = Wrong(term, screen);
  for (std::size_t i = 0; i < wrong.size() && i < 5; ++i) {
    ADD_FAILURE() << "row " << wrong[i].first << " col " << wrong[i].second;
  }
  EXPECT_EQ(term.Wraps(), 0);
  EXPECT_TRUE(term.WholeRegion());
  return wrong.empty() && term.Wraps() == 0 && term.WholeRegion();
}

PaintArea Area(int rows, int cols = ScreenCols, int cursorRow = -1, int cursorCol = -1) {
  PaintArea area;
  area.rows = area.terminalRows = rows;
  area.cols = cols;
  area.fullWidth = cols == ScreenCols;
  area.cursorRow = cursorRow;
  area.cursorCol = cursorCol;
  return area;
}

void Fill(ScreenState& s, int row, int col, const std::string& text, Attr attr) {
  for (std::size_t i = 0; i < text.size() && col + i < ScreenCols; ++i) s.cells[row][col + i] = {static_cast<std::uint8_t>(text[i]), attr};
}

// A line of text as the editor shows it: words, then blanks to the end.
void TextLine(ScreenState& s, int row, Attr attr, std::mt19937& rng, int shortest = 0) {
  for (auto& cell : s.cells[row]) cell = {' ', attr};
  const int length = shortest + static_cast<int>(rng() % static_cast<unsigned>(72 - shortest));
  for (int c = 0; c < length; ++c) {
    s.cells[row][c] = {static_cast<std::uint8_t>(rng() % 6 == 0 ? ' ' : 'a' + rng() % 26), attr};
  }
}

// Edits of the kinds the program makes: typing, rows that shrink or end in blanks, boxes,
// colour-only changes, the last column, whole pages, the blink bit, pages moved by some rows
// inside a band (paging, inserted and deleted lines), runs of one cell (shades, frame lines).
void Edit(ScreenState& s, std::mt19937& rng) {
  auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  const Attr attrs[] = {0x1F, 0x70, 0xF0, 0x07, 0x4F, 0x08, 0x9E};
  const Attr attr = attrs[pick(7)];
  const int row = pick(s.rows);
  switch (pick(9)) {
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
    case 7: {
      const int top = pick(4), bottom = s.rows - 1 - pick(3);
      const int by = 1 + pick(bottom - top);
      const bool up = pick(2) == 0;
      const auto old = s.cells;
      for (int r = top; r <= bottom; ++r) {
        const int from = up ? r + by : r - by;
        if (from >= top && from <= bottom) s.cells[r] = old[from];
        else TextLine(s, r, attr, rng);
      }
      break;
    }
    case 8: {
      const std::uint8_t glyphs[] = {0xB0, 0xCD, ' ', 'x'};
      const int col = pick(ScreenCols);
      Fill(s, row, col, std::string(1 + pick(ScreenCols - col), static_cast<char>(glyphs[pick(4)])), attr);
      break;
    }
  }
}

TEST(TerminalWriter, EverySequenceOfScreensEndsExact) {
  struct Case {
    const char* name;
    Offers offers;
    bool bright, bce;
  } cases[] = {
      {"addressing only", {}, false, true},
      {"erase to line end", {.erase = true}, true, true},
      {"relative moves", {.relative = true}, false, true},
      {"all codes, bright backgrounds", {.erase = true, .relative = true}, true, true},
      {"xterm: save, repeat, scroll by counts", {true, true, true, true, 1}, true, true},
      {"tmux: save, scroll by lines, no bce", {.relative = true, .save = true, .scroll = 2}, false, false},
      {"repeat and scroll, addressing only", {.repeat = true, .scroll = 1}, true, false},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    std::mt19937 rng(12);
    TerminalWriter writer(AnsiCodes(k.offers));
    Emulator term(25, ScreenCols, k.bce);
    ScreenState shown, now;
    now.brightBackgrounds = k.bright;
    std::string out;
    writer.Update(now, nullptr, Area(25), out);
    term.Feed(out);
    shown = now;
    bool exact = true;
    for (int step = 0; step < 400 && exact; ++step) {
      SCOPED_TRACE("step " + std::to_string(step));
      const int edits = 1 + static_cast<int>(rng() % 4);
      for (int e = 0; e < edits; ++e) Edit(now, rng);
      const int row = static_cast<int>(rng() % 25), col = static_cast<int>(rng() % ScreenCols);
      out.clear();
      writer.Update(now, &shown, Area(25, ScreenCols, row, col), out);
      term.Feed(out);
      exact = ExpectShows(term, now);
      EXPECT_EQ(term.Row(), row);
      EXPECT_EQ(term.Col(), col);
      exact = exact && term.Row() == row && term.Col() == col;
      shown = now;
    }
    if (!exact) continue;
    // The edits gave every offered sequence its turn.
    EXPECT_EQ(term.Seen('8'), k.offers.save);
    EXPECT_EQ(term.Seen('b'), k.offers.repeat);
    EXPECT_EQ(term.Seen('r'), k.offers.scroll != 0);
  }
}

// The editor's screen: the status row and the ruler in light grey, text in bright white below.
ScreenState EditorScreen(std::mt19937& rng) {
  ScreenState s;
  s.brightBackgrounds = true;
  for (int r = 0; r < s.rows; ++r) TextLine(s, r, r < 2 ? 0x70 : 0xF0, rng, 30);
  return s;
}

TEST(TerminalWriter, ATypedCharacterCostsItsCellsAndTheColumnInTheStatusLine) {
  // Typing "r" before the paragraph mark at row 5, column 42 while the status line counts the column:
  // the cursor is saved right behind the "r" with the text's colour, so neither a move back nor
  // the colour is sent again: r ESC7 « ESC[1;25H ESC[47m 3 ESC8.
  std::mt19937 rng(5);
  ScreenState before = EditorScreen(rng);
  Fill(before, 4, 41, "\xAE ", 0xF0);
  for (bool save : {false, true}) {
    SCOPED_TRACE(save ? "with ESC 7" : "without");
    TerminalWriter writer(AnsiCodes({.erase = true, .relative = true, .save = save}));
    Emulator term(25, ScreenCols);
    std::string out;
    writer.Update(before, nullptr, Area(25, ScreenCols, 4, 41), out);
    term.Feed(out);
    ScreenState after = before;
    Fill(after, 4, 41, "r\xAE", 0xF0);
    Fill(after, 0, 24, "3", 0x70);
    out.clear();
    writer.Update(after, &before, Area(25, ScreenCols, 4, 42), out);
    term.Feed(out);
    ExpectShows(term, after);
    EXPECT_EQ(term.Row(), 4);
    EXPECT_EQ(term.Col(), 42);
    EXPECT_LE(out.size(), save ? 20u : 23u) << out;
    out.clear();
    writer.Update(after, &after, Area(25, ScreenCols, 4, 42), out);
    EXPECT_EQ(out, "");
  }
}

TEST(TerminalWriter, ACharacterWhereColourAndCursorAreRightCostsItsByte) {
  TerminalWriter writer(AnsiCodes({.erase = true, .relative = true, .save = true}));
  ScreenState before;
  for (auto& row : before.cells) row.fill({' ', 0x1F});
  Fill(before, 4, 0, "Hallo", 0x1F);
  std::string out;
  writer.Update(before, nullptr, Area(25, ScreenCols, 4, 5), out);
  ScreenState after = before;
  Fill(after, 4, 5, "!", 0x1F);
  out.clear();
  writer.Update(after, &before, Area(25, ScreenCols, 4, 6), out);
  EXPECT_EQ(out, "!");
}

TEST(TerminalWriter, PagedTextIsScrolledWhereThatIsShorter) {
  // Paging moves the text by 20 of 22 rows; an inserted line by one. The rows that reappear are
  // scrolled to their place, and rows scrolled in blank need no erasing.
  struct Case {
    const char* name;
    int top, bottom, by;
    Offers offers;
    bool bce;
  } cases[] = {
      {"page down", 2, 23, 20, {true, true, true, true, 1}, true},
      {"page up", 2, 23, -20, {true, true, true, true, 1}, true},
      {"line inserted", 6, 23, -1, {true, true, true, true, 1}, true},
      {"line deleted, no bce, line by line", 6, 23, 1, {.relative = true, .save = true, .scroll = 2}, false},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    std::mt19937 rng(7);
    const ScreenState before = EditorScreen(rng);
    ScreenState after = before;
    for (int r = k.top; r <= k.bottom; ++r) {
      const int from = r + k.by;
      if (from >= k.top && from <= k.bottom) after.cells[r] = before.cells[from];
      else TextLine(after, r, 0xF0, rng, 30);
    }
    Offers plain = k.offers;
    plain.scroll = 0;
    std::size_t bytes[2];
    for (int scrolling = 0; scrolling < 2; ++scrolling) {
      TerminalWriter writer(AnsiCodes(scrolling ? k.offers : plain));
      Emulator term(25, ScreenCols, k.bce);
      std::string out;
      writer.Update(before, nullptr, Area(25, ScreenCols, 2, 9), out);
      term.Feed(out);
      out.clear();
      writer.Update(after, &before, Area(25, ScreenCols, 2, 9), out);
      term.Feed(out);
      ExpectShows(term, after);
      bytes[scrolling] = out.size();
    }
    const int rowsKept = k.bottom - k.top + 1 - std::abs(k.by);
    EXPECT_LT(bytes[1] + 20 * rowsKept, bytes[0]) << "plain " << bytes[0] << ", scrolled " << bytes[1];
  }
}

// The start-up screen: a light shade over all rows, a box with double frame lines.
ScreenState ShadedScreenWithBox() {
  ScreenState s;
  for (auto& row : s.cells) row.fill({0xB0, 0x70});
  Fill(s, 24, 0, std::string(ScreenCols, ' '), 0x07);
  Fill(s, 5, 20, "\xC9" + std::string(35, '\xCD') + "\xBB", 0x3F);
  for (int r = 6; r < 20; ++r) Fill(s, r, 20, "\xBA" + std::string(35, ' ') + "\xBA", 0x3F);
  Fill(s, 20, 20, "\xC8" + std::string(35, '\xCD') + "\xBC", 0x3F);
  Fill(s, 10, 24, "WORTMAL", 0x3E);
  return s;
}

TEST(TerminalWriter, RunsAreRepeatedAndATerminalIgnoringThatOnlyMissesTheirCells) {
  const ScreenState s = ShadedScreenWithBox();
  std::string plain, repeated;
  TerminalWriter(AnsiCodes({.relative = true})).Update(s, nullptr, Area(25), plain);
  TerminalWriter(AnsiCodes({.relative = true, .repeat = true})).Update(s, nullptr, Area(25), repeated);
  EXPECT_LT(repeated.size() * 3, plain.size());
  Emulator term(25, ScreenCols);
  term.Feed(repeated);
  ExpectShows(term, s);
  // A terminal without the repeat shows every other cell in its place.
  Emulator deaf(25, ScreenCols, true, false);
  deaf.Feed(repeated);
  for (auto [r, c] : Wrong(deaf, s)) {
    ASSERT_GT(c, 0);
    EXPECT_EQ(s.cells[r][c], s.cells[r][c - 1]) << "row " << r << " col " << c;
  }
  EXPECT_EQ(deaf.Wraps(), 0);
}

TEST(TerminalWriter, NarrowerTerminalGetsNoEraseBeyondItsColumns) {
  // A terminal of 60 columns shows the first 60; erasing there would be wrong when the screen
  // is wider than the terminal, so nothing may reach past column 60 or scroll.
  TerminalWriter writer(AnsiCodes({true, true, true, true, 1}));
  Emulator term(25, 60);
  ScreenState s;
  for (int r = 0; r < s.rows; ++r) Fill(s, r, 0, std::string(ScreenCols, 'w'), 0x1F);
  std::string out;
  writer.Update(s, nullptr, Area(25, 60), out);
  term.Feed(out);
  for (int r = 0; r < 25; ++r) EXPECT_EQ(term.At(r, 59).ch, U'w');
  EXPECT_EQ(term.Wraps(), 0);
}

}  // namespace
}  // namespace platform
