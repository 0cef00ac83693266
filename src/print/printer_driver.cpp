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

constexpr std::size_t NameField = 9;          // length byte + 8
constexpr std::size_t CommandField = 4;       // length byte + 3
constexpr std::size_t DescriptionField = 21;  // length byte + 20
constexpr std::size_t CodeBytesOffset = 25;
constexpr std::size_t CodeCountOffset = 34;
constexpr std::size_t PortOffset = 9, PageLengthOffset = 10, PrintStartOffset = 11, PerforationOffset = 12;
constexpr std::size_t MaxReadBytes = 4096;    // a driver file is 1004 bytes; more is never read

struct EntryDefault {
  std::string_view command;
  std::string_view description;
};
constexpr EntryDefault EntryDefaults[CodeEntryCount] = {
    {".BN", "Normale Schrift"},   {".BE", "Elite ein"},          {".EE", "Elite aus"},
    {".BG", "Doppeldruck ein"},   {".EG", "Doppeldruck aus"},    {".BS", "Schmal ein"},
    {".ES", "Schmal aus"},        {".BF", "Fett ein"},           {".EF", "Fett aus"},
    {".BD", "Doppelt Breit ein"}, {".ED", "Doppelt Breit aus"},  {".BI", "Kursiv ein"},
    {".EI", "Kursiv aus"},        {".BU", "Unterstreichen ein"}, {".EU", "Unterstreichen aus"},
    {".BA", "\"ASCII < 32\" ein"}, {".EA", "\"ASCII < 32\" aus"}, {".  ", "frei"},
    {".  ", "frei"},              {".  ", "frei"},               {".  ", "frei"},
};

// A length-prefixed string of a field of `field` bytes (length byte included).
std::string ReadString(std::string_view bytes, std::size_t offset, std::size_t field) {
  const std::size_t length = std::min<std::size_t>(static_cast<std::uint8_t>(bytes[offset]), field - 1);
  return std::string(bytes.substr(offset + 1, length));
}

void WriteString(std::string& bytes, std::size_t offset, std::size_t field, std::string_view text) {
  const std::size_t length = std::min(text.size(), field - 1);
  bytes[offset] = static_cast<char>(length);
  bytes.replace(offset + 1, length, text.substr(0, length));
}

CodeEntry DefaultEntry(int k) {
  CodeEntry entry;
  entry.Command = std::string(DefaultCommand(k));
  entry.Description = std::string(DefaultDescription(k));
  return entry;
}

CodeEntry ReadEntry(std::string_view bytes, std::size_t offset) {
  CodeEntry entry;
  entry.Command = ReadString(bytes, offset, CommandField);
  entry.Description = ReadString(bytes, offset + CommandField, DescriptionField);
  for (int i = 0; i < MaxCodeBytes; ++i)
    entry.CodeBytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(bytes[offset + CodeBytesOffset + i]);
  entry.CodeCount = std::min<std::uint8_t>(static_cast<std::uint8_t>(bytes[offset + CodeCountOffset]), MaxCodeBytes);
  return entry;
}

void WriteEntry(std::string& bytes, std::size_t offset, const CodeEntry& entry) {
  WriteString(bytes, offset, CommandField, entry.Command);
  WriteString(bytes, offset + CommandField, DescriptionField, entry.Description);
  for (int i = 0; i < MaxCodeBytes; ++i)
    bytes[offset + CodeBytesOffset + i] = static_cast<char>(entry.CodeBytes[static_cast<std::size_t>(i)]);
  bytes[offset + CodeCountOffset] = static_cast<char>(std::min<std::uint8_t>(entry.CodeCount, MaxCodeBytes));
}

// Both forms share the head; they differ in the number of entries and where the table stands.
std::string Encode(const PrinterDriver& d, std::size_t size, int entries, std::size_t tableOffset) {
  std::string bytes(size, '\0');
  WriteString(bytes, 0, NameField, d.Name);
  bytes[PortOffset] = static_cast<char>(d.Port);
  bytes[PageLengthOffset] = static_cast<char>(d.PageLength);
  bytes[PrintStartOffset] = static_cast<char>(d.PrintStart);
  bytes[PerforationOffset] = static_cast<char>(d.Perforation);
  for (int k = 1; k <= entries; ++k) WriteEntry(bytes, EntriesOffset + (k - 1) * CodeEntrySize, d.Entry(k));
  for (std::size_t b = 0; b < d.Translation.size(); ++b) bytes[tableOffset + b] = static_cast<char>(d.Translation[b]);
  return bytes;
}

