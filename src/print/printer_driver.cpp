// The printer driver record, its .PRN file and the printer output.
#include "print/printer_driver.hpp"

#include <algorithm>

#include "editor/page_layout.hpp"
#include "files/file_picker.hpp"
#include "files/file_routines.hpp"
#include "files/safe_write.hpp"
#include "files/text_file.hpp"
#include "platform/codepage.hpp"
#include "ui/windows.hpp"

namespace print {

namespace {

DriverState state;

constexpr std::size_t MaxReadBytes = 4096;   // a driver file is 1004 bytes; more is never read

// Cutting here gives loading, saving and DriverName the same limit: "LONGDRIVER" becomes
// "LONGDRIV", and its file "LONGDRIV.PRN".
std::string CutName(std::string_view name) { return std::string(name.substr(0, MaxDriverNameLen)); }

std::string DriverFileName(std::string_view name) {
  std::string file = CutName(name) + std::string(DriverExtension);
  return file.substr(0, MaxDriverFileLen);
}

void ShowDiskError() { ui::ShowMessage(ui::DiskErrorBox(), ""); }

}  // namespace

// --- The module ---------------------------------------------------------------------------------

DriverState& Driver() { return state; }
PrinterDriver& TheDriver() { return state.Driver; }

void InitPrinterDriver(const std::string& programDir) {
  platform::IgnoreBrokenPipes();
  state.ProgramDir = programDir;
  if (!state.ProgramDir.empty() && state.ProgramDir.back() != files::PathSep) state.ProgramDir += files::PathSep;
  // The record has to be set first, because opening the output reads port, name and page geometry
  // from it.
  DefaultDriver();
  OpenPrinterOutput();
}

void ClosePrinterDriver() {
  // The flag makes a second call harmless; OpenPrinterOutput also calls this before every opening.
  if (state.OutputOpen) state.PrinterOutput.Close();
  state.OutputOpen = false;
}

void DefaultDriver() { state.Driver = MakeDefaultDriver(); }

bool LoadDriver(std::string_view name) {
  // Cleared before the search, so after a name found in neither place SaveDriver writes to the
  // current directory.
  state.DriverInProgramDir = false;
  std::string file = DriverFileName(name);
  if (!files::FileExists(file)) {
    const std::string besideProgram = state.ProgramDir + file;
    if (state.ProgramDir.empty() || !files::FileExists(besideProgram)) return false;
    file = besideProgram;
    state.DriverInProgramDir = true;
  }
  std::string bytes;
  bool truncated = false;
  const bool read = files::ReadWholeFile(file, bytes, truncated, MaxReadBytes);
  // Decoded into a separate value, so a failed read or a file that is too short leaves the loaded
  // driver untouched.
  std::optional<PrinterDriver> driver;
  if (read) driver = DecodeDriver(bytes);
  if (!driver) {
    ShowDiskError();
    return false;
  }
  state.Driver = *driver;
  OpenPrinterOutput();
  return true;
}

bool SaveDriver(std::string_view name) {
  std::string file = DriverFileName(name);
  if (state.DriverInProgramDir) file = state.ProgramDir + file;
  if (!files::WriteFileSafely(file, EncodeDriver(state.Driver), false).Ok()) {
    ShowDiskError();
    return false;
  }
  return true;
}

bool PlainFileName(std::string_view name) {
  // Refuses a directory part, a leading dot and an embedded NUL, which would end the path early in
  // system calls. DriverName trims first, so a name of blanks arrives here empty and is refused
  // too.
  return !name.empty() && name.front() != '.' && name.find('/') == std::string_view::npos &&
         name.find('\0') == std::string_view::npos;
}

void OpenPrinterOutput() {
  ClosePrinterDriver();
  PrinterDriver& d = state.Driver;
  // Changes the record itself, not just this opening: a driver without a name has port 1 from here
  // on.
  if (d.Name.empty()) d.Port = PortLpt1;
  state.RefusedFileName = false;
  platform::Destination destination;
  switch (d.Port) {
    case PortLpt1:
    case PortLpt2:
      destination = platform::LptDestination(d.Port);
      break;
    case PortTextFile:
    case PortCodeFile: {
      const std::string name = DriverName();
      if (!PlainFileName(name)) {
        // The destination keeps its initial state and is still passed to Open below; this flag
        // tells callers why no file was chosen.
        state.RefusedFileName = true;
        break;
      }
      destination.Kind = platform::DestinationKind::File;
      // With the name "LASER", port 3 gives LASER.TXT and port 4 gives LASER.ASC.
      destination.Path = files::OsPath(name + (d.Port == PortTextFile ? ".TXT" : ".ASC"));
      destination.Setting = name;
      break;
    }
    default:
      break;   // a port number no driver should hold: not connected
  }
  state.PrinterOutput.Open(destination);
  state.PortIndex = static_cast<std::uint8_t>(d.Port - 1);
  state.OutputOpen = true;
  // Done at every opening, so the screen's page arithmetic follows the driver now in use.
  editor::SetPaper(d.PageLength, d.Perforation);
}

void ChoosePrinter() {
  ui::HintShow(platform::Cp437FromUtf8("Bitte wählen Sie eine Drucker-Datei aus. [ESC] für Textdrucker"));
  const std::optional<std::string> chosen = files::ChooseFile("*.PRN");
  if (!chosen) {
    // DefaultDriver replaces only the record, so the output is reopened here; a successful
    // LoadDriver does that itself.
    DefaultDriver();
    OpenPrinterOutput();
    ui::ShowMessage(platform::Cp437FromUtf8("ESC gedrückt -> LPT1 als Textdrucker angewählt"));
  } else if (LoadDriver(files::StripExtension(*chosen))) {
    ui::ShowMessage("Steuercodes \"" + state.Driver.Name + "\" geladen");
  } else {
    DefaultDriver();
    OpenPrinterOutput();
    ui::ShowMessage(platform::Cp437FromUtf8("Fehler beim Laden. LPT1 als Textdrucker angewählt"));
  }
  // Comes last because LoadDriver looks in the current directory, which has to be the picker's
  // until the driver is read.
  files::BackToStartDir();
}

std::string DriverName() {
  std::string name = state.Driver.Name;
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return CutName(name);
}

}  // namespace print
