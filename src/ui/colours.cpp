// The colour and shadow settings of the run.
#include "ui/colours.hpp"

namespace ui {

namespace {
ColourSettings settings;   // the one set of colours of the program
}  // namespace

ColourSettings& Colours() { return settings; }
void ResetColours() { settings = ColourSettings{}; }

}  // namespace ui
