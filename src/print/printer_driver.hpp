// The printer driver: the one PrinterDriver of the run (name, port, page geometry, 21 dot-command
// code entries, the character translation table), its .PRN file, and the printer output it opens.
// The record in memory always holds a valid driver; a file that cannot be read leaves it alone.
//
// .PRN file, one record of 1004 bytes (all numbers unsigned bytes; a "string" is a length byte
// followed by its characters, the bytes behind its end carry no meaning and are written as 0):
//
// | offset | size    | field         | meaning                                                   |
// |--------|---------|---------------|-----------------------------------------------------------|
// | 0      | 9       | Name          | string of at most 8: the driver name; empty: no driver    |
// | 9      | 1       | Port          | 1 LPT1, 2 LPT2, 3 Name.TXT without codes, 4 Name.ASC      |
// | 10     | 1       | PageLength    | lines per page (72)                                       |
// | 11     | 1       | PrintStart    | blanks in front of every printed line (0)                 |
// | 12     | 1       | Perforation   | empty lines at the end of every page (6)                  |
// | 13     | 21 × 35 | entries 1–21  | CodeEntry, below                                          |
// | 748    | 256     | Translation   | byte n is sent in place of text byte n                    |
//
// CodeEntry, 35 bytes:
//
// | offset | size | field       | meaning                                                     |
// |--------|------|-------------|-------------------------------------------------------------|
// | 0      | 4    | Command     | string of at most 3: the dot command (".BF")                |
// | 4      | 21   | Description | string of at most 20                                        |
// | 25     | 9    | CodeBytes   | code bytes 1–9                                              |
// | 34     | 1    | CodeCount   | how many code bytes are sent (0–9); a 0 byte inside is sent |
//
// The older form is a file of exactly 829 bytes: the same first 13 bytes, 16 entries at
// offsets 13–572 and the translation table at 573.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/printer_port.hpp"

namespace print {

constexpr std::size_t DriverRecordSize = 1004;
constexpr std::size_t OldDriverRecordSize = 829;
constexpr std::size_t CodeEntrySize = 35;
constexpr std::size_t EntriesOffset = 13;
constexpr std::size_t TranslationOffset = 748;
constexpr std::size_t OldTranslationOffset = 573;
constexpr int CodeEntryCount = 21;
constexpr int OldCodeEntryCount = 16;
constexpr int MaxCodeBytes = 9;
constexpr std::size_t MaxDriverNameLen = 8;
constexpr std::size_t MaxCommandLen = 3;
constexpr std::size_t MaxDescriptionLen = 20;
constexpr std::size_t MaxDriverFileLen = 79;
constexpr std::string_view DriverExtension = ".PRN";

// Entries with a fixed role: their codes go before and after every character below 32.
constexpr int EntryAsciiOn = 16;    // ".BA"
constexpr int EntryAsciiOff = 17;   // ".EA"

// Port numbers of the record.
constexpr std::uint8_t PortLpt1 = 1;
constexpr std::uint8_t PortLpt2 = 2;
constexpr std::uint8_t PortTextFile = 3;   // Name.TXT, control codes left out
constexpr std::uint8_t PortCodeFile = 4;   // Name.ASC, with control codes

constexpr std::uint8_t DefaultPageLength = 72;
constexpr std::uint8_t DefaultPrintStart = 0;
constexpr std::uint8_t DefaultPerforation = 6;

struct CodeEntry {
  std::string Command;                               // at most 3 characters
  std::string Description;                           // at most 20 characters
  std::array<std::uint8_t, MaxCodeBytes> CodeBytes{};
  std::uint8_t CodeCount = 0;                        // 0 … 9 (a larger count is read as 9)
  friend bool operator==(const CodeEntry&, const CodeEntry&) = default;
};

struct PrinterDriver {
  std::string Name;                                  // at most 8 characters; empty: no driver
  std::uint8_t Port = PortLpt1;
  std::uint8_t PageLength = DefaultPageLength;
  std::uint8_t PrintStart = DefaultPrintStart;
  std::uint8_t Perforation = DefaultPerforation;
  std::array<CodeEntry, CodeEntryCount> Entries;     // entry k at index k − 1
  std::array<std::uint8_t, 256> Translation{};
  friend bool operator==(const PrinterDriver&, const PrinterDriver&) = default;

  // Entry k, 1 … 21.
  CodeEntry& Entry(int k) { return Entries[static_cast<std::size_t>(k - 1)]; }
  const CodeEntry& Entry(int k) const { return Entries[static_cast<std::size_t>(k - 1)]; }
};

// The default command and description of entry k (1 … 21), code page 437.
std::string_view DefaultCommand(int k);
std::string_view DefaultDescription(int k);

// The built-in plain text printer: no name, LPT1, 72/0/6, identity table, default entries, no codes.
PrinterDriver MakeDefaultDriver();

// The record as the 1004 bytes of a .PRN file, and in the older 829-byte form (entries 1–16).
std::string EncodeDriver(const PrinterDriver& driver);
std::string EncodeOldDriver(const PrinterDriver& driver);
// A driver from file bytes: exactly 829 bytes are the older form, converted (entries 1–16 read,
// their descriptions and entries 16–21 set to the defaults); otherwise the first 1004 bytes.
// Nothing when fewer bytes are there. Overlong strings are cut to their field.
std::optional<PrinterDriver> DecodeDriver(std::string_view bytes);

// --- The module: the driver of the run and its output ------------------------------------------

struct DriverState {
  PrinterDriver Driver = MakeDefaultDriver();   // the loaded driver
  platform::PrinterPort PrinterOutput;          // where printed lines go
  bool OutputOpen = false;                      // PrinterOutput is open
  std::uint8_t PortIndex = 0;                   // Port − 1: 0 LPT1, 1 LPT2, 2 or 3 a file
  bool DriverInProgramDir = false;              // the last driver came from ProgramDir
  std::string ProgramDir;                       // the program's directory with "/" (code page 437)
  bool RefusedFileName = false;                 // the last open refused Name as a file name
};

DriverState& Driver();
// The loaded driver record (short for Driver().Driver).
PrinterDriver& TheDriver();

// Start-up: DefaultDriver and OpenPrinterOutput; programDir is searched for drivers after the
// current directory.
void InitPrinterDriver(const std::string& programDir);
// Closes the output (program end).
void ClosePrinterDriver();

// The record := the built-in default (does not open the output).
void DefaultDriver();
// Reads name (cut to 8) + ".PRN" from the current directory, else from ProgramDir. False when no
// such file exists (silently; the driver stays) or it cannot be read whole (DiskErrorBox). On
// success the output is opened for the new driver.
bool LoadDriver(std::string_view name);
// Writes the record as name (cut to 8) + ".PRN", into ProgramDir when the driver came from there.
// A failure shows DiskErrorBox and gives false.
bool SaveDriver(std::string_view name);
// Closes and reopens PrinterOutput for Port (LPT1 when Name is empty); the page geometry goes to
// the screen view's page arithmetic. A file port whose Name is not a plain name is not opened.
void OpenPrinterOutput();
// Setup "drucker Laden": the file picker chooses a .PRN file, which is loaded; Esc or a failed
// load falls back to the built-in text printer on LPT1. The caller stores DriverName as the
// profile's PrinterName.
void ChoosePrinter();
// Name without trailing blanks, at most 8 characters.
std::string DriverName();
// Name is usable as a plain file name in the current directory (no "/", no leading ".").
bool PlainFileName(std::string_view name);

}  // namespace print
