// Turns the change from one virtual screen to the next into terminal bytes for terminals with 16
// colours and ANSI-like sequences: only changed cells are written, a colour is sent only when it
// changes, and nothing is reset at the end, so a typed character costs a few bytes.
#pragma once
#include <array>
#include <functional>
#include <string>

#include "platform/screen.hpp"

namespace platform {

// The sequences of one terminal, taken from its description by the terminal backend.
struct TerminalCodes {
  std::array<std::string, 16> fore, back;          // colour n in the terminal's numbering
  std::function<void(std::string&, int, int)> moveTo;   // appends the move to 0-based row, column
  std::string clearScreen;      // blanks the whole screen (the resets before it included)
  std::string clearToLineEnd;   // empty: the terminal does not erase in the current colour
  std::string left;             // one column to the left (empty: moves always address)
  std::string nextLine;         // to the start of the next row, never scrolling there
};

class TerminalWriter {
 public:
  explicit TerminalWriter(TerminalCodes codes);

  // Appends to `out` what turns the terminal from `before` into `now` for the first `rows` rows
  // and `cols` columns; `before` null: the terminal's content is unknown, so it is cleared and
  // drawn whole. `cols` equal to the terminal's width allows erasing to the line end.
  void Update(const ScreenState& now, const ScreenState* before, int rows, int cols, bool fullWidth,
              std::string& out);
  // Appends the move of the terminal's cursor to a 0-based row and column, when it is not there.
  void MoveCursor(int row, int col, std::string& out);
  // The terminal's colour and cursor position are no longer known (after a stop, a resize).
  void Forget();

 private:
  void SetColour(int fore, int back, std::string& out);
  void WriteRow(const ScreenState& now, const ScreenState* before, int row, int cols, bool fullWidth,
                std::string& out);

  TerminalCodes codes_;
  std::array<std::array<char, 4>, 256> glyphs_{};   // UTF-8 of each byte's glyph, length last
  int fore_ = -1, back_ = -1;   // the colours the terminal writes in now (-1: unknown)
  int row_ = -1, col_ = -1;     // where the terminal's cursor is (-1: unknown)
  bool pendingWrap_ = false;    // the last column was written: only absolute or line moves
};

}  // namespace platform
