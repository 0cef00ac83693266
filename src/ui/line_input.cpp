// Picture fields: a value edited in overwrite fashion, position by position, where literal
// positions (blank "," ".") are skipped and free places at the end show underscores.
#include "ui/line_input.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/keys.hpp"
#include "platform/text_util.hpp"
#include "platform/window_kit.hpp"
#include "ui/console_notes.hpp"
#include "ui/keyboard.hpp"
#include "ui/text_area.hpp"

namespace ui {

using namespace platform;

namespace {

LineInputState state;

constexpr int MaxPicture = 255;
constexpr int MaxTextWidth = 80;    // EditText
constexpr int MaxWordDigits = 5;    // ReadWord, EditWord: widths from here on are not edited
constexpr char FreePlace = '_';     // shows an empty place at the end of a field
constexpr char DecimalComma = ',';

bool IsLiteral(char p) { return p == ' ' || p == ',' || p == '.'; }
bool IsSign(char p) { return p == '+' || p == '-'; }
bool IsBlankOrPoint(char v) { return v == ' ' || v == ',' || v == '.'; }
bool IsDigit(std::uint8_t c) { return c >= '0' && c <= '9'; }
bool IsGermanLetter(std::uint8_t c) {
  return c == 0x81 || c == 0x84 || c == 0x8E || c == 0x94 || c == 0x99 || c == 0x9A || c == 0xE1;
}

// One picture field being edited. Positions are 1-based; value and picture have equal length.
class PictureField {
 public:
  PictureField(std::string_view picture, std::string& value);
  void Run();

 private:
  char Pic(int pos) const { return picture_[pos - 1]; }
  char& Val(int pos) { return value_[pos - 1]; }
  int Width() const { return static_cast<int>(picture_.size()); }
  int FieldEnd() const;
  void DrawAll();
  void PlaceCursor() const;
  bool HandleCommand(KeyCode key);   // false: the key is typed
  void MoveLeft();
  void MoveRight();
  void WordLeftInField();
  void WordRightInField();
  int EraseBack(int pos, int limit);
  void Backspace();
  void EraseTo(int limit);
  void Type(KeyCode key, bool typed);
  void AlignIntegerPart();
  void Finish();

