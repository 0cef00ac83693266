// The info box (start-up, Shift-F10, the last setup item) and the closing box at Quit: two windows
// over columns 20–56, rows 4–21 in the message colours, closed again after one key.
#pragma once
#include <string>
#include <string_view>

namespace app {

// Every byte c becomes 255 − c; applied twice it gives the text back.
std::string Unscramble(std::string_view text);

// Shows the box and waits for one key; the screen is as before afterwards.
void InfoBox();
void ClosingBox();

}  // namespace app
