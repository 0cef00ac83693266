/*
 * Keeps the one settings object of the run, handed out by reference.
 */
#include "letters/letter_settings.hpp"

namespace letters {

namespace {
LetterSettings TheSettings;
}

LetterSettings& LetterNames() { return TheSettings; }

void ResetLetterNames() { TheSettings = LetterSettings{}; }

}  // namespace letters