  std::string picture_;
  std::string& result_;
  std::string value_;
  int col_ = 1, row_ = 1;   // field start in the current text window
  int first_ = 1;           // first editable position
  int pos_ = 1;             // cursor position in the field
  bool decimal_ = false;
  bool full_ = false;
  bool done_ = false;
};

PictureField::PictureField(std::string_view picture, std::string& value)
    : picture_(picture.substr(0, MaxPicture)), result_(value) {
  decimal_ = IsDecimalPicture(picture_);
  if (decimal_) std::replace(picture_.begin(), picture_.end(), '.', DecimalComma);
  const ScreenState& screen = TheScreen();
  const TextWindow window = CurrentTextWindow();
  col_ = screen.cursorCol - window.left + 1;
  row_ = screen.cursorRow - window.top + 1;
  value_ = value.substr(0, picture_.size());
  value_.resize(picture_.size(), ' ');
  for (int pos = 1; pos <= Width(); ++pos) {
    if ((Pic(pos) == ',' || Pic(pos) == '.') && Val(pos) == ' ') Val(pos) = Pic(pos);
    // A sign already in the value is kept, so a negative number stays negative.
    if (IsSign(Pic(pos)) && !IsSign(Val(pos))) Val(pos) = Pic(pos);
  }
  while (first_ < Width() && (IsLiteral(Pic(first_)) || IsSign(Pic(first_)))) ++first_;
  pos_ = first_;
}

// Behind the last character of the text, over literal positions that follow it.
int PictureField::FieldEnd() const {
  int end = Width();
  while (end >= 1 && IsBlankOrPoint(value_[end - 1])) --end;
  while (end < Width() && IsLiteral(Pic(end + 1))) ++end;
  if (end < Width()) ++end;
  return std::max(end, first_);
}

// Blanks show as blanks inside the text and as underscores behind it.
void PictureField::DrawAll() {
  std::string shown = value_;
  bool textFollows = false;
  for (int pos = Width(); pos >= 1; --pos) {
    char& c = shown[pos - 1];
    if (c == ' ' && Pic(pos) != ' ' && !textFollows) c = FreePlace;
    if (!IsBlankOrPoint(value_[pos - 1])) textFollows = true;
  }
  WindowPut(col_, row_, shown, MakeAttr(state.InputFore, state.InputBack));
}

void PictureField::PlaceCursor() const {
  const TextWindow window = CurrentTextWindow();
  CursorGoto(window.left + col_ + pos_ - 2, window.top + row_ - 1);
}

void PictureField::MoveLeft() {
  if (pos_ > first_) --pos_;
  while (pos_ > first_ && IsLiteral(Pic(pos_))) --pos_;
}

void PictureField::MoveRight() {
  const int end = FieldEnd();
  if (pos_ < end) ++pos_;
  while (pos_ < end && IsLiteral(Pic(pos_))) ++pos_;
}

void PictureField::WordLeftInField() {
  auto blankAt = [&](int pos) { return value_[pos - 1] == ' '; };
  if (pos_ > first_) --pos_;
  while (pos_ > first_ && blankAt(pos_)) --pos_;
  while (pos_ > first_ && !blankAt(pos_ - 1)) --pos_;
  while (pos_ > first_ && IsLiteral(Pic(pos_))) --pos_;
}

void PictureField::WordRightInField() {
  const int end = FieldEnd();
  auto blankAt = [&](int pos) { return value_[pos - 1] == ' '; };
  while (pos_ < end && blankAt(pos_)) ++pos_;
  while (pos_ < end && !blankAt(pos_)) ++pos_;
  while (pos_ < end && IsLiteral(Pic(pos_))) ++pos_;
}

// Steps back from pos over blanks, points and literal positions (blanking them), never below
// limit, then blanks the character there. Returns where it stopped.
int PictureField::EraseBack(int pos, int limit) {
  while (pos > limit && (IsBlankOrPoint(Val(pos)) || IsLiteral(Pic(pos)))) {
    Val(pos) = ' ';
    --pos;
  }
  Val(pos) = ' ';
  return pos;
}

// Erases backwards, but only at the end of the text.
void PictureField::Backspace() {
  const int end = FieldEnd();
  int lastChar = Width();
  while (lastChar > 1 && IsBlankOrPoint(Val(lastChar))) --lastChar;
  if (pos_ < end - 1 && pos_ != lastChar) return;
  pos_ = EraseBack(pos_, first_);
  full_ = false;
  DrawAll();
}

// Repeats Backspace from the end of the text down to limit (the cursor for ^T, the field's
// start for ^Y).
void PictureField::EraseTo(int limit) {
  int pos = std::max(FieldEnd(), limit);
  do {
    pos = EraseBack(pos, limit);
  } while (pos > limit);
  pos_ = limit;
  full_ = false;
  DrawAll();
}

bool PictureField::HandleCommand(KeyCode key) {
  switch (key) {
    case KeyEsc:
    case KeyMouseRightButton:
      state.LastExit = ExitEsc;
      done_ = true;
      return true;
    case KeyUp:
    case KeyMouseUp:
      state.LastExit = ExitUp;
      done_ = true;
      return true;
    case KeyDown:
    case KeyMouseDown:
    case KeyEnter:
    case KeyMouseLeftButton:
      done_ = true;
      return true;
    case KeyLeft:
    case KeyMouseLeft: MoveLeft(); return true;
    case KeyRight:
    case KeyMouseRight: MoveRight(); return true;
    case KeyHome: pos_ = first_; return true;
    case KeyEnd: pos_ = FieldEnd(); return true;
    case KeyCtrlLeft: WordLeftInField(); return true;
    case KeyCtrlRight: WordRightInField(); return true;
    case KeyBackspace: Backspace(); return true;
    case KeyCtrlT: EraseTo(pos_); return true;
    case KeyCtrlY: EraseTo(first_); return true;
    default: return false;
  }
}

// The digits before the comma, right-aligned before it (behind a sign position).
void PictureField::AlignIntegerPart() {
  const int comma = static_cast<int>(picture_.find(DecimalComma)) + 1;
  const int start = IsSign(Pic(1)) ? 2 : 1;
  std::string digits;
  for (int pos = start; pos < comma; ++pos)
    if (IsDigit(static_cast<std::uint8_t>(Val(pos)))) digits += Val(pos);
  digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size()));
  if (digits.empty()) digits.push_back('0');
  const std::size_t room = static_cast<std::size_t>(std::max(comma - start, 0));
  if (digits.size() > room) digits.erase(0, digits.size() - room);
  for (std::size_t i = 0; i < room; ++i) {
    const std::size_t fromRight = room - i;   // 1 for the digit just before the comma
    value_[start - 1 + i] = fromRight <= digits.size() ? digits[digits.size() - fromRight] : ' ';
  }
  Val(comma) = DecimalComma;
  pos_ = std::min(comma + 1, Width());
  full_ = false;
  DrawAll();
}

