// The file picker and the delete command.
#include "files/file_picker.hpp"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <optional>

#include "files/file_dialogs.hpp"
#include "files/file_messages.hpp"
#include "files/file_routines.hpp"
#include "platform/codepage.hpp"
#include "platform/keys.hpp"
#include "platform/text_util.hpp"
#include "platform/window_kit.hpp"
#include "ui/toolkit.hpp"
#include "ui/windows.hpp"

namespace files {

namespace {

using platform::KeyCode;

constexpr std::uint8_t BarLeft = 0x10;    // ►
constexpr std::uint8_t BarRight = 0x11;   // ◄
constexpr char DirMark = '/';
constexpr std::string_view NoFiles = "Keine Dateien - Taste drücken!";
constexpr int HighlightFore = 14;         // the picker's highlight on the dialog colours
constexpr int DirFore = 15;
constexpr int DeleteBoxFore = 15, DeleteBoxBack = 4;

// Shared by the whole picker: drawing, moving and listing read it afresh, so a change made through
// Picker() shows at the next redraw.
PickerSettings settings;

// Compares one mask character per call and hands both remainders to itself. The mask has to cover
// the whole name, so an empty mask takes only an empty name.
bool GlobMatch(std::string_view mask, std::string_view name) {
  if (mask.empty()) return name.empty();
  if (mask[0] == '*') {
    // The star is tried against every length, from nothing up to the whole rest. For "*" and "AB"
    // only skip 2 succeeds, leaving an empty mask and an empty name, so the bound must include
    // name.size().
    for (std::size_t skip = 0; skip <= name.size(); ++skip)
      if (GlobMatch(mask.substr(1), name.substr(skip))) return true;
    return false;
  }
  if (name.empty()) return false;
  if (mask[0] != '?' && platform::AsciiUpper(mask[0]) != platform::AsciiUpper(name[0])) return false;
  return GlobMatch(mask.substr(1), name.substr(1));
}

// Files before directories, each by plain character comparison of the code page 437 bytes.
bool ListOrder(const PickerEntry& a, const PickerEntry& b) {
  if (a.isDir != b.isDir) return !a.isDir;
  // Compared as unsigned bytes, since where char is signed the codes from 0x80 up would be
  // negative and sort before the letters.
  return std::lexicographical_compare(a.name.begin(), a.name.end(), b.name.begin(), b.name.end(),
                                      [](char x, char y) { return static_cast<unsigned char>(x) < static_cast<unsigned char>(y); });
}

// Also true for "." and "..", which is why ListDirectory tests for those two separately.
bool IsHidden(std::string_view name) { return !name.empty() && name[0] == '.'; }

// The highlighted entry and the first visible row of the list.
struct PickerView {
  int index = 1;     // 1 … count
  int topRow = 1;    // list row shown first
};

// Entries and rows both count from 1: with 4 columns, entries 1 to 4 are in row 1 and entry 5
// starts row 2.
int RowOf(int index) { return (index - 1) / settings.PickerCols + 1; }

// Scrolls just far enough to bring the highlight into view. With 9 visible rows and topRow 1,
// entry 37 is in row 10, so topRow becomes 2.
void FollowHighlight(PickerView& v) {
  int row = RowOf(v.index);
  if (row < v.topRow) v.topRow = row;
  if (row > v.topRow + settings.PickerRows - 1) v.topRow = row - settings.PickerRows + 1;
}

void DrawList(const std::vector<PickerEntry>& list, const PickerView& v) {
  const int count = static_cast<int>(list.size());
  platform::Attr back = platform::MakeAttr(settings.PickerFileFore, settings.PickerBack);
  platform::Attr file = back;
  platform::Attr dir = platform::MakeAttr(settings.PickerDirFore, settings.PickerBack);
  platform::Attr high = platform::MakeAttr(settings.PickerSelFore, settings.PickerSelBack);
  const int width = settings.PickerCols * PickerEntryWidth;
  for (int r = 1; r <= settings.PickerRows; ++r) {
    // The row is blanked first, so that cells behind the last entry keep nothing from the previous
    // drawing.
    platform::WindowPut(1, r, std::string(static_cast<std::size_t>(width), ' '), back);
    for (int c = 1; c <= settings.PickerCols; ++c) {
      // The list number of this cell: with 4 columns, topRow 2 puts entry (2 + 1 - 2) * 4 + 1 = 5
      // at the top left.
      int n = (v.topRow + r - 2) * settings.PickerCols + c;
      // Leaves the column loop only; the rows below still have to be blanked.
      if (n > count) break;
      int col = (c - 1) * PickerEntryWidth + 1;
      const PickerEntry& e = list[n - 1];
      if (n == v.index) {
        // Arrow, 12 characters and arrow fill the same 14 columns as Shown() does, so moving the
        // highlight never shifts a neighbour. The directory mark gives way to the arrow.
        std::string name = e.name.substr(0, PickerShownName);
        name.resize(PickerShownName, ' ');
        platform::WindowPut(col, r, std::string(1, static_cast<char>(BarLeft)) + name +
                                        std::string(1, static_cast<char>(BarRight)), high);
      } else {
        platform::WindowPut(col, r, e.Shown(), e.isDir ? dir : file);
      }
    }
  }
}

// Keeps the end of a long path, where the current directory's name is. Corners 10 and 68 give room
// 55: "..." and the last 52 characters. The window must be wide enough for room to be at least 3,
// as the subtraction is unsigned.
std::string WindowTitle(const std::string& dir) {
  std::size_t room = static_cast<std::size_t>(settings.PickerRight - settings.PickerLeft - 3);
  if (dir.size() <= room) return dir;
  return "..." + dir.substr(dir.size() - (room - 3));
}

bool OpenPickerWindow(const std::string& dir) {
  platform::WindowSpec shape;
  shape.left = settings.PickerLeft, shape.top = settings.PickerTop;
  shape.right = settings.PickerRight, shape.bottom = settings.PickerBottom;
  shape.fore = settings.PickerFileFore, shape.back = settings.PickerBack;
  shape.frameStyle = settings.PickerFrame;
  shape.title = WindowTitle(dir);
  shape.shadow = settings.PickerShadow;
  return platform::WindowOpen(shape);
}

// Searches from the top each time, so the same letter again stays on the same entry. Files come
// first in the list, so a directory is found only when no file begins with the letter. The result
// counts from 1; 0 means none.
int FirstWithLetter(const std::vector<PickerEntry>& list, KeyCode key) {
  for (std::size_t i = 0; i < list.size(); ++i)
    if (!list[i].name.empty() && platform::AsciiUpper(list[i].name[0]) == platform::AsciiUpper(static_cast<char>(key)))
      return static_cast<int>(i) + 1;
  return 0;
}

// Applies a moving key; false when the key does not move the highlight.
bool Move(KeyCode key, int count, PickerView& v) {
  const int cols = settings.PickerCols;
  const int page = settings.PickerRows * cols;
  int& i = v.index;
  switch (key) {
    // Left and Right run through the list across row ends, while the mouse movements below stop at
    // the edge of the row.
    case platform::KeyLeft: i = std::max(1, i - 1); break;
    case platform::KeyRight: i = std::min(count, i + 1); break;
    case platform::KeyMouseLeft: if ((i - 1) % cols != 0) --i; break;
    case platform::KeyMouseRight: if (i % cols != 0 && i < count) ++i; break;
    case platform::KeyUp:
    // Up keeps the column; in the first row the highlight stays where it is.
    case platform::KeyMouseUp: if (i > cols) i -= cols; break;
    case platform::KeyDown:
    case platform::KeyMouseDown:
      // When the row below is too short for this column, the highlight goes to the last entry.
      // With 10 entries in 4 columns, Down from 8 would be 12, so it lands on 10; from 9, already
      // in the last row, it stays.
      if (i + cols <= count) i += cols;
      else if (RowOf(count) > RowOf(i)) i = count;
      break;
    case platform::KeyPgUp: i = i > page ? i - page : 1; break;
    case platform::KeyPgDn: i = i + page <= count ? i + page : count; break;
    case platform::KeyHome: i = 1; break;
    case platform::KeyEnd: i = count; break;
    default: return false;
  }
  return true;
}

enum class PickerEnd { Chosen, Cancelled };

// Runs the keys over one directory's list; index of the chosen entry through chosen.
PickerEnd RunList(const std::vector<PickerEntry>& list, int& chosen) {
  const int count = static_cast<int>(list.size());
  // An empty list has no entry to highlight, so any key ends the picker as cancelled and chosen
  // stays unset.
  if (count == 0) {
    platform::WindowPut(2, 1, platform::Cp437FromUtf8(NoFiles),
                        platform::MakeAttr(settings.PickerFileFore, settings.PickerBack));
    NextKey();
    return PickerEnd::Cancelled;
  }
  PickerView v;
  for (;;) {
    // Must come before drawing, or a highlight just moved out of the visible rows would not be
    // shown.
    FollowHighlight(v);
    DrawList(list, v);
    KeyCode key = NextKey();
    // The mouse button takes the highlighted entry, wherever the pointer may be.
    if (key == platform::KeyEnter || key == platform::KeyMouseLeftButton) {
      chosen = v.index;
      return PickerEnd::Chosen;
    }
    if (key == platform::KeyEsc || key == platform::KeyMouseRightButton) return PickerEnd::Cancelled;
    if (Move(key, count, v)) continue;
    if (platform::IsAsciiLetter(key)) {
      if (int n = FirstWithLetter(list, key); n != 0) v.index = n;
      continue;
    }
    // Ctrl+A … Ctrl+Y would change the drive; there are no drives here.
    if (settings.PickerDrives && key >= platform::KeyCtrlA && key <= platform::KeyCtrlY) platform::WarnBeep();
  }
}

// Into a chosen directory: "." is the root, ".." the parent. A failure is reported and the
// picker stays where it was.
void EnterDirectory(const std::string& name) {
  std::string target = name == "." ? std::string(1, PathSep) : name;
  // Noted before the change, because the way back cannot be derived from a relative name.
  std::string before = CurrentDirectory();
  if (!ChangeDirectory(target)) {
    ReportFileError(name + std::string(1, PathSep), TextDirectoryFailed);
    return;
  }
  // Changing into a directory needs only search permission, listing it needs read permission, so
  // opening it is tried here.
  DIR* d = ::opendir(".");
  if (d != nullptr) {
    ::closedir(d);
    return;
  }
  // Entered but not readable: back, so that the user is not left in front of an empty list.
  ChangeDirectory(before);
  ReportFileError(name + std::string(1, PathSep), TextDirectoryFailed);
}

}  // namespace

PickerSettings& Picker() { return settings; }
// Colours and shadow return to the struct's defaults too, until the setters run again.
void ResetPicker() { settings = PickerSettings{}; }

// Only the file foreground, the background and the shadow follow the toolkit; directory and
// highlight colours are fixed here.
void InitFilePicker() {
  ui::AddColourListener([](const ui::ColourSettings& c) {
    SetPickerColours(c.MSGWFORE, DirFore, c.MSGWBACK, HighlightFore, 0);
  });
  ui::AddShadowListener([](bool on) { SetPickerShadow(on); });
  SetPickerColours(ui::Colours().MSGWFORE, DirFore, ui::Colours().MSGWBACK, HighlightFore, 0);
  SetPickerShadow(ui::Colours().ShadowOn);
}

void SetPickerColours(int fileFore, int dirFore, int back, int highFore, int highBack) {
  if (platform::IsMonochrome()) {
    // Replaces whatever the caller passed. The highlight, 0 on 7, is the reverse of a file entry's
    // 7 on 0.
    fileFore = 7, dirFore = 15, back = 0, highFore = 0, highBack = 7;
  }
  settings.PickerFileFore = fileFore;
  settings.PickerDirFore = dirFore;
  settings.PickerBack = back;
  settings.PickerSelFore = highFore;
  settings.PickerSelBack = highBack;
}

void SetPickerShadow(bool on) { settings.PickerShadow = on; }

// "README.TXT" becomes a blank, 10 characters and 3 blanks. Names are cut after 13 characters, one
// more than the highlighted form shows.
std::string PickerEntry::Shown() const {
  std::string shown(1, isDir ? DirMark : ' ');
  shown += name.substr(0, PickerEntryWidth - 1);
  shown.resize(PickerEntryWidth, ' ');
  return shown;
}

bool MaskMatches(std::string_view mask, std::string_view name) {
  if (GlobMatch(mask, name)) return true;
  // "*.*" fails on "README" for want of a dot, so the mask is tried again without its ".*", and
  // "*" matches.
  bool anyExtension = mask.size() >= 2 && mask.substr(mask.size() - 2) == ".*";
  return anyExtension && name.find('.') == std::string_view::npos &&
         GlobMatch(mask.substr(0, mask.size() - 2), name);
}

std::vector<PickerEntry> ListDirectory(std::string_view mask, bool withDirs) {
  std::vector<PickerEntry> dirs, found;
  bool atRoot = CurrentDirectory() == std::string(1, PathSep);
  // Names with a leading dot are listed only when the mask itself begins with one.
  bool showHidden = IsHidden(mask);
  if (DIR* d = ::opendir(".")) {
    while (dirent* e = ::readdir(d)) {
      std::optional<std::string> name = ProgramName(e->d_name);
      if (!name) continue;
      struct stat st {};
      // stat follows links, so a link to a directory counts as a directory. An entry whose stat
      // fails is treated as a file.
      bool isDir = ::stat(e->d_name, &st) == 0 && S_ISDIR(st.st_mode);
      bool dots = *name == "." || *name == "..";
      if (isDir) {
        // The mask does not apply to directories. "." and ".." are left out at the root, other dot
        // directories everywhere.
        if (withDirs && (dots ? !atRoot : !IsHidden(*name))) dirs.push_back({*name, true});
      } else if ((showHidden || !IsHidden(*name)) && MaskMatches(mask, *name)) {
        found.push_back({*name, false});
      }
    }
    ::closedir(d);
  }
  std::sort(dirs.begin(), dirs.end(), ListOrder);
  std::sort(found.begin(), found.end(), ListOrder);
  // Cut after sorting, so the last names in order are dropped. With 10 directories and 300 files,
  // room is 245 for the files.
  if (dirs.size() > MaxPickerEntries) dirs.resize(MaxPickerEntries);
  std::size_t room = MaxPickerEntries - dirs.size();
  if (found.size() > room) found.resize(room);
  found.insert(found.end(), dirs.begin(), dirs.end());
  return found;
}

std::optional<std::string> ChooseFile(std::string_view mask) {
  platform::CursorShape shape = platform::GetCursorShape();
  platform::CursorHide();
  std::string nameMask = FileNameOnly(mask);
  std::string dir = DirectoryPart(mask);
  // After a failure the walk begins in the current directory, with the same name mask.
  if (!dir.empty() && !ChangeDirectory(dir)) ReportFileError(dir, TextDirectoryFailed);
  std::optional<std::string> answer;
  for (;;) {
    std::vector<PickerEntry> list = ListDirectory(nameMask, settings.PickerDirs);
    if (!OpenPickerWindow(CurrentDirectory())) break;
    int chosen = 0;
    PickerEnd end = RunList(list, chosen);
    // Closed before anything else happens, so that an error message does not meet the open list
    // and the next pass opens a window titled with the new directory.
    platform::WindowClose();
    if (end == PickerEnd::Cancelled) break;
    // chosen counts from 1 and is set whenever RunList returns Chosen.
    const PickerEntry& e = list[chosen - 1];
    if (!e.isDir) {
      answer = e.name;
      break;
    }
    EnterDirectory(e.name);
  }
  // The cursor was hidden above; each way out of the loop passes here to restore its earlier
  // shape.
  if (shape == platform::CursorShape::Normal) platform::CursorShow();
  if (shape == platform::CursorShape::Block) platform::CursorBlock();
  return answer;
}

// Takes names without an extension as well, but no hidden files, since the mask does not begin
// with a dot.
std::optional<std::string> ChooseAnyFile() { return ChooseFile("*.*"); }

void DeleteFileCommand() {
  const std::optional<std::string> chosen = ChooseAnyFile();
  // FileExists also demands a readable regular file; for anything else the command ends without a
  // message.
  if (!chosen || !FileExists(*chosen)) return;
  const std::string& name = *chosen;
  std::string quoted = "\"" + name + "\"";
  if (!AskYes(quoted + platform::Cp437FromUtf8(" löschen ?"))) return;
  ui::MessageBox& box = ui::WaitBox();
  box.SetColours(DeleteBoxFore, DeleteBoxBack);
  ui::ScopedWaitBox wait(platform::Cp437FromUtf8("Drücken Sie jetzt die TAB Taste um ") + quoted +
                         platform::Cp437FromUtf8(" zu löschen"));
  ui::ApplyColours();
  KeyCode key = NextKey();
  if (key == platform::KeyTab) {
    // DeleteFile also returns true when the file is no longer there, so one that vanished
    // meanwhile is reported as deleted.
    if (DeleteFile(name))
      ShowFileMessage(quoted + platform::Cp437FromUtf8(" wurde gelöscht!"));
    else
      ReportFileError(name, TextDeleteFailed);
  }
}

}  // namespace files
