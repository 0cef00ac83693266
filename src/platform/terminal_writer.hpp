// Turns the change from one virtual screen to the next into terminal bytes for terminals with 16
// colours and ANSI-like sequences: only changed cells are written, a colour is sent only when it
// changes, and nothing is reset at the end, so a typed character costs a few bytes. Where the
// terminal offers them, runs of one cell are repeated, rows that reappear shifted are scrolled
// there, and the cursor is saved on its way past the place where it ends.
#pragma once
#include <array>
#include <cstddef>
#include <functional>
#include <string>

#include "platform/screen.hpp"

namespace platform {

// The sequences of one terminal, taken from its description by the terminal backend. Every
// optional sequence left empty is simply not used.
struct TerminalCodes {
  std::array<std::string, 16> fore, back;          // colour n in the terminal's numbering
  std::function<void(std::string&, int, int)> moveTo;   // appends the move to 0-based row, column
  std::string clearScreen;      // blanks the whole screen (the resets before it included)
  std::string clearToLineEnd;   // empty: the terminal does not erase in the current colour
  std::string left;             // one column to the left (empty: moves always address)
  std::string nextLine;         // to the start of the next row, never scrolling there
  // Save the cursor's position and colours, and put both back (ESC 7 and ESC 8).
  std::string saveCursor, restoreCursor;
  // Appends what writes the glyph just written n more times.
  std::function<void(std::string&, int)> repeat;
  // Appends what makes rows top..bottom (0-based) the scroll region; the cursor is anywhere after.
  std::function<void(std::string&, int, int)> setRegion;
  // Append what scrolls the region up (text moves up) or down by n rows; the cursor stands on
  // the region's bottom row for scrolling up and on its top row for scrolling down.
  std::function<void(std::string&, int)> scrollUp, scrollDown;
  bool scrollErasesInColour = false;   // rows scrolled in take the current background (bce)
};

// What one update covers.
struct PaintArea {
  int rows = 0, cols = 0;     // the part of the screen the terminal shows
  bool fullWidth = false;     // cols is the terminal's width, so erasing and scrolling stay inside
  int terminalRows = 0;       // the terminal's height: the scroll region is set back to it
  int cursorRow = -1, cursorCol = -1;   // where the cursor ends, 0-based (-1: anywhere)
};

class TerminalWriter {
 public:
  explicit TerminalWriter(TerminalCodes codes);

  // Appends to `out` what turns the terminal from `before` into `now` in `area` and leaves the
  // cursor where the area says; `before` null: the terminal's content is unknown, so it is
  // cleared and drawn whole.
  void Update(const ScreenState& now, const ScreenState* before, const PaintArea& area, std::string& out);
  // Appends the move of the terminal's cursor to a 0-based row and column, when it is not there.
  void MoveCursor(int row, int col, std::string& out);
  // The terminal's colour and cursor position are no longer known (after a stop, a resize).
  void Forget();

 private:
  using Row = std::array<Cell, ScreenCols>;
  // What the terminal writes in and where its cursor is (-1: unknown).
  struct Pen {
    int fore = -1, back = -1;
    int row = -1, col = -1;
    bool pendingWrap = false;   // the last column was written: only absolute or line moves
  };
  // Rows top..bottom move up by `by` rows (down when negative).
  struct Shift {
    int top = 0, bottom = -1, by = 0;
  };
  // The state of one way of writing an update, tried against the others.
  struct Pass {
    int finalRow = -1, finalCol = -1;
    bool saved = false;          // the cursor was saved at the final place
    std::size_t savedAt = 0;     // where in the output the save stands
    int savedFore = -1, savedBack = -1;
  };

  void SetColour(int fore, int back, std::string& out);
  // One complete way of writing the update: an optional scroll, then the rows, the cursor's row
  // first when `cursorRowFirst`.
  void Write(const ScreenState& now, const ScreenState* before, const PaintArea& area, const Shift* shift,
             bool cursorRowFirst, std::string& out);
  void ApplyShift(const ScreenState& now, const ScreenState& before, const PaintArea& area, const Shift& shift,
                  std::string& out);
  int FindShifts(const ScreenState& now, const ScreenState& before, const PaintArea& area, Shift* found) const;
  void WriteRow(const Row& cells, const Row* old, int row, const PaintArea& area, bool bright, Pass& pass,
                std::string& out);
  bool RepeatPays(int run, int glyphBytes, int row, int next, int cols);
  void SaveIfAtEnd(Pass& pass, std::string& out);
  void Finish(Pass& pass, std::string& out);

  TerminalCodes codes_;
  std::array<std::array<char, 4>, 256> glyphs_{};   // UTF-8 of each byte's glyph, length last
  Pen pen_;
  std::array<bool, MaxScreenRows> changed_{};       // per row: differs from the screen before
  std::array<const Row*, MaxScreenRows> model_{};   // per row what the terminal shows before writing it
  std::array<Row, MaxScreenRows> fresh_{};          // rows scrolled in, as far as they are known
  std::string trial_, best_;   // the ways of writing one update, while they are compared
  std::string probe_;          // a sequence measured before it is chosen
};

}  // namespace platform