void PictureField::Type(KeyCode key, bool typed) {
  const bool character = key < 128 || typed;
  if (character && (key == '+' || key == '-') && IsSign(Pic(1))) {
    Val(1) = static_cast<char>(key);
    DrawAll();
    return;
  }
  if (character && decimal_ && (key == ',' || key == '.') && Pic(pos_) == PicDigit) {
    AlignIntegerPart();
    return;
  }
  if (!character || !PictureAccepts(Pic(pos_), key)) {
    if (key != ' ') WarnBeep();
    return;
  }
  Val(pos_) = static_cast<char>(key);
  if (pos_ == Width()) {
    full_ = true;
  } else {
    ++pos_;
    while (pos_ < Width() && IsLiteral(Pic(pos_))) {
      Val(pos_) = Pic(pos_);
      ++pos_;
    }
    if (IsLiteral(Pic(pos_))) {   // the field ends in literal positions
      Val(pos_) = Pic(pos_);
      full_ = true;
    }
  }
  DrawAll();
  if (full_ && state.ExitWhenFull) done_ = true;
}

void PictureField::Finish() {
  CursorHide();
  while (!value_.empty() && IsBlankOrPoint(value_.back())) value_.pop_back();
  result_ = value_;
}

void PictureField::Run() {
  DrawAll();
  CursorShow();
  state.LastExit = ExitNormal;
  while (!done_) {
    PlaceCursor();
    const KeyCode key = ReadKeyCode();
    const bool typed = KeyTyped();
    if (typed || !HandleCommand(key)) Type(key, typed);
  }
  Finish();
}

// The number a text of digits gives; characters that stop the conversion are dropped, and an
// empty text or one beyond the 16-bit range gives 0.
std::uint16_t WordFromText(std::string_view text) {
  std::uint32_t number = 0;
  bool any = false;
  for (char c : text) {
    if (!IsDigit(static_cast<std::uint8_t>(c))) continue;
    number = number * 10 + (c - '0');
    any = true;
    if (number > 65535) return 0;
  }
  return any ? static_cast<std::uint16_t>(number) : 0;
}

// Writes the number right-aligned in width columns from the field's start.
void ShowWord(int col, int row, std::uint16_t value, int width) {
  std::string text = std::to_string(value);
  if (static_cast<int>(text.size()) < width) text.insert(0, width - text.size(), ' ');
  WindowPut(col, row, text, MakeAttr(state.InputFore, state.InputBack));
}

struct FieldStart {
  int col, row;
};
FieldStart CursorInWindow() {
  const TextWindow window = CurrentTextWindow();
  return {TheScreen().cursorCol - window.left + 1, TheScreen().cursorRow - window.top + 1};
}

}  // namespace

LineInputState& LineInput() { return state; }
void ResetLineInput() { state = LineInputState{}; }

bool IsFreeTextPicture(std::string_view picture) {
  return !picture.empty() && picture.find_first_not_of(PicAny) == std::string_view::npos;
}

bool IsDecimalPicture(std::string_view picture) {
  if (picture.size() < 3) return false;
  if (picture.front() != PicDigit && !IsSign(picture.front())) return false;
  int separators = 0;
  for (std::size_t i = 1; i + 1 < picture.size(); ++i) {
    const char p = picture[i];
    if (p == ',' || p == '.') ++separators;
    else if (p != PicDigit) return false;
  }
  return separators == 1;
}

bool PictureAccepts(char pictureChar, std::uint8_t ch) {
  switch (pictureChar) {
    case PicDigit: return IsDigit(ch);
    case PicSigned: return IsDigit(ch) || ch == ' ' || ch == '+' || ch == '-';
    case PicAlpha: return ch == ' ' || platform::IsAsciiLetter(ch);
    case PicAlnum: return IsDigit(ch) || platform::IsAsciiLetter(ch);
    case PicAny: return (ch >= 32 && ch <= 126) || IsGermanLetter(ch);
    default: return false;
  }
}

