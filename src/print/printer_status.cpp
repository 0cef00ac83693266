// The printer status and the printer error box.
#include "print/printer_status.hpp"

#include "files/file_routines.hpp"
#include "platform/backend.hpp"
#include "platform/codepage.hpp"
#include "platform/printer_port.hpp"
#include "platform/text_util.hpp"
#include "print/printer_driver.hpp"
#include "ui/keyboard.hpp"
#include "ui/windows.hpp"

namespace print {

namespace {

// Shared by the functions below. NoStat stays set until ResetPrinterStatus. PrintAborted is raised
// by Esc in the box or by a broken file output, and it outlives the job: without ClearAbort the
// next job's lines are skipped too.
PrinterStatusState state;

constexpr int BoxFore = 14, BoxBack = 4;   // yellow on red
constexpr int RuleWidth = 47;
constexpr char RuleChar = '\xC4';
// Port indexes from 2 up write to files; only below it is a real printer status read.
constexpr std::uint8_t FirstFilePortIndex = 2;

// Just these two bits count as a failure, so a status with other bits set passes as good.
bool Failing(std::uint8_t status) { return (status & (platform::StatusNoPaper | platform::StatusOffLine)) != 0; }

// Paper is tested first, so a status with both bits set is shown as out of paper.
std::string StateText(std::uint8_t status) {
  if (status & platform::StatusNoPaper) return "\"Drucker hat kein Papier mehr\"";
  if (status & platform::StatusOffLine) return "\"Drucker ist Off-Line geschaltet\"";
  return "Fehlernummer: " + std::to_string(status);
}

bool KeyWaiting() { return platform::HasBackend() && platform::TheBackend().KeyWaiting(); }

// The box must reach the terminal although no key is read while it waits.
void ShowScreen() {
  if (platform::HasBackend()) platform::TheBackend().Present(platform::TheScreen());
}

// Waits in the box until the status is good again or Esc is read.
void RunErrorBox(std::uint8_t status) {
  ui::MessageBox box(BoxFore, BoxBack, platform::FrameSingle, 0, true, true);
  box.SetColours(BoxFore, BoxBack);
  box.SetTitle("M/ Druckerfehler ");
  box.SetLine(0, " ");
  box.SetLine(1, " ");
  box.SetLine(2, std::string(RuleWidth, RuleChar));
  box.SetLine(3, "Fehler beheben oder mit [ESC] abbrechen");
  box.Show("");
  for (;;) {
    // Set anew in each round, since the fault can change from off-line to no paper while the box
    // is open.
    box.SetLine(1, StateText(status));
    box.DrawLines();
    ShowScreen();
    // A key is read only when one is waiting, so the loop keeps polling the printer. Keys other
    // than Esc have no effect.
    if (KeyWaiting() && ui::ReadKeyCode() == platform::KeyEsc) {
      state.PrintAborted = true;
      break;
    }
    if (platform::HasBackend()) platform::TheBackend().Pause(state.BoxPauseMs);
    status = PrinterStatus();
    if (!Failing(status)) break;
  }
  box.Hide();
}

// A file port whose file could not be created (or whose name was refused) loses every line.
bool FileOutputBroken() {
  DriverState& d = Driver();
  if (d.PortIndex < FirstFilePortIndex) return false;
  return d.RefusedFileName || d.PrinterOutput.Kind() != platform::DestinationKind::File ||
         d.PrinterOutput.Status() != platform::StatusReady;
}

void ReportBrokenFileOutput() {
  const std::string name = DriverName() + (TheDriver().Port == PortTextFile ? ".TXT" : ".ASC");
  files::ReportFileError(name, ": Druckdatei kann nicht geschrieben werden!");
}

}  // namespace

PrinterStatusState& PrinterPortState() { return state; }
void ResetPrinterStatus() { state = PrinterStatusState{}; }

void ScanNoStat(const std::vector<std::string>& args) {
  for (const std::string& arg : args)
    if (platform::UpperCase(arg) == "/NOSTAT") state.NoStat = true;
}

// File ports report ready without being asked, which is why CheckPrinter has to test
// FileOutputBroken itself.
std::uint8_t PrinterStatus() {
  if (Driver().PortIndex >= FirstFilePortIndex || state.NoStat) return platform::StatusReady;
  return Driver().PrinterOutput.Status();
}

bool CheckPrinter() {
  // Tested first, so that after an abort neither the box nor the file error comes up again for
  // each remaining line.
  if (state.PrintAborted) return false;
  if (FileOutputBroken()) {
    state.PrintAborted = true;
    ReportBrokenFileOutput();
    return false;
  }
  const std::uint8_t status = PrinterStatus();
  if (!Failing(status)) return true;
  RunErrorBox(status);
  // Also reached after Esc, so the abort takes effect from the next call on.
  return true;
}

void ClearAbort() { state.PrintAborted = false; }
bool PrintAborted() { return state.PrintAborted; }

}  // namespace print