PrinterDriver Decode(std::string_view bytes, int entries, std::size_t tableOffset) {
  PrinterDriver d = MakeDefaultDriver();
  d.Name = ReadString(bytes, 0, NameField);
  d.Port = static_cast<std::uint8_t>(bytes[PortOffset]);
  d.PageLength = static_cast<std::uint8_t>(bytes[PageLengthOffset]);
  d.PrintStart = static_cast<std::uint8_t>(bytes[PrintStartOffset]);
  d.Perforation = static_cast<std::uint8_t>(bytes[PerforationOffset]);
  for (int k = 1; k <= entries; ++k) d.Entry(k) = ReadEntry(bytes, EntriesOffset + (k - 1) * CodeEntrySize);
  for (std::size_t b = 0; b < d.Translation.size(); ++b) d.Translation[b] = static_cast<std::uint8_t>(bytes[tableOffset + b]);
  return d;
}

std::string CutName(std::string_view name) { return std::string(name.substr(0, MaxDriverNameLen)); }

std::string DriverFileName(std::string_view name) {
  std::string file = CutName(name) + std::string(DriverExtension);
  return file.substr(0, MaxDriverFileLen);
}

void ShowDiskError() { ui::ShowMessage(ui::DiskErrorBox(), ""); }

}  // namespace

std::string_view DefaultCommand(int k) { return EntryDefaults[k - 1].command; }
std::string_view DefaultDescription(int k) { return EntryDefaults[k - 1].description; }

PrinterDriver MakeDefaultDriver() {
  PrinterDriver d;
  for (int k = 1; k <= CodeEntryCount; ++k) d.Entry(k) = DefaultEntry(k);
  for (std::size_t b = 0; b < d.Translation.size(); ++b) d.Translation[b] = static_cast<std::uint8_t>(b);
  return d;
}

std::string EncodeDriver(const PrinterDriver& driver) {
  return Encode(driver, DriverRecordSize, CodeEntryCount, TranslationOffset);
}

std::string EncodeOldDriver(const PrinterDriver& driver) {
  return Encode(driver, OldDriverRecordSize, OldCodeEntryCount, OldTranslationOffset);
}

std::optional<PrinterDriver> DecodeDriver(std::string_view bytes) {
  if (bytes.size() == OldDriverRecordSize) {
    PrinterDriver d = Decode(bytes, OldCodeEntryCount, OldTranslationOffset);
    for (int k = 1; k <= OldCodeEntryCount; ++k) d.Entry(k).Description = std::string(DefaultDescription(k));
    // The older form had no fixed ".BA"/".EA" role: entry 16 starts fresh like the new ones.
    for (int k = EntryAsciiOn; k <= CodeEntryCount; ++k) d.Entry(k) = DefaultEntry(k);
    return d;
  }
  if (bytes.size() < DriverRecordSize) return std::nullopt;
  return Decode(bytes, CodeEntryCount, TranslationOffset);
}

// --- The module ---------------------------------------------------------------------------------

DriverState& Driver() { return state; }
PrinterDriver& TheDriver() { return state.Driver; }

void InitPrinterDriver(const std::string& programDir) {
  platform::IgnoreBrokenPipes();
  state.ProgramDir = programDir;
  if (!state.ProgramDir.empty() && state.ProgramDir.back() != files::PathSep) state.ProgramDir += files::PathSep;
  DefaultDriver();
  OpenPrinterOutput();
}

void ClosePrinterDriver() {
  if (state.OutputOpen) state.PrinterOutput.Close();
  state.OutputOpen = false;
}

void DefaultDriver() { state.Driver = MakeDefaultDriver(); }

bool LoadDriver(std::string_view name) {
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
  return !name.empty() && name.front() != '.' && name.find('/') == std::string_view::npos &&
         name.find('\0') == std::string_view::npos;
}

void OpenPrinterOutput() {
  ClosePrinterDriver();
  PrinterDriver& d = state.Driver;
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
        state.RefusedFileName = true;
        break;
      }
      destination.Kind = platform::DestinationKind::File;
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
  editor::SetPaper(d.PageLength, d.Perforation);
}

void ChoosePrinter() {
  ui::HintShow(platform::Cp437FromUtf8("Bitte wählen Sie eine Drucker-Datei aus. [ESC] für Textdrucker"));
  const std::string chosen = files::ChooseFile("*.PRN");
  if (chosen == std::string(1, files::Esc)) {
    DefaultDriver();
    OpenPrinterOutput();
    ui::ShowMessage(platform::Cp437FromUtf8("ESC gedrückt -> LPT1 als Textdrucker angewählt"));
  } else if (LoadDriver(files::StripExtension(chosen))) {
    ui::ShowMessage("Steuercodes \"" + state.Driver.Name + "\" geladen");
  } else {
    DefaultDriver();
    OpenPrinterOutput();
    ui::ShowMessage(platform::Cp437FromUtf8("Fehler beim Laden. LPT1 als Textdrucker angewählt"));
  }
  files::BackToStartDir();
}

std::string DriverName() {
  std::string name = state.Driver.Name;
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return CutName(name);
}

}  // namespace print
