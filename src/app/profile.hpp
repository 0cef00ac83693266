// The profile file: the user's settings between runs, read once at start-up and written whole
// at Quit. One table binds every key to its setting, so reading and writing cannot drift apart.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace app {

// How a key's value is read from a line.
enum class ProfileKind : std::uint8_t {
  Text,        // key looked for as written; value after it, trimmed, case kept
  UpperText,   // key looked for in the upper-cased line; value upper-cased and trimmed
  Number,      // key looked for in the upper-cased line; the digits of the whole line
  Switch,      // key looked for in the upper-cased line; on when the value is exactly "1"
};

using SettingRef = std::variant<std::string*, bool*, std::uint8_t*, int*>;

struct ProfileEntry {
  std::string_view key;         // as written: ten characters, value directly after it
  std::string_view searchKey;   // what a line must contain; the value follows it
  ProfileKind kind;
  int limit;                    // Text: longest value kept; Number: largest value
  SettingRef setting;           // the setting of the run it reads and writes
  int defaultValue;             // numbers and switches when the key is absent
};

// The keys in the order they are written, bound to the settings of the run.
std::vector<ProfileEntry> ProfileEntries();

// Sets every setting of the table to its value for a missing key. Backgrounds of the text
// area depend on whether bright backgrounds are on.
void SetProfileDefaults();

// Applies the lines of a profile's bytes (code page 437) to the settings of the table.
void ApplyProfileText(std::string_view bytes, const std::vector<ProfileEntry>& entries);
// The bytes of a profile holding the settings of the table.
std::string FormatProfileText(const std::vector<ProfileEntry>& entries);

// The number a number key's line holds: blanks dropped, every character that is no digit
// dropped; none gives 0. Values beyond `limit` are `limit`.
int ProfileNumber(std::string_view line, int limit);

struct ProfileState {
  std::string ProfileName = "wortmal.pro";   // file read and written; set at start-up
  bool EgaLines = false;                     // the screen had more than 30 rows at Quit
};
ProfileState& Profile();

// Reads ProfileName when it exists (a name differing only in case counts); a read error shows
// the disk error box. Afterwards the toolkit takes the colours and the shadow in any case.
void ReadProfile();
// Writes every setting to ProfileName. The old file is replaced only once the new one has been
// written completely; on failure the disk error box is shown and the old file stays.
void WriteProfile();

}  // namespace app
