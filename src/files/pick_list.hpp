// The pick list: the last 15 documents loaded or saved, most recent first, each with its editing
// state and a recognition text, kept in WORTMAL.PCK in the start directory.
//
// WORTMAL.PCK is exactly 15 records of 118 bytes (1770 bytes), entry 1 first, little-endian:
//   | offset | size | field         | content                                                |
//   |--------|------|---------------|--------------------------------------------------------|
//   |   0    |  80  | PickName      | length byte, up to 79 characters (full path)           |
//   |  80    |  31  | PickText      | length byte, up to 30 characters: recognition text     |
//   | 111    |   1  | PickLeft      | LeftMargin                                             |
//   | 112    |   1  | PickRight     | RightMargin                                            |
//   | 113    |   1  | PickCol       | CurCol                                                 |
//   | 114    |   2  | PickLine      | CurLine, unsigned 16-bit                               |
//   | 116    |   1  | PickOverwrite | OverwriteMode (0 or 1)                                 |
//   | 117    |   1  | PickJustify   | Justify (0 or 1)                                       |
// Bytes behind a string's text mean nothing; they are kept as read. A free entry has an empty
// name, and free entries stand after all used ones.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace files {

constexpr int PickEntries = 15;
constexpr std::size_t PickRecordSize = 118;
constexpr std::size_t PickFileSize = PickEntries * PickRecordSize;   // 1770
constexpr std::string_view PickFileName = "WORTMAL.PCK";
constexpr std::size_t PickNameMax = 79;
constexpr std::size_t PickTextMax = 30;
constexpr std::string_view WorkFileMark = ".$$$";   // mail-merge work files are never recorded

enum PickOffset : std::size_t {
  OffName = 0, OffText = 80, OffLeft = 111, OffRight = 112, OffCol = 113, OffLine = 114,
  OffOverwrite = 116, OffJustify = 117,
};

// One record, kept as its bytes so that untouched entries are written back exactly.
struct PickEntry {
  std::array<std::uint8_t, PickRecordSize> bytes{};

  std::string Name() const;
  void SetName(std::string_view name);   // cut to 79; the bytes behind it become 0
  std::string Text() const;
  void SetText(std::string_view text);   // cut to 30; the bytes behind it become 0
  bool Free() const { return bytes[OffName] == 0; }
};

using PickTable = std::array<PickEntry, PickEntries>;

// The editing state a pick entry keeps.
struct PickState {
  int LeftMargin = 10, RightMargin = 70, CurCol = 10, CurLine = 1;
  bool OverwriteMode = false, Justify = false;
};
PickState StateOf(const PickEntry& entry);
void SetState(PickEntry& entry, const PickState& state);

// The table from the file's bytes (nothing unless exactly 1770 bytes), and back.
std::optional<PickTable> ParsePickFile(std::string_view bytes);
std::string SerialisePickFile(const PickTable& table);

enum class PickMode : std::uint8_t { Load = 0, Save = 1 };

// Moves or adds the name's entry to the front. Load: a new entry takes the state given, a known
// one keeps its own. Save: entry 1 takes the state. True when the entry is new (a save then asks
// for its recognition text).
bool MoveToFront(PickTable& table, std::string_view name, PickMode mode, const PickState& state);

// Where the pick list lives: the start directory (the current one when none was recorded).
std::string PickFilePath();

// After a load or save of the whole document: records name with the editing state; after a load
// the state saved with a known document is restored; a new document saved asks for its
// recognition text. A damaged pick list is reported, kept as WORTMAL.PBK and a fresh one started;
// one that cannot be written is reported. The document stays as it is.
void PickUpdate(std::string_view name, PickMode mode);

// Shows the list; the chosen document's name, nothing when none was chosen. Without a list
// (none, an empty file, a damaged one moved aside) "Keine Pick-Liste gefunden!".
std::optional<std::string> ChoosePick();

// Where the pick menu opens (its top-left corner); moving the menu moves it for next time.
struct PickMenuPos {
  int col = 20, row = 3;
};
PickMenuPos& PickMenuPosition();

}  // namespace files