void EditField(std::string_view picture, std::string& value) {
  picture = picture.substr(0, MaxPicture);
  if (picture.empty()) {
    state.LastExit = ExitNormal;
    return;
  }
  if (IsFreeTextPicture(picture)) {
    EditOneRowField(static_cast<int>(picture.size()), value);
    return;
  }
  PictureField field(picture, value);
  field.Run();
}

void EditText(std::string& value, int width) {
  EditField(std::string(std::clamp(width, 0, MaxTextWidth), PicAny), value);
}

std::uint16_t ReadWord(int width) {
  const FieldStart start = CursorInWindow();
  std::string text;
  if (width < MaxWordDigits) {
    EditField(std::string(std::max(width, 0), PicDigit), text);
  } else {
    NoteForConsole("ACHTUNG: Word-Wert zu Groß");
  }
  const std::uint16_t number = WordFromText(text);
  ShowWord(start.col, start.row, number, width);
  return number;
}

void EditWord(std::uint16_t& value, int width) {
  if (value == 0) {
    value = ReadWord(width);
    return;
  }
  const FieldStart start = CursorInWindow();
  std::string text = std::to_string(value);
  if (static_cast<int>(text.size()) < width) text.insert(0, width - text.size(), ' ');
  if (width < MaxWordDigits) {
    EditField(std::string(std::max(width, 0), PicDigit), text);
  } else {
    NoteForConsole("ACHTUNG: Word-Wert zu groß");
  }
  value = WordFromText(text);
  ShowWord(start.col, start.row, value, width);
}

std::string FormatReal(double value, int intDigits, int decimals) {
  decimals = std::clamp(decimals, 0, 20);
  const int width = std::clamp(intDigits + decimals + (decimals > 0 ? 1 : 0), 0, 60);
  char buffer[400];
  // Halves round away from zero, as on a receipt (printf would make 12.5 DM into 12 DM). Done
  // by hand: the power of ten is exact up to 10^22, and the program then needs no libm.
  double scale = 1;
  for (int i = 0; i < decimals; ++i) scale *= 10;
  double magnitude = std::fabs(value);
  if (magnitude * scale < 1e15) {
    const double scaled = magnitude * scale;
    auto whole = static_cast<std::int64_t>(scaled);
    if (scaled - static_cast<double>(whole) >= 0.5) ++whole;
    magnitude = static_cast<double>(whole) / scale;
  }
  std::snprintf(buffer, sizeof buffer, "%*.*f", width, decimals, magnitude);
  std::string digits = buffer;
  std::replace(digits.begin(), digits.end(), '.', DecimalComma);
  const bool nonZero = digits.find_first_of("123456789") != std::string::npos;
  return (value < 0 && nonZero ? "-" : " ") + digits;
}

void SetInputColours(std::uint8_t fore, std::uint8_t back) {
  state.SavedFore = state.InputFore;
  state.SavedBack = state.InputBack;
  if (IsMonochrome()) {
    fore = 0;
    back = 7;
  }
  state.InputFore = fore;
  state.InputBack = back;
}

void RestoreInputColours() {
  state.InputFore = state.SavedFore;
  state.InputBack = state.SavedBack;
}

void SetExitWhenFull(bool on) { state.ExitWhenFull = on; }

void DeleteWordRight(std::string& text, int col) {
  const std::size_t length = text.size();
  if (col < 1 || static_cast<std::size_t>(col) > length) return;
  std::size_t end = col - 1;
  while (end < length && text[end] != ' ') ++end;
  while (end < length && text[end] == ' ') ++end;
  text.erase(col - 1, end - (col - 1));
  text.resize(length, ' ');
}

void WordLeft(std::string_view line, int& col) {
  auto at = [&](int c) { return c >= 1 && c <= static_cast<int>(line.size()) ? line[c - 1] : ' '; };
  const int start = col;
  if (col > 1) --col;
  while (col > 1 && at(col) == ' ') --col;
  while (col > 1 && at(col - 1) != ' ') --col;
  // The word starts right of a leading blank; a step there never takes the cursor rightwards.
  if (col + 1 < start && at(col) == ' ' && at(col + 1) != ' ') ++col;
}

void WordRight(std::string_view line, int& col) {
  const int last = static_cast<int>(platform::TrimRight(line).size());
  if (col < 1 || col >= last) return;
  while (col < last && line[col - 1] != ' ') ++col;
  while (col < last && line[col - 1] == ' ') ++col;
}

}  // namespace ui
