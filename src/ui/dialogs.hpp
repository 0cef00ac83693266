// Dialog boxes: a row of buttons (ChoiceBar), the yes/no question box and the one-line input
// box. How the last one was left stays in LastExit (line_input.hpp): 0 accepted, 1 Esc, 2 Up.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "ui/windows.hpp"

namespace ui {

constexpr int MaxChoiceItems = 12;
constexpr int MaxChoiceLabel = 20;
constexpr int MaxChoiceSource = 80;
constexpr std::uint8_t DefaultFieldBack = 7;   // light grey behind the input box's field

// A row of buttons; each label's first character is its hot letter. Coordinates are absolute.
class ChoiceBar {
 public:
  std::uint8_t NormalFore = 14, NormalBack = 1;   // labels
  std::uint8_t HotFore = 11, HotBack = 1;         // hot letters
  std::uint8_t SelectFore = 0, SelectBack = 7;    // the highlighted button
  bool ClearRow = false;      // Draw first blanks columns 2 … 79 of the row
  bool Centred = false;       // the bar is centred on the screen
  bool MouseWasOn = false;    // the mouse pointer was visible when the bar was built
  int Spacing = 2;            // blank columns between two buttons
  int X = 0, Row = 0;         // the buttons are laid out from column X; screen row
  std::array<std::string, MaxChoiceItems> Items;   // the labels, slot 1 at index 0
  std::string Source;         // the label text, every label followed by "/" ("Ja/Nein/")
  int Previous = 1;           // the button last drawn highlighted (1-based)
  int Current = 1;            // the highlighted button; carried over from one Run to the next
  char Chosen = 0;            // hot letter of the button the last Run returned

  // first: the first highlighted button, 0 for button 1.
  ChoiceBar(int x, int row, int spacing, int first, bool clearRow, bool centred, std::string_view labels);

  // On a monochrome adapter 7 on 0, 15 on 0 and 0 on 7 whatever is passed.
  void SetColours(int normalFore, int normalBack, int hotFore, int hotBack, int selectFore, int selectBack);
  // Splits the text at every "/" (at most 12 labels of at most 20 characters; empty ones skipped).
  void SetItems(std::string_view labels);
  // X := x, or centred: |40 − TotalWidth div 2|.
  void SetPlace(int x, int row);
  int ItemCount() const;
  int TotalWidth() const;
  int ItemOffset(int k) const;
  void Draw();
  void Highlight();
  // Lets the user choose; returns the button number. Enter, Down and the left button leave
  // LastExit 0, Esc, F10 and the right button 1, Up 2; a hot letter leaves it as it was.
  int Run();

 private:
  void DrawButton(int k);
};

// The yes/no question: a message box whose last row holds the bar "Ja" / "Nein".
class QuestionDialog : public OkBox {
 public:
  QuestionDialog(int fore, int back, std::uint8_t style, int margin, bool centred, bool clear,
                 std::string_view labels);
  int Width() const override;
  // 1 for "Ja", 2 for "Nein"; LastExit tells how the bar was left.
  int Ask(std::string_view question);
  ChoiceBar& Bar() { return bar_; }

 private:
  ChoiceBar bar_;
};

// The one-line input: a message box whose last row holds an input field.
class InputDialog : public OkBox {
 public:
  std::string Picture;         // the field's picture; its length is the field width
  std::uint8_t FieldBack = DefaultFieldBack;   // background of the field

  InputDialog(int fore, int back, int fieldBack, std::uint8_t style, int margin, bool centred, bool clear,
              std::string_view picture);
  int Width() const override;
  void SetPicture(std::string_view picture) { Picture = std::string(picture.substr(0, 255)); }
  // Edits value under picture (an empty picture keeps the last one); after Esc (LastExit 1) the
  // value is the one passed in.
  void Ask(std::string_view prompt, std::string_view picture, std::string& value);
};

// The global instances (built by CreateDialogs).
QuestionDialog& QuestionBox();
InputDialog& InputBox();
// QuestionBox: true only for "Ja" not left with Esc.
bool AskYesNo(std::string_view question);

}  // namespace ui
