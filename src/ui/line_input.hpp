// The line input editor: one-line fields edited in place under a picture that says what each
// position accepts, the numeric and real helpers around it, and the string routines shared by
// the editor and the text area. Strings are code page 437.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace ui {

// How the last field, text area or choice bar was left.
constexpr std::uint8_t ExitNormal = 0;   // Enter (or Down in a picture field)
constexpr std::uint8_t ExitEsc = 1;
constexpr std::uint8_t ExitUp = 2;
constexpr std::uint8_t ExitDown = 3;     // Down on the last row of a text area that leaves

struct LineInputState {
  std::uint8_t LastExit = ExitNormal;   // how the most recent field or bar ended
  bool ExitWhenFull = false;            // a field ends once its last position is typed
  std::uint8_t InputFore = 7;           // colours of the characters written into fields
  std::uint8_t InputBack = 0;
  std::uint8_t SavedFore = 7;           // the colours SetInputColours replaced (one level)
  std::uint8_t SavedBack = 0;
};

LineInputState& LineInput();
void ResetLineInput();
inline std::uint8_t LastExit() { return LineInput().LastExit; }
inline void SetLastExit(std::uint8_t how) { LineInput().LastExit = how; }

// Picture characters.
constexpr char PicDigit = '9';      // 0 … 9
constexpr char PicSigned = 'Z';     // digits, blank, "+" and "-"
constexpr char PicAlpha = 'A';      // blank and the ASCII letters
constexpr char PicAlnum = 'N';      // digits and the ASCII letters
constexpr char PicAny = 'X';        // 32 … 126 and the German letters

// True for a picture made only of X: such a field is edited by the text area as one row.
bool IsFreeTextPicture(std::string_view picture);
// True for a numeric picture with one decimal separator ("9999,99", "+999.99").
bool IsDecimalPicture(std::string_view picture);
// Whether a typed character fits the picture character (false for literals).
bool PictureAccepts(char pictureChar, std::uint8_t ch);

// Edits value at the cursor under picture (at most 255 positions); LastExit tells how it ended.
// The value comes back without trailing blanks, "," and "."; Esc keeps the edits made.
void EditField(std::string_view picture, std::string& value);
// EditField with width times X (at most 80).
void EditText(std::string& value, int width);
// Asks for a new number of width digits (below 5); the number is shown right-aligned afterwards.
std::uint16_t ReadWord(int width);
// Edits a number in width digits (below 5); 0 is asked for as new.
void EditWord(std::uint16_t& value, int width);

// A minus sign or a blank, then |value| right-aligned in intDigits + decimals + 1 columns
// (intDigits without decimals), "," as the decimal separator: -3.5, 4, 2 gives "-   3,50".
std::string FormatReal(double value, int intDigits, int decimals);

// Saves the input colours (one level) and sets new ones; 0 on 7 on a monochrome adapter.
void SetInputColours(std::uint8_t fore, std::uint8_t back);
void RestoreInputColours();
void SetExitWhenFull(bool on);

// Deletes the non-blanks from col (1-based) on, then the blanks after them; the string keeps
// its length, padded with blanks.
void DeleteWordRight(std::string& text, int col);
// Start of the word left of col (Ctrl-Left); col stays at least 1.
void WordLeft(std::string_view line, int& col);
// Start of the next word (Ctrl-Right), never beyond the last non-blank character.
void WordRight(std::string_view line, int& col);

}  // namespace ui
