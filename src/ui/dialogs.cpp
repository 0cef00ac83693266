// The choice bar, the question box and the input box.
#include "ui/dialogs.hpp"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "platform/keys.hpp"
#include "platform/scope_exit.hpp"
#include "platform/text_util.hpp"
#include "platform/window_kit.hpp"
#include "ui/keyboard.hpp"
#include "ui/line_input.hpp"
#include "ui/toolkit.hpp"

namespace ui {

using namespace platform;

namespace {

// Runs a row of buttons from keyboard and mouse, and builds two dialogs on message boxes: one puts
// such a row on its last inside row, the other an edit field. Both show their box first, because
// the position of the row or field is taken from the window edges, and a scope guard hides the box
// on the way out. How a dialog was left stays in LastExit, beside the result.
constexpr int ScreenCentre = 40;
constexpr int ClearFromCol = 2, ClearWidth = 78;
constexpr int AnswerPauseMs = 250;
constexpr char LabelEnd = '/';
constexpr KeyCode FirstPrintable = 32, LastPrintable = 125;
// Colours of the bar: labels, hot letters and the highlight, and their monochrome forms.
constexpr int BarLabelFore = 14, BarHotFore = 11, BarBack = 1, BarSelectFore = 0, BarSelectBack = 7;
constexpr int MonoLabelFore = 7, MonoHotFore = 15, MonoBack = 0;

}  // namespace

// --- ChoiceBar ---

ChoiceBar::ChoiceBar(int x, int row, int spacing, int first, bool clearRow, bool centred,
                     std::string_view labels)
    : ClearRow(clearRow), Centred(centred), Spacing(spacing) {
  SetColours(BarLabelFore, BarBack, BarHotFore, BarBack, BarSelectFore, BarSelectBack);
  SetItems(labels);
  // Has to follow SetItems: a centred bar takes its column from the width of the labels, and the
  // row passed in is stored only here.
  SetPlace(x, row);
  MouseWasOn = Keyboard().mouseVisible;
  Current = Previous = 1;
  if (first != 0) Current = first;
}

void ChoiceBar::SetColours(int normalFore, int normalBack, int hotFore, int hotBack, int selectFore,
                           int selectBack) {
  if (IsMonochrome()) {
    normalFore = MonoLabelFore, normalBack = MonoBack, hotFore = MonoHotFore, hotBack = MonoBack;
    selectFore = BarSelectFore, selectBack = BarSelectBack;
  }
  NormalFore = static_cast<std::uint8_t>(normalFore);
  NormalBack = static_cast<std::uint8_t>(normalBack);
  HotFore = static_cast<std::uint8_t>(hotFore);
  HotBack = static_cast<std::uint8_t>(hotBack);
  SelectFore = static_cast<std::uint8_t>(selectFore);
  SelectBack = static_cast<std::uint8_t>(selectBack);
}

// Packs the labels from slot 1 without gaps, which ItemCount and the Items[k - 1] accesses rely
// on. "Ja/Nein/" gives "Ja" from 0 to 2 and "Nein" from 3 to 7; then p is 8 and the loop ends.
void ChoiceBar::SetItems(std::string_view labels) {
  Source = std::string(labels.substr(0, MaxChoiceSource));
  for (std::string& item : Items) item.clear();
  std::size_t slot = 0, p = 0;
  while (p < Source.size() && slot < Items.size()) {
    // The minimum lets a last label without a closing "/" run to the end of the text.
    std::size_t end = std::min(Source.find(LabelEnd, p), Source.size());
    std::string label = Source.substr(p, std::min<std::size_t>(end - p, MaxChoiceLabel));
    p = end + 1;
    if (label.empty()) continue;
    label[0] = platform::AsciiUpper(label[0]);
    Items[slot++] = std::move(label);
  }
  if (Centred) SetPlace(X, Row);
}

void ChoiceBar::SetPlace(int x, int row) {
  // For "Ja" and "Nein" with spacing 2 the width is 2 + 4 + 6 = 12, so a centred bar gets X = 40 -
  // 6 = 34.
  X = Centred ? std::abs(ScreenCentre - TotalWidth() / 2) : x;
  Row = row;
}

int ChoiceBar::ItemCount() const {
  return static_cast<int>(std::count_if(Items.begin(), Items.end(), [](const std::string& s) { return !s.empty(); }));
}

int ChoiceBar::TotalWidth() const {
  const int count = ItemCount();
  if (count == 0) return 0;
  int width = Spacing * (count - 1);
  for (int k = 0; k < count; ++k) width += static_cast<int>(Items[k].size()) + 2;
  return width;
}

// Gives the column of button k's hot letter relative to X. With "Ja" first and spacing 2, button 1
// has offset 2 and button 2 has 2 + 2 + 2 + 2 = 8.
int ChoiceBar::ItemOffset(int k) const {
  int offset = 2;
  for (int j = 1; j < k; ++j) offset += static_cast<int>(Items[j - 1].size()) + Spacing + 2;
  return offset;
}

void ChoiceBar::DrawButton(int k) {
  const std::string& label = Items[k - 1];
  const int col = X + ItemOffset(k);
  ScreenPut(col - 1, Row, " " + label + " ", MakeAttr(NormalFore, NormalBack));
  ScreenPut(col, Row, label.substr(0, 1), MakeAttr(HotFore, HotBack));
}

void ChoiceBar::Draw() {
  if (ClearRow) ScreenPut(ClearFromCol, Row, std::string(ClearWidth, ' '), MakeAttr(NormalFore, NormalBack));
  for (int k = 1; k <= ItemCount(); ++k) DrawButton(k);
}

void ChoiceBar::Highlight() {
  if (Keyboard().mouseVisible) MouseHide();
  if (Previous >= 1 && Previous <= ItemCount()) DrawButton(Previous);
  if (Current >= 1 && Current <= ItemCount())
    ScreenPut(X + ItemOffset(Current) - 1, Row, " " + Items[Current - 1] + " ", MakeAttr(SelectFore, SelectBack));
  Previous = Current;
}

int ChoiceBar::Run() {
  const int count = ItemCount();
  Draw();
  // Current is kept between runs while SetItems may have shortened the list, so both are brought
  // into range. With no labels the upper bound is 1, the loop is skipped and Run returns 1.
  Previous = std::clamp(Previous, 1, std::max(count, 1));
  Current = std::clamp(Current, 1, std::max(count, 1));
  Highlight();
  bool done = false;
  while (!done && count > 0) {
    const KeyCode key = ReadKeyCode();
    if (KeyTyped() && key > LastPrintable) {
      // a typed character beyond the hot letters (é, â share their codes with mouse moves)
    } else if (key >= FirstPrintable && key <= LastPrintable) {
      const char letter = platform::AsciiUpper(static_cast<char>(key));
      int match = 0;
      // There is no break on a hit: when labels share a hot letter, the last one wins.
      for (int k = 1; k <= count; ++k)
        if (Items[k - 1][0] == letter) match = k;
      if (match != 0) {
        Current = match;
        done = true;
      } else {
        WarnBeep();
      }
    } else {
      auto leave = [&](std::uint8_t how) {
        SetLastExit(how);
        done = true;
      };
      switch (key) {
        case KeyEnter:
        case KeyDown:
        case KeyMouseLeftButton: leave(ExitNormal); break;
        case KeyEsc:
        case KeyF10:
        case KeyMouseRightButton: leave(ExitEsc); break;
        case KeyUp: leave(ExitUp); break;
        // Arrow keys wrap round, mouse moves stop at the ends: with two buttons, Right on button 2
        // goes to 1, a mouse move right stays on 2.
        case KeyLeft: Current = Current == 1 ? count : Current - 1; break;
        case KeyRight: Current = Current == count ? 1 : Current + 1; break;
        case KeyMouseLeft: Current = std::max(Current - 1, 1); break;
        case KeyMouseRight: Current = std::min(Current + 1, count); break;
        default: break;
      }
    }
    // Also reached after a hot letter, so its button is shown highlighted before the loop ends.
    if (Current != Previous) Highlight();
  }
  if (MouseWasOn) MouseShow();
  Chosen = count > 0 ? Items[Current - 1][0] : 0;
  return Current;
}

// --- QuestionDialog ---

QuestionDialog::QuestionDialog(int fore, int back, std::uint8_t style, int margin, bool centred, bool clear,
                               std::string_view labels)
    : OkBox(fore, back, style, margin, centred, clear), bar_(0, 0, 2, 1, false, true, labels) {}

int QuestionDialog::Width() const {
  const int text = MessageBox::Width();
  // The bar sets the width only when wider than the text: bar 12 and text 10 give 14, text 20
  // gives 20.
  return bar_.TotalWidth() > text ? bar_.TotalWidth() + 2 : text;
}

int QuestionDialog::Ask(std::string_view question) {
  Show(question);
  platform::ScopeExit hide([this] { Hide(); });
  bar_.SetColours(BarLabelFore, Back, BarHotFore, Back, BarSelectFore, BarSelectBack);
  bar_.SetPlace(0, Bottom - 1);
  const int answer = bar_.Run();
  // The guard hides the box only on return, so the chosen button stays in view during this pause.
  PauseUnlessKey(AnswerPauseMs);
  return answer;
}

// --- InputDialog ---

InputDialog::InputDialog(int fore, int back, int fieldBack, std::uint8_t style, int margin, bool centred,
                         bool clear, std::string_view picture)
    : OkBox(fore, back, style, margin, centred, clear), FieldBack(static_cast<std::uint8_t>(fieldBack)) {
  SetPicture(picture);
}

int InputDialog::Width() const {
  return std::max(MessageBox::Width(), static_cast<int>(Picture.size()) + 2);
}

void InputDialog::Ask(std::string_view prompt, std::string_view picture, std::string& value) {
  const std::string kept = value;
  if (!picture.empty()) SetPicture(picture);
  SetInputColours(static_cast<std::uint8_t>(Fore), FieldBack);
  Show(prompt);
  platform::ScopeExit hide([this] {
    Hide();
    RestoreInputColours();
  });
  // The field centred on the last inside row.
  const int inside = Right - Left - 1;
  // With Left 20, Right 61 and a picture of 10, col is 20 - 5 = 15; the 40 inside columns are
  // even, so it becomes 16. The field covers columns 36 to 45, with 15 free on each side.
  int col = (Right - Left) / 2 - static_cast<int>(Picture.size()) / 2;
  if (inside % 2 == 0) ++col;
  CursorGoto(Left + std::max(col, 1), Top + std::min(LineCount(), Bottom - Top - 1));
  EditField(Picture, value);
  if (LastExit() == ExitEsc) value = kept;
}

// --- instances ---

QuestionDialog& QuestionBox() { return TheToolkit().questionBox; }
InputDialog& InputBox() { return TheToolkit().inputBox; }

bool AskYesNo(std::string_view question) {
  SetLastExit(ExitNormal);   // a hot letter leaves LastExit as it was
  // Run returns 1 also when Esc is pressed with the first button highlighted, so the number alone
  // is not a yes.
  return QuestionBox().Ask(question) == 1 && LastExit() != ExitEsc;
}

}  // namespace ui
