// The file picker: a window listing the files of the current directory that match a mask,
// and its subdirectories, in which the user walks through directories and chooses a file; and
// the delete command built on it. The picker leaves the current directory where the user left it.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace files {

constexpr int MaxPickerEntries = 255;
constexpr int PickerEntryWidth = 14;
constexpr int PickerShownName = 12;   // characters of a name beside the highlight arrows

struct PickerSettings {
  bool PickerDirs = true;       // list subdirectories too
  bool PickerDrives = false;    // Ctrl+letter asks for a drive change (set while a load runs)
  int PickerSelFore = 15;       // highlighted entry
  int PickerSelBack = 0;
  int PickerDirFore = 1;        // directory entries
  int PickerFileFore = 0;       // file entries
  int PickerBack = 7;           // background of all entries
  int PickerLeft = 10, PickerTop = 8, PickerRight = 68, PickerBottom = 18;   // outer corners
  int PickerCols = 4;           // entries per row
  int PickerRows = 9;           // visible rows
  std::uint8_t PickerFrame = 1; // frame style
  bool PickerShadow = true;     // window with shadow
};

PickerSettings& Picker();
void ResetPicker();

// Takes the toolkit's colours and shadow setting now and whenever they change (start-up, after
// the dialogs exist).
void InitFilePicker();

// On a colour adapter sets them; on a monochrome one 7, 15, 0, 0, 7.
void SetPickerColours(int fileFore, int dirFore, int back, int highFore, int highBack);
void SetPickerShadow(bool on);

// One entry of the list.
struct PickerEntry {
  std::string name;   // code page 437, the whole name even where the list shows less
  bool isDir = false;
  // As the list shows it: a blank (file) or "/" (directory), the name, blanks to 14.
  std::string Shown() const;
};

// True when a name matches a DOS mask ("*" any run, "?" one character, case ignored; a mask
// ending in ".*" also takes names without an extension).
bool MaskMatches(std::string_view mask, std::string_view name);
// The entries of the current directory in list order: files, then directories, each group
// alphabetical; at most 255 in all, directories first to be kept.
std::vector<PickerEntry> ListDirectory(std::string_view mask, bool withDirs);

// The chosen file's name (without directory); nothing when the user cancelled. A mask with a
// directory part starts the walk in that directory.
std::optional<std::string> ChooseFile(std::string_view mask);
std::optional<std::string> ChooseAnyFile();

// The "löschen" command: choose a file, confirm with Ja, then with the Tab key.
void DeleteFileCommand();

}  // namespace files
