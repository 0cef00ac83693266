// The setup actions. Justify and AutoForm are tied: AutoForm only works on justified text, so
// it can only be on while Justify is on, and Justify stays on while AutoForm is on.
#include "app/setup.hpp"

#include <cstdint>

#include "app/info_box.hpp"
#include "editor/editor_state.hpp"
#include "editor/line_store.hpp"
#include "editor/screen_view.hpp"
#include "editor/typing.hpp"
#include "platform/codepage.hpp"
#include "platform/screen.hpp"
#include "print/print_settings.hpp"
#include "ui/colour_chooser.hpp"
#include "ui/colours.hpp"
#include "ui/keyboard.hpp"
#include "ui/menu.hpp"
#include "ui/windows.hpp"

namespace app {

namespace {

constexpr int AutoSaveStart = 100;
constexpr int AutoSaveLimit = 9999;   // a doubled interval above this switches auto save off

SetupHooks slots;   // the printer operations of items 8 and 9

void NotAvailable() { ui::ShowMessage(platform::Cp437FromUtf8("Funktion noch nicht implementiert!")); }

void ChoosePair(std::uint8_t& fore, std::uint8_t& back, const char* title) {
  ui::ChooseColours(fore, back, platform::Cp437FromUtf8(title), ui::TheColourChooser());
  ui::ApplyColours();
}

// The text rows again, for changes the page shading or the text colours show.
void RedrawTextRows() {
  ui::CloseDropDown();
  editor::RedrawText();
}

void PullColours() {
  ui::ColourSettings& c = ui::Colours();
  ChoosePair(c.PULLFORE, c.PULLBACK, "Pulldownmenü");
  ui::Keyboard().ClockAttr = platform::MakeAttr(c.PULLFORE, c.PULLBACK);
  ui::CloseDropDown();
}

void TextColours() {
  ui::ColourSettings& c = ui::Colours();
  ui::ChooseColours(c.BACKFORE, c.BACKBACK, platform::Cp437FromUtf8("Hintergrund"), ui::TheColourChooser());
  RedrawTextRows();
  editor::DrawFrame();
}

void BottomColours() {
  ui::ColourSettings& c = ui::Colours();
  ChoosePair(c.FUSSFORE, c.FUSSBACK, "Fußzeile");
  if (editor::BlockExists()) RedrawTextRows();   // a marked block shows these colours too
}

void HelpColours() {
  ui::ColourSettings& c = ui::Colours();
  ChoosePair(c.HELPFORE, c.HELPBACK, "Online-Hilfe");
}

void MessageColours() {
  ui::ColourSettings& c = ui::Colours();
  ChoosePair(c.MSGWFORE, c.MSGWBACK, "Nachrichten");
  if (editor::Ed().ShowPage) RedrawTextRows();
}

void ToggleShadow() {
  ui::ColourSettings& c = ui::Colours();
  c.ShadowOn = !c.ShadowOn;
  ui::ApplyShadow(c.ShadowOn);
  ui::CloseDropDown();
}

void ToggleClock() {
  ui::KeyboardState& keys = ui::Keyboard();
  keys.ClockOn = !keys.ClockOn;
  if (keys.ClockOn) ui::ClockInstall();
  else ui::ClockRemove();
}

void LoadPrinter() {
  if (!slots.ChoosePrinter) return NotAvailable();
  print::PrintNames().PrinterName = slots.ChoosePrinter().substr(0, print::MaxPrinterNameLen);
  if (editor::Ed().ShowPage) RedrawTextRows();   // the new driver's page length moves the shading
}

void PrinterCodes() {
  if (!slots.EditPrinter) return NotAvailable();
  slots.EditPrinter();
  if (editor::Ed().ShowPage) RedrawTextRows();
}

void ToggleRows() {
  ui::CloseDropDown();
  editor::ToggleRows();
}

void CycleAutoSave() { editor::Ed().AutoSaveEvery = NextAutoSave(editor::Ed().AutoSaveEvery); }

void ToggleJustify() {
  editor::EditorState& ed = editor::Ed();
  ed.Justify = !ed.Justify || ed.AutoForm;
}

void ToggleAutoForm() {
  editor::EditorState& ed = editor::Ed();
  ed.AutoForm = !ed.AutoForm && ed.Justify;
}

void ToggleSaver() { ui::Keyboard().ScreenSaverOn = !ui::Keyboard().ScreenSaverOn; }

void TogglePageDisplay() {
  editor::Ed().ShowPage = !editor::Ed().ShowPage;
  RedrawTextRows();
}

using Action = void (*)();

// Item k at index k - 1.
constexpr Action Actions[] = {
    PullColours, TextColours,  BottomColours, HelpColours,    MessageColours, ToggleShadow,
    ToggleClock, LoadPrinter,  PrinterCodes,  ToggleRows,     CycleAutoSave,  ToggleJustify,
    ToggleAutoForm, ToggleSaver, TogglePageDisplay, InfoBox,
};
static_assert(std::size(Actions) == SetupInfo);

}  // namespace

SetupHooks& SetupSlots() { return slots; }
void ResetSetupSlots() { slots = SetupHooks{}; }

int NextAutoSave(int every) {
  const int next = every == 0 ? AutoSaveStart : 2 * every;
  return next > AutoSaveLimit ? 0 : next;
}

void SetupAction(int item) {
  if (item < SetupPullColours || item > SetupInfo) return;
  Actions[item - 1]();
}

}  // namespace app
