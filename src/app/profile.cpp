// Profile file format (code page 437, every line ended by CR LF):
//
//   line 1   "WORTMAL " + the version + " Profildatei"
//   line 2   empty
//   then     one line per setting: a ten-character key (point, name, colon, blanks to ten)
//            followed directly by the value. Text keys are written only when their value is
//            not empty; numbers in decimal without leading zeros; switches as 0 or 1.
//
// Reading tests every line against every key, so unknown lines are ignored and the order of
// the lines does not matter. Lines are taken up to 255 characters.
#include "app/profile.hpp"

#include <algorithm>
#include <optional>

#include "editor/editor_state.hpp"
#include "files/file_routines.hpp"
#include "files/safe_write.hpp"
#include "letters/card_file.hpp"
#include "letters/letter_settings.hpp"
#include "platform/codepage.hpp"
#include "platform/file_util.hpp"
#include "platform/screen.hpp"
#include "platform/text_util.hpp"
#include "platform/version.hpp"
#include "print/print_settings.hpp"
#include "ui/colours.hpp"
#include "ui/keyboard.hpp"
#include "ui/windows.hpp"

namespace app {

namespace {

constexpr std::size_t MaxProfileLine = 255;
constexpr std::string_view LineEnd = "\r\n";
constexpr char DosEndOfFile = '\x1A';
constexpr int MaxColour = 15;
constexpr int MaxCharCode = 255;
constexpr int MaxKeyCount = 65535;

ProfileState TheState;

int SettingValue(const SettingRef& ref) {
  return std::visit(
      [](auto* p) -> int {
        using T = std::remove_pointer_t<decltype(p)>;
        if constexpr (std::is_same_v<T, std::string>) {
          return 0;
        } else {
          return static_cast<int>(*p);
        }
      },
      ref);
}

void SetSettingValue(const SettingRef& ref, int value) {
  std::visit(
      [value](auto* p) {
        using T = std::remove_pointer_t<decltype(p)>;
        if constexpr (std::is_same_v<T, bool>) {
          *p = value != 0;
        } else if constexpr (!std::is_same_v<T, std::string>) {
          *p = static_cast<T>(value);
        }
      },
      ref);
}

void SetSettingText(const SettingRef& ref, std::string text) {
  if (auto* p = std::get_if<std::string*>(&ref)) **p = std::move(text);
}

const std::string& SettingText(const SettingRef& ref) {
  static const std::string none;
  if (auto* p = std::get_if<std::string*>(&ref)) return **p;
  return none;
}

// One line, as read and as upper-cased, against one key.
std::size_t KeyPosition(std::string_view line, std::string_view upper, const ProfileEntry& entry) {
  return (entry.kind == ProfileKind::Text ? line : upper).find(entry.searchKey);
}

// Applies the entry whose key stands at pos of the line.
void ApplyLine(std::string_view line, std::string_view upper, const ProfileEntry& entry, std::size_t pos) {
  const std::string_view where = entry.kind == ProfileKind::Text ? line : upper;
  const std::string_view after = where.substr(pos + entry.searchKey.size());
  switch (entry.kind) {
    case ProfileKind::Text:
    case ProfileKind::UpperText: {
      std::string value(platform::Trim(after));
      value.resize(std::min(value.size(), static_cast<std::size_t>(entry.limit)));
      SetSettingText(entry.setting, std::string(platform::Trim(value)));   // a cut can leave a blank at the end
      break;
    }
    case ProfileKind::Number:
      SetSettingValue(entry.setting, ProfileNumber(upper, entry.limit));
      break;
    case ProfileKind::Switch:
      SetSettingValue(entry.setting, platform::Trim(after) == "1" ? 1 : 0);
      break;
  }
}

// A profile is a few hundred bytes; a huge file named so is read no further than this.
constexpr std::size_t MaxProfileBytes = 64 * 1024;

std::optional<std::string> ReadWholeFile(const std::string& name) {
  std::string bytes;
  bool truncated = false;
  if (!platform::ReadFileBytes(files::OsPath(name), bytes, truncated, MaxProfileBytes)) return std::nullopt;
  return bytes;
}

// A damaged profile must not make texts unreadable: a colour pair whose foreground equals its
// background goes back to its defaults.
void RepairUnreadableColours() {
  ui::ColourSettings& c = ui::Colours();
  const ui::ColourSettings defaults{};
  const bool bright = platform::TheScreen().brightBackgrounds;
  struct Pair {
    std::uint8_t& fore;
    std::uint8_t& back;
    std::uint8_t defaultFore, defaultBack;
  };
  const Pair pairs[] = {
      {c.BACKFORE, c.BACKBACK, static_cast<std::uint8_t>(bright ? 0 : defaults.BACKFORE),
       static_cast<std::uint8_t>(bright ? 15 : defaults.BACKBACK)},
      {c.PULLFORE, c.PULLBACK, defaults.PULLFORE, defaults.PULLBACK},
      {c.FUSSFORE, c.FUSSBACK, defaults.FUSSFORE, defaults.FUSSBACK},
      {c.HELPFORE, c.HELPBACK, defaults.HELPFORE, defaults.HELPBACK},
      {c.MSGWFORE, c.MSGWBACK, defaults.MSGWFORE, defaults.MSGWBACK},
  };
  for (const Pair& p : pairs) {
    const int shownBack = bright ? p.back : (p.back & 7);   // without bright backgrounds 8 … 15 show as 0 … 7
    if (p.fore != p.back && p.fore != shownBack) continue;
    p.fore = p.defaultFore;
    p.back = p.defaultBack;
  }
}

void ReportDiskError() { ui::ShowMessage(ui::DiskErrorBox(), ""); }

}  // namespace

ProfileState& Profile() { return TheState; }

std::vector<ProfileEntry> ProfileEntries() {
  using K = ProfileKind;
  auto& c = ui::Colours();
  auto& p = print::PrintNames();
  auto& l = letters::LetterNames();
  auto& e = editor::Ed();
  const int textFore = 15, textBack = 1;
  return {
      {".BRIEFKPF:", ".BRIEFKPF:", K::Text, static_cast<int>(print::MaxKpfNameLen), &p.HeaderFile, 0},
      {".RUMPF   :", ".RUMPF   :", K::Text, static_cast<int>(print::MaxKpfNameLen), &p.FooterFile, 0},
      {".DATAFILE:", ".DATAFILE:", K::UpperText, static_cast<int>(letters::MaxDataFileNameLen),
       &letters::Cards().DataFileName, 0},
      {".DRUCKER: ", ".DRUCKER: ", K::UpperText, static_cast<int>(print::MaxPrinterNameLen),
       &p.PrinterName, 0},
      {".USER    :", ".USER    :", K::Text, static_cast<int>(letters::MaxUserLineLen), &l.UserLine, 0},
      {".BACKFORE:", ".BACKFORE:", K::Number, MaxColour, &c.BACKFORE, textFore},
      {".BACKBACK:", ".BACKBACK:", K::Number, MaxColour, &c.BACKBACK, textBack},
      {".PULLFORE:", ".PULLFORE:", K::Number, MaxColour, &c.PULLFORE, 0},
      {".PULLBACK:", ".PULLBACK:", K::Number, MaxColour, &c.PULLBACK, 7},
      {".FUSSFORE:", ".FUSSFORE:", K::Number, MaxColour, &c.FUSSFORE, 0},
      {".FUSSBACK:", ".FUSSBACK:", K::Number, MaxColour, &c.FUSSBACK, 7},
      {".HELPFORE:", ".HELPFORE:", K::Number, MaxColour, &c.HELPFORE, 15},
      {".HELPBACK:", ".HELPBACK:", K::Number, MaxColour, &c.HELPBACK, 3},
      {".MSGWFORE:", ".MSGWFORE:", K::Number, MaxColour, &c.MSGWFORE, 15},
      {".MSGWBACK:", ".MSGWBACK:", K::Number, MaxColour, &c.MSGWBACK, 3},
      {".UHR:     ", ".UHR:", K::Switch, 1, &ui::Keyboard().ClockOn, 0},
      {".SCHATTEN:", ".SCHATTEN:", K::Switch, 1, &c.ShadowOn, 1},
      {".OVERWRTE:", ".OVERWRTE:", K::Switch, 1, &e.OverwriteMode, 1},
      {".EGALINES:", ".EGALINES:", K::Switch, 1, &TheState.EgaLines, 0},
      {".BLCKSATZ:", ".BLCKSATZ:", K::Switch, 1, &e.Justify, 1},
      {".AUTOFORM:", ".AUTOFORM:", K::Switch, 1, &e.AutoForm, 0},
      {".SCRNSAVE:", ".SCRNSAVE:", K::Switch, 1, &ui::Keyboard().ScreenSaverOn, 0},
      {".SHOWPAGE:", ".SHOWPAGE:", K::Switch, 1, &e.ShowPage, 0},
      {".AUTOSAVE:", ".AUTOSAVE:", K::Number, MaxKeyCount, &e.AutoSaveEvery, 0},
      {".ASCIICHR:", ".ASCIICHR:", K::Number, MaxCharCode, &e.AsciiChar, 70},
  };
}

void SetProfileDefaults() {
  for (const ProfileEntry& entry : ProfileEntries()) {
    if (std::holds_alternative<std::string*>(entry.setting)) {
      SetSettingText(entry.setting, {});
    } else {
      SetSettingValue(entry.setting, entry.defaultValue);
    }
  }
  // With bright backgrounds the text area is black on white.
  if (platform::TheScreen().brightBackgrounds) {
    ui::Colours().BACKFORE = 0;
    ui::Colours().BACKBACK = 15;
  }
}

int ProfileNumber(std::string_view line, int limit) {
  long value = 0;
  for (char c : line) {
    if (c < '0' || c > '9') continue;
    value = std::min<long>(value * 10 + (c - '0'), limit);
  }
  return static_cast<int>(value);
}

void ApplyProfileText(std::string_view bytes, const std::vector<ProfileEntry>& entries) {
  bytes = bytes.substr(0, bytes.find(DosEndOfFile));
  while (!bytes.empty()) {
    const auto end = bytes.find_first_of("\r\n");
    std::string_view line = bytes.substr(0, end);
    if (end == std::string_view::npos) {
      bytes = {};
    } else {
      const bool crLf = bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n';
      bytes.remove_prefix(end + (crLf ? 2 : 1));
    }
    line = line.substr(0, MaxProfileLine);
    const std::string upper = platform::UpperCase(line);
    // A line sets the entry whose key comes first in it: a value that holds another key (a name
    // typed as ".DATAFILE:X") must not set that setting too.
    const ProfileEntry* first = nullptr;
    std::size_t firstPos = std::string_view::npos;
    for (const ProfileEntry& entry : entries) {
      const std::size_t pos = KeyPosition(line, upper, entry);
      if (pos < firstPos) first = &entry, firstPos = pos;
    }
    if (first != nullptr) ApplyLine(line, upper, *first, firstPos);
  }
}

std::string FormatProfileText(const std::vector<ProfileEntry>& entries) {
  std::string out;
  out.append("WORTMAL ").append(platform::Version).append(" Profildatei").append(LineEnd).append(LineEnd);
  for (const ProfileEntry& entry : entries) {
    std::string value;
    switch (entry.kind) {
      case ProfileKind::Text:
      case ProfileKind::UpperText:
        value = SettingText(entry.setting);
        if (value.empty()) continue;
        break;
      case ProfileKind::Number:
      case ProfileKind::Switch:
        value = std::to_string(SettingValue(entry.setting));
        break;
    }
    out.append(entry.key).append(value).append(LineEnd);
  }
  return out;
}

void ReadProfile() {
  if (auto name = files::FindExisting(TheState.ProfileName)) {
    if (auto bytes = ReadWholeFile(*name)) {
      ApplyProfileText(*bytes, ProfileEntries());
      RepairUnreadableColours();
    } else {
      ReportDiskError();
    }
  }
  ui::ApplyColours();
  ui::ApplyShadow(ui::Colours().ShadowOn);
}

void WriteProfile() {
  ui::HintShow(platform::Cp437FromUtf8("Erstelle Profildatei..."));
  const auto outcome =
      files::WriteFileSafely(TheState.ProfileName, FormatProfileText(ProfileEntries()), false);
  if (!outcome.Ok()) ReportDiskError();
}

}  // namespace app
