// The pick list: its file format, its update after loads and saves, and its menu.
#include "files/pick_list.hpp"

#include <algorithm>
#include <cstdio>

#include "editor/editor_state.hpp"
#include "editor/line_store.hpp"
#include "files/file_messages.hpp"
#include "files/file_routines.hpp"
#include "files/file_dialogs.hpp"
#include "files/safe_write.hpp"
#include "files/text_file.hpp"
#include "platform/codepage.hpp"
#include "ui/colours.hpp"
#include "ui/popup_menu.hpp"

namespace files {

namespace {

constexpr int PickItemNameWidth = 13;
constexpr int PickItemTextWidth = 31;
constexpr std::string_view PickMenuTitle = "M,[ Pick-List ]";
constexpr std::string_view PickLastItem = "    - keine Datei auswählen - [ESC] Taste -    ";
constexpr std::string_view NoPickList = "Keine Pick-Liste gefunden!";
constexpr int SelectedFore = 15, SelectedBack = 0;

PickMenuPos menuPos;   // where the pick menu opens next

std::string ReadString(const PickEntry& e, std::size_t offset, std::size_t max) {
  std::size_t length = std::min<std::size_t>(e.bytes[offset], max);
  return std::string(reinterpret_cast<const char*>(&e.bytes[offset + 1]), length);
}

void WriteString(PickEntry& e, std::size_t offset, std::size_t max, std::string_view text) {
  std::size_t length = std::min(text.size(), max);
  std::fill_n(&e.bytes[offset], max + 1, std::uint8_t{0});
  e.bytes[offset] = static_cast<std::uint8_t>(length);
  std::copy_n(text.begin(), length, &e.bytes[offset + 1]);
}

// The text cut or padded to width; a backslash would end the menu item, so it shows as "/".
std::string MenuField(std::string text, std::size_t width) {
  std::replace(text.begin(), text.end(), ui::PopupItemEnd, PathSep);
  text.resize(width, ' ');
  return text;
}

// A damaged list is moved aside once, so that it is reported once and a fresh list can start.
constexpr std::string_view DamagedListExtension = ".PBK";
constexpr std::string_view TextKeptAside = " konnte nicht gelesen werden, gesichert als ";
bool damageReported = false;   // a list that could not be moved aside is reported only once

// Keeps the damaged file under the name with ".PBK" (replacing an older one) and says so; false
// when it cannot be renamed (then it stays untouched, reported once per run).
bool MoveDamagedAside(const std::string& real) {
  std::string aside = StripExtension(real) + std::string(DamagedListExtension);
  if (std::optional<std::string> existing = FindExisting(aside)) aside = *existing;
  if (::rename(OsPath(real).c_str(), OsPath(aside).c_str()) == 0) {
    ReportFileError(real, std::string(TextKeptAside) + FileNameOnly(aside));
    return true;
  }
  if (!damageReported) ReportFileError(real, TextNotRead);
  damageReported = true;
  return false;
}

// Reads the file into the table. Missing: no file, or an empty one (the next update writes a new
// list). A file that cannot be read or has the wrong size is moved aside and reported (Missing
// then); Failed when it could not be moved: it is left as it is and not overwritten.
enum class ReadResult { Read, Missing, Failed };
ReadResult ReadPickFile(PickTable& table) {
  std::optional<std::string> real = FindExisting(PickFilePath());
  if (!real) return ReadResult::Missing;
  std::string bytes;
  bool truncated = false;
  const bool readable = ReadWholeFile(*real, bytes, truncated);
  if (readable && bytes.empty()) return ReadResult::Missing;
  if (std::optional<PickTable> parsed = ParsePickFile(bytes); readable && parsed) {
    table = *parsed;
    return ReadResult::Read;
  }
  return MoveDamagedAside(*real) ? ReadResult::Missing : ReadResult::Failed;
}

PickState CurrentState() {
  const editor::EditorState& ed = editor::Ed();
  return PickState{ed.LeftMargin, ed.RightMargin, ed.CurCol, ed.CurLine, ed.OverwriteMode, ed.Justify};
}

// Takes a saved state over; values a damaged file could hold outside the editor's ranges are
// kept from the current state instead.
void RestoreState(const PickState& s) {
  editor::EditorState& ed = editor::Ed();
  if (s.LeftMargin >= 1 && s.LeftMargin < s.RightMargin && s.RightMargin <= editor::MaxLineLen) {
    ed.LeftMargin = s.LeftMargin;
    ed.RightMargin = s.RightMargin;
  }
  if (s.CurCol >= 1 && s.CurCol <= editor::MaxLineLen) ed.CurCol = s.CurCol;
  if (s.CurLine >= 1 && s.CurLine <= editor::MaxLines) ed.CurLine = s.CurLine;
  ed.OverwriteMode = s.OverwriteMode;
  ed.Justify = s.Justify;
}

}  // namespace

std::string PickEntry::Name() const { return ReadString(*this, OffName, PickNameMax); }
void PickEntry::SetName(std::string_view name) { WriteString(*this, OffName, PickNameMax, name); }
std::string PickEntry::Text() const { return ReadString(*this, OffText, PickTextMax); }
void PickEntry::SetText(std::string_view text) { WriteString(*this, OffText, PickTextMax, text); }

PickState StateOf(const PickEntry& e) {
  PickState s;
  s.LeftMargin = e.bytes[OffLeft];
  s.RightMargin = e.bytes[OffRight];
  s.CurCol = e.bytes[OffCol];
  s.CurLine = e.bytes[OffLine] | (e.bytes[OffLine + 1] << 8);
  s.OverwriteMode = e.bytes[OffOverwrite] != 0;
  s.Justify = e.bytes[OffJustify] != 0;
  return s;
}

void SetState(PickEntry& e, const PickState& s) {
  e.bytes[OffLeft] = static_cast<std::uint8_t>(s.LeftMargin);
  e.bytes[OffRight] = static_cast<std::uint8_t>(s.RightMargin);
  e.bytes[OffCol] = static_cast<std::uint8_t>(s.CurCol);
  e.bytes[OffLine] = static_cast<std::uint8_t>(s.CurLine & 0xFF);
  e.bytes[OffLine + 1] = static_cast<std::uint8_t>((s.CurLine >> 8) & 0xFF);
  e.bytes[OffOverwrite] = s.OverwriteMode ? 1 : 0;
  e.bytes[OffJustify] = s.Justify ? 1 : 0;
}

std::optional<PickTable> ParsePickFile(std::string_view bytes) {
  if (bytes.size() != PickFileSize) return std::nullopt;
  PickTable table;
  for (int i = 0; i < PickEntries; ++i)
    std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(i * PickRecordSize), PickRecordSize,
                table[i].bytes.begin());
  return table;
}

