// Framed windows, message boxes and the hint line: the classes every pop-up of the program is
// built from. Every Show/Open pushes one window of the kit and every Hide/Close pops it.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/window_kit.hpp"
#include "ui/colours.hpp"

namespace ui {

constexpr int MaxTitleLen = 40;
constexpr int MaxBoxLines = 24;
constexpr int MaxBoxLineLen = 78;
// The widest inside that still leaves the left frame on column 1.
constexpr int MaxBoxWidth = 77;

// The description of one framed window. Coordinates are 1-based and include the frame.
class WindowFrame {
 public:
  int Left = 1, Top = 1, Right = 2, Bottom = 2;
  int Fore = 7, Back = 0;
  std::uint8_t FrameStyle = platform::FrameSingle;   // 0 … 5, or the frame character itself
  std::string Title;                                  // code page 437, at most 40 characters
  bool ClearInside = true;
  bool Shadow = false;

  void SetArea(int left, int top, int right, int bottom);
  // On a monochrome adapter: light grey on black whatever is passed.
  void SetColours(int fore, int back);
  void SetFrame(std::uint8_t style) { FrameStyle = style; }
  void SetTitle(std::string_view title);   // cut to 40 characters
  const std::string& GetTitle() const { return Title; }
  void SetShadow(bool on) { Shadow = on; }
  void SetClear(bool on) { ClearInside = on; }
  void Setup(int left, int top, int right, int bottom, int fore, int back, std::uint8_t style,
             std::string_view title, bool clear, bool shadow);
  // Setup, then pushes the window with exactly these values.
  void Open(int left, int top, int right, int bottom, int fore, int back, std::uint8_t style,
            std::string_view title, bool clear, bool shadow);
  // Pushes the window as the fields describe it.
  void Open();
  // Draws the window in place, saving and pushing nothing; style 5 becomes 2 in the instance.
  void Draw();
  // Pops the innermost kit window.
  void Close();

  platform::WindowSpec Shape() const;
};

// A window of up to 24 lines that sizes itself to its text and centres itself on the screen.
class MessageBox : public WindowFrame {
 public:
  std::array<std::string, MaxBoxLines> Lines;   // the text ends at the first empty slot
  int Margin = 1;                               // blank columns left and right of the longest line
  bool Centred = true;                          // lines centred, else left-aligned after Margin
  bool CursorWasOn = false;                     // the text cursor was visible when shown

  MessageBox(int fore, int back, std::uint8_t style, int margin, bool centred, bool clear);
  virtual ~MessageBox() = default;
  MessageBox(const MessageBox&) = delete;
  MessageBox& operator=(const MessageBox&) = delete;

  // Rows inside the box.
  virtual int LineCount() const;
  // Columns inside the box.
  virtual int Width() const;

  void ClearLines();
  // Slot 0 first empties all slots; the text is cut to 78 characters. Slots outside 0 … 23 are ignored.
  void SetLine(int slot, std::string_view text);
  // Sizes, opens and fills the box and returns at once. A non-empty text replaces the slots.
  void Show(std::string_view text);
  // Writes the slots into the open box again (a line that changes while the box is shown).
  void DrawLines();
  void Hide();

 protected:
  // Inside size as shown: Width and LineCount cut to what fits the screen.
  int ShownWidth() const;
  int ShownLines() const;

 private:
  platform::CursorShape cursorShape_ = platform::CursorShape::Normal;   // shape to bring back on Hide
};

// A message box with a blank row and an " OK " button row below the text, waiting for one key.
class OkBox : public MessageBox {
 public:
  using MessageBox::MessageBox;
  int LineCount() const override;
  // Shows the text (an empty text: the slots already set) and waits for one key.
  void ShowMessage(std::string_view text);
};

// The one-row hint field. All instances share one save buffer of one screen row.
class MessageLine {
 public:
  int Row = platform::StandardScreenRows, Column = 1, FieldWidth = platform::ScreenCols;
  int Fore = 0, Back = 7;

  // A new hint line (built with the dialog set) starts with nothing saved.
  MessageLine(int row, int column, int width, int fore, int back);
  void Init(int row, int column, int width, int fore, int back);
  // On a monochrome adapter: black on light grey whatever is passed.
  void SetColours(int fore, int back);
  void SetPlace(int column, int width);
  // The text centred in the field, the rest blank; an empty text blanks the field.
  void Show(std::string_view text);
  // Saves the whole row into the shared buffer, then shows the text.
  void ShowSaved(std::string_view text);
  // Puts the saved row back (nothing when nothing is saved).
  void Restore();
  // "Mit einer [Taste] bestätigen" until a key that is not a mouse movement.
  void WaitKey();
};

// --- The global instances (owned by the toolkit object) and the operations on them ---

// Installs the exit handler, then builds the instances (BuildDialogs). Called once by start-up.
void CreateDialogs();
// Builds (or builds afresh) the instances from the current colour settings, installing nothing.
void BuildDialogs();
// Drops the instances; the accessors below must not be used until they are built again.
void DropDialogs();
bool DialogsBuilt();

MessageLine& HintLine();
OkBox& MsgBox();
OkBox& DiskErrorBox();
MessageBox& WaitBox();

// Hands the colour settings to every instance; on a monochrome adapter the message colours become
// black on light grey first (and are kept so in the settings).
void ApplyColours();
// Sets the shadow flag of every pop-up.
void ApplyShadow(bool on);
// Called with the settings whenever ApplyColours / ApplyShadow runs.
void AddColourListener(std::function<void(const ColourSettings&)> listener);
void AddShadowListener(std::function<void(bool)> listener);
// Puts the hint line on the last screen row again (after the number of rows changed).
void RebuildHintLine();

// MsgBox (or the given box) shows the text with " OK " and waits for one key.
void ShowMessage(std::string_view text);
void ShowMessage(OkBox& box, std::string_view text);
void WaitBoxOpen(std::string_view text);
void WaitBoxClose();
void SetBoxLine(MessageBox& box, int slot, std::string_view text);
void HintShow(std::string_view text);
void HintShowSaved(std::string_view text);
void HintRestore();
void HintWaitKey();

// HintShowSaved for the life of the object; the row comes back on every path.
class ScopedHint {
 public:
  explicit ScopedHint(std::string_view text) { HintShowSaved(text); }
  ~ScopedHint() { HintRestore(); }
  ScopedHint(const ScopedHint&) = delete;
  ScopedHint& operator=(const ScopedHint&) = delete;
};

// WaitBoxOpen for the life of the object; the box closes on every path.
class ScopedWaitBox {
 public:
  explicit ScopedWaitBox(std::string_view text) { WaitBoxOpen(text); }
  ~ScopedWaitBox() { WaitBoxClose(); }
  ScopedWaitBox(const ScopedWaitBox&) = delete;
  ScopedWaitBox& operator=(const ScopedWaitBox&) = delete;
};

}  // namespace ui
