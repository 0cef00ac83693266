// The global dialog instances and the operations on them.
#include "ui/toolkit.hpp"

#include <memory>
#include <stdexcept>

#include "platform/codepage.hpp"
#include "ui/fatal_error.hpp"
#include "ui/menu.hpp"

namespace ui {

namespace {

constexpr int MessageMargin = 1;

std::unique_ptr<Toolkit> toolkit;   // the instances of the run; empty before start-up

// The text of the disk error box: cause list with the trailing blanks that align it.
constexpr const char* DiskErrorLines[] = {
    "ACHTUNG: Fehler beim Zugriff auf Disk/Platte",
    " ",
    "o Diskette ist schreibgeschützt ",
    "o Diskette / Platte ist voll    ",
    "o Laufwerk ist nicht geschlossen",
    "o Diskette / Platte ist defekt  ",
    " ",
    "Fehler beheben und noch einmal versuchen",
};

}  // namespace

// Builds each dialog with the colours and screen size of this moment. Later changes do not arrive
// by themselves: ApplyColours, ApplyShadow and RebuildHintLine pass them on.
Toolkit::Toolkit()
    : helpBox(Colours().HELPFORE, Colours().HELPBACK, platform::FrameSingle, MessageMargin, false, true, "WORTMAL.HLP"),
      hintLine(platform::ScreenRows(), 1, platform::ScreenCols, Colours().FUSSFORE, Colours().FUSSBACK),
      colourChooser(ColourChooserCol, ColourChooserRow),
      asciiTable(AsciiTableCol, AsciiTableRow),
      questionBox(Colours().MSGWFORE, Colours().MSGWBACK, platform::FrameSingle, MessageMargin, true, true,
                  "Ja/Nein/"),
      msgBox(Colours().MSGWFORE, Colours().MSGWBACK, platform::FrameSingle, MessageMargin, true, true),
      inputBox(Colours().MSGWFORE, Colours().MSGWBACK, DefaultFieldBack, platform::FrameSingle, MessageMargin, true,
               true, ""),
      waitBox(Colours().MSGWFORE, Colours().MSGWBACK, platform::FrameSingle, MessageMargin, true, true),
      diskErrorBox(Colours().MSGWFORE, Colours().MSGWBACK, platform::FrameSingle, MessageMargin, true, true) {
  int slot = 0;
  // Slots must be filled from 0 upwards, because SetLine clears all lines when it gets slot 0. The
  // conversion makes each letter one byte, which the boxes need as they take the byte count for
  // the width. The lines of one blank are not empty, so they do not end the text.
  for (const char* line : DiskErrorLines) diskErrorBox.SetLine(slot++, platform::Cp437FromUtf8(line));
  colourChooser.TakeMessageColours(Colours().MSGWFORE, Colours().MSGWBACK);
  asciiTable.TakeMessageColours(Colours().MSGWFORE, Colours().MSGWBACK);
}

void CreateDialogs() {
  InstallExitHandler();
  BuildDialogs();
}

void BuildDialogs() {
  // Drops the old instances before new ones are built; the assignment alone would build the new
  // set while the old still lived. The listeners go with the old set and have to be added again,
  // and references taken earlier become invalid.
  toolkit.reset();
  toolkit = std::make_unique<Toolkit>();
}

void DropDialogs() { toolkit.reset(); }
bool DialogsBuilt() { return toolkit != nullptr; }

// Every accessor and operation here that needs a dialog comes through this check, so a call before
// BuildDialogs or after DropDialogs throws and does not use a null pointer.
Toolkit& TheToolkit() {
  if (!toolkit) throw std::logic_error("dialogs used before they were built");
  return *toolkit;
}

MessageLine& HintLine() { return TheToolkit().hintLine; }
OkBox& MsgBox() { return TheToolkit().msgBox; }
OkBox& DiskErrorBox() { return TheToolkit().diskErrorBox; }
MessageBox& WaitBox() { return TheToolkit().waitBox; }

// Passes the current settings to the dialogs, then to the menu, and last to the listeners.
void ApplyColours() {
  ColourSettings& c = Colours();
  // This changes the settings themselves and not just a copy, so the listeners below see the
  // replaced message colours too.
  if (platform::IsMonochrome()) {
    c.MSGWFORE = 0;
    c.MSGWBACK = 7;
  }
  Toolkit& t = TheToolkit();
  t.helpBox.SetBoxColours(c.HELPFORE, c.HELPBACK);
  t.colourChooser.TakeMessageColours(c.MSGWFORE, c.MSGWBACK);
  t.asciiTable.TakeMessageColours(c.MSGWFORE, c.MSGWBACK);
  t.hintLine.SetColours(c.FUSSFORE, c.FUSSBACK);
  t.questionBox.SetColours(c.MSGWFORE, c.MSGWBACK);
  t.msgBox.SetColours(c.MSGWFORE, c.MSGWBACK);
  t.diskErrorBox.SetColours(c.MSGWFORE, c.MSGWBACK);
  t.inputBox.SetColours(c.MSGWFORE, c.MSGWBACK);
  t.waitBox.SetColours(c.MSGWFORE, c.MSGWBACK);
  SetMenuColours(c.PULLFORE, c.PULLBACK, HighlightColour, 0, 15, 0, 0);
  for (const auto& listener : t.colourListeners) listener(c);
}

// Reaches everything with a shadow; the hint line has none and is left out.
void ApplyShadow(bool on) {
  Toolkit& t = TheToolkit();
  t.helpBox.SetBoxShadow(on);
  for (const auto& listener : t.shadowListeners) listener(on);
  t.questionBox.SetShadow(on);
  t.colourChooser.SetShadow(on);
  t.asciiTable.SetShadow(on);
  t.msgBox.SetShadow(on);
  t.waitBox.SetShadow(on);
  t.diskErrorBox.SetShadow(on);
  t.inputBox.SetShadow(on);
  SetMenuShadow(on);
}

// The dialogs must be built first, or TheToolkit throws. The listener is not called now but at the
// next ApplyColours, and whatever it refers to must live as long as the toolkit.
void AddColourListener(std::function<void(const ColourSettings&)> listener) {
  TheToolkit().colourListeners.push_back(std::move(listener));
}

void AddShadowListener(std::function<void(bool)> listener) {
  TheToolkit().shadowListeners.push_back(std::move(listener));
}

// The line keeps the row number it was given, so this is needed after the number of screen rows
// changes. Init leaves a row saved by HintShowSaved as it is.
void RebuildHintLine() {
  HintLine().Init(platform::ScreenRows(), 1, platform::ScreenCols, Colours().FUSSFORE, Colours().FUSSBACK);
}

void ShowMessage(std::string_view text) { MsgBox().ShowMessage(text); }
void ShowMessage(OkBox& box, std::string_view text) { box.ShowMessage(text); }
void WaitBoxOpen(std::string_view text) { WaitBox().Show(text); }
void WaitBoxClose() { WaitBox().Hide(); }
void SetBoxLine(MessageBox& box, int slot, std::string_view text) { box.SetLine(slot, text); }
void HintShow(std::string_view text) { HintLine().Show(text); }
void HintShowSaved(std::string_view text) { HintLine().ShowSaved(text); }
void HintRestore() { HintLine().Restore(); }
void HintWaitKey() { HintLine().WaitKey(); }

}  // namespace ui