std::string SerialisePickFile(const PickTable& table) {
  std::string out;
  out.reserve(PickFileSize);
  for (const PickEntry& e : table) out.append(reinterpret_cast<const char*>(e.bytes.data()), PickRecordSize);
  return out;
}

bool MoveToFront(PickTable& table, std::string_view name, PickMode mode, const PickState& state) {
  int found = -1;
  for (int i = 0; i < PickEntries; ++i)
    if (!table[i].Free() && table[i].Name() == name) found = i;
  PickEntry front;
  if (found >= 0) {
    front = table[found];
    std::move(table.begin() + found + 1, table.end(), table.begin() + found);
    table.back() = PickEntry{};
  }
  std::move_backward(table.begin(), table.end() - 1, table.end());
  if (found < 0) front.SetName(name);
  if (found < 0 || mode == PickMode::Save) SetState(front, state);
  table.front() = front;
  return found < 0;
}

std::string PickFilePath() {
  return StartDir().empty() ? std::string(PickFileName) : StartDir() + std::string(PickFileName);
}

void PickUpdate(std::string_view name, PickMode mode) {
  if (name.find(WorkFileMark) != std::string_view::npos) return;
  // A name longer than the record holds could never be found again: every save would ask for
  // its recognition text anew and push another entry in.
  if (name.size() > PickNameMax) return;
  PickTable table{};
  if (ReadPickFile(table) == ReadResult::Failed) return;   // a damaged list is not overwritten
  bool isNew = MoveToFront(table, name, mode, CurrentState());
  if (isNew && mode == PickMode::Save) {
    std::string text = table.front().Text();
    AskRecognitionText(text);
    table.front().SetText(text);
  }
  if (mode == PickMode::Load) RestoreState(StateOf(table.front()));
  WriteOutcome written = WriteFileSafely(PickFilePath(), SerialisePickFile(table), false, false);
  if (!written.Ok()) ReportFileError(PickFilePath(), TextNotSaved);
}

PickMenuPos& PickMenuPosition() { return menuPos; }

std::optional<std::string> ChoosePick() {
  const ui::ColourSettings& colours = ui::Colours();
  ui::SetPopupSpacingThreshold(1);
  ui::PopupColours(colours.PULLFORE, colours.PULLBACK, SelectedFore, SelectedBack, ui::HighlightColour);
  ui::PopupShadow(colours.ShadowOn);
  PickTable table{};
  ReadResult read = ReadPickFile(table);
  if (read == ReadResult::Missing) ShowFileMessage(platform::Cp437FromUtf8(NoPickList));
  if (read != ReadResult::Read) return std::nullopt;

  std::string items;
  int used = 0;
  for (const PickEntry& e : table) {
    if (e.Free()) continue;
    items += ' ';
    items += MenuField(FileNameOnly(e.Name()), PickItemNameWidth);
    items += " : ";
    items += MenuField(e.Text(), PickItemTextWidth);
    items += ui::PopupItemEnd;
    ++used;
  }
  items += platform::Cp437FromUtf8(PickLastItem) + ui::PopupItemEnd;

  int choice = 0;
  ui::PopupMenu(choice, menuPos.col, menuPos.row, PickMenuTitle, items);
  ui::PopupClose();
  if (choice < 1 || choice > used) return std::nullopt;
  int seen = 0;
  for (const PickEntry& e : table) {
    if (e.Free() || ++seen != choice) continue;
    if (!FileExists(e.Name())) return std::nullopt;
    return e.Name();
  }
  return std::nullopt;
}

}  // namespace files
