// The .PRN record: encoding and decoding both byte layouts, and the built-in default driver.
#include "print/printer_driver.hpp"

#include <algorithm>

namespace print {

namespace {

// Sizes count the length byte, so the name fills bytes 0 to 8 and the port follows at 9.
constexpr std::size_t NameField = 9;          // length byte + 8
constexpr std::size_t CommandField = 4;       // length byte + 3
constexpr std::size_t DescriptionField = 21;  // length byte + 20
// Offsets within one entry: 4 bytes of command and 21 of description put the codes at 25. Bytes 25
// to 33 are their room, and the count follows at 34.
constexpr std::size_t CodeBytesOffset = 25;
constexpr std::size_t CodeCountOffset = 34;
constexpr std::size_t PortOffset = 9, PageLengthOffset = 10, PrintStartOffset = 11, PerforationOffset = 12;

struct EntryDefault {
  std::string_view command;
  std::string_view description;
};
// The row index is the entry number minus one, so ".BA" in the sixteenth row belongs to entry 16.
// Moving a row changes which entry gets its text.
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
  // A length byte too large for the field is cut to what the field holds: 200 in the 9-byte name
  // field yields 8 characters, so the read stays out of the next field.
  const std::size_t length = std::min<std::size_t>(static_cast<std::uint8_t>(bytes[offset]), field - 1);
  return std::string(bytes.substr(offset + 1, length));
}

// Text that is too long is cut, a ten-character name to its first eight. Bytes behind a shorter
// text are left alone; they are zero because Encode starts from a zeroed record.
void WriteString(std::string& bytes, std::size_t offset, std::size_t field, std::string_view text) {
  const std::size_t length = std::min(text.size(), field - 1);
  bytes[offset] = static_cast<char>(length);
  // Exactly as many bytes are replaced as inserted, so the record keeps its length and the later
  // offsets stay right.
  bytes.replace(offset + 1, length, text.substr(0, length));
}

// Sets only the two texts; code bytes and count keep the values a new CodeEntry starts with.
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
  // The bytes past the count are carried over too, so decoding and encoding again preserves them.
  for (int i = 0; i < MaxCodeBytes; ++i)
    entry.CodeBytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(bytes[offset + CodeBytesOffset + i]);
  // The count is capped here and again in WriteEntry, so it cannot point past the entry's code
  // bytes.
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
  // Entry numbers start at 1: entry 3 stands two CodeEntrySize behind EntriesOffset. Entries above
  // the given number are not written, so the old form drops them.
  for (int k = 1; k <= entries; ++k) WriteEntry(bytes, EntriesOffset + (k - 1) * CodeEntrySize, d.Entry(k));
  for (std::size_t b = 0; b < d.Translation.size(); ++b) bytes[tableOffset + b] = static_cast<char>(d.Translation[b]);
  return bytes;
}

// Reads at fixed offsets without looking at the length, so the caller must have checked the record
// size first.
PrinterDriver Decode(std::string_view bytes, int entries, std::size_t tableOffset) {
  // Starting from the default driver gives entries the record does not hold their default texts.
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

}  // namespace

// k runs from 1 to CodeEntryCount. The view points at a string literal and stays valid.
std::string_view DefaultCommand(int k) { return EntryDefaults[k - 1].command; }
std::string_view DefaultDescription(int k) { return EntryDefaults[k - 1].description; }

PrinterDriver MakeDefaultDriver() {
  PrinterDriver d;
  for (int k = 1; k <= CodeEntryCount; ++k) d.Entry(k) = DefaultEntry(k);
  // Identity table: byte 0x84 is sent as 0x84 until a driver changes it.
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
  // The old layout is recognised by its exact size alone, so this test must come before the
  // minimum size test below.
  if (bytes.size() == OldDriverRecordSize) {
    PrinterDriver d = Decode(bytes, OldCodeEntryCount, OldTranslationOffset);
    // Commands and codes of the old record are kept, but its descriptions give way to the built-in
    // ones.
    for (int k = 1; k <= OldCodeEntryCount; ++k) d.Entry(k).Description = std::string(DefaultDescription(k));
    // The older form had no fixed ".BA"/".EA" role: entry 16 starts fresh like the new ones.
    for (int k = EntryAsciiOn; k <= CodeEntryCount; ++k) d.Entry(k) = DefaultEntry(k);
    return d;
  }
  // This is a minimum: longer input is accepted and decoded from its start.
  if (bytes.size() < DriverRecordSize) return std::nullopt;
  return Decode(bytes, CodeEntryCount, TranslationOffset);
}

}  // namespace print
