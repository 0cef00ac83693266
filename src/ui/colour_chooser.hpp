// The colour chooser: edits one foreground/background pair of the colour settings with a row of
// sixteen colours for each and a sample box beside it.
#pragma once
#include <cstdint>
#include <string_view>

#include "ui/windows.hpp"

namespace ui {

constexpr int ColourChooserCol = 18, ColourChooserRow = 13;   // where the dialog set builds it
constexpr int MaxChooserTitle = 30;

class ColourChooser : public WindowFrame {
 public:
  std::uint8_t LabelFore = 15, LabelBack = 3;     // item labels and the colour rows' background
  std::uint8_t FrameFore = 15, FrameBack = 3;     // the window
  std::uint8_t HotFore = 15, HotBack = 3;         // first letters of the labels
  std::uint8_t SelectFore = 15, SelectBack = 0;   // the current item
  std::uint8_t MarkerFore = 0, MarkerBack = 3;    // the rows of the arrows above the colours
  bool Cancelled = false;                         // the last call ended with Esc

  ColourChooser(int col, int row);
  // The top left corner; 0 counts as 1, the column is at most 26 and the row at most 17.
  void Init(int col, int row);
  // The colours from the message colours; fixed ones on a monochrome screen.
  void TakeMessageColours(int fore, int back);
};

// Lets the user change the pair; E or Enter on the last item keeps the new colours (true), Esc
// gives back the values passed in (false). A foreground above 15 starts as 7, a background above
// 15 as 0. The title is cut to 30 characters.
bool ChooseColours(std::uint8_t& fore, std::uint8_t& back, std::string_view title, ColourChooser& chooser);

// The global chooser (built with the other dialogs).
ColourChooser& TheColourChooser();

}  // namespace ui
