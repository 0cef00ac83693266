// The ASCII table: picks one of the 256 characters from an 8 × 8 grid that pages in steps of
// eight. The page shown last is kept for the next call.
#pragma once
#include <cstdint>

#include "ui/windows.hpp"

namespace ui {

constexpr int AsciiTableCol = 56, AsciiTableRow = 4;   // where the dialog set builds it
constexpr int AsciiPageSize = 64;                       // characters in the grid
constexpr int AsciiLastPage = 192;

class AsciiTable : public WindowFrame {
 public:
  std::uint8_t CharFore = 15, CharBack = 3;      // the characters and the number in the title
  std::uint8_t FrameFore = 15, FrameBack = 3;    // the window
  std::uint8_t HighFore = 14, HighBack = 3;      // the frame around the chosen cell
  int AsciiPage = 0;       // first character of the visible page: a multiple of 8, 0 … 192
  bool Running = false;    // ChooseChar is running; a second call does nothing

  AsciiTable(int col, int row);
  // The top left corner; the column is at most 62 and the row at most 7, so the table fits.
  void Init(int col, int row);
  void SetTableColours(int charFore, int charBack, int frameFore, int frameBack, int highFore, int highBack);
  // The colours from the message colours (yellow highlight); fixed ones on a monochrome screen.
  void TakeMessageColours(int fore, int back);
};

// Lets the user pick a character, starting on ch. Enter takes the marked character into ch
// (true); Esc leaves ch and the page as they were (false). A call while one runs returns false.
bool ChooseChar(std::uint8_t& ch, AsciiTable& table);

// The global table (built with the other dialogs).
AsciiTable& TheAsciiTable();

}  // namespace ui
