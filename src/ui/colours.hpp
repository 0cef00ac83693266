// The colour and shadow settings that the profile keeps and the toolkit hands to its boxes.
// Colours are PC text colours: foreground 0 … 15, background 0 … 7 (0 … 15 with bright backgrounds).
#pragma once
#include <cstdint>

namespace ui {

struct ColourSettings {
  std::uint8_t BACKFORE = 15;   // text foreground
  std::uint8_t BACKBACK = 1;    // text background
  std::uint8_t PULLFORE = 0;    // menu and status line foreground
  std::uint8_t PULLBACK = 7;    // menu and status line background
  std::uint8_t FUSSFORE = 0;    // bottom line and block foreground
  std::uint8_t FUSSBACK = 7;    // bottom line and block background
  std::uint8_t HELPFORE = 15;   // help window foreground
  std::uint8_t HELPBACK = 3;    // help window background
  std::uint8_t MSGWFORE = 15;   // message window foreground
  std::uint8_t MSGWBACK = 3;    // message window background
  bool ShadowOn = true;         // pop-up windows cast a shadow
};

// The settings of the run; the profile reader fills them, the setup menu changes them.
ColourSettings& Colours();
// Back to the defaults above (start-up without a profile, and tests).
void ResetColours();

// The highlight colour (red) of menus and pickers; not a setting.
constexpr std::uint8_t HighlightColour = 4;

}  // namespace ui
