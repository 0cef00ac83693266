// The two tables of the printer setup: the 21 code entries and the 256-byte translation table,
// drawn into and edited in the current window.
#include <algorithm>

#include "platform/codepage.hpp"
#include "platform/text_util.hpp"
#include "platform/window_kit.hpp"
#include "print/printer_setup.hpp"
#include "ui/line_input.hpp"
#include "ui/windows.hpp"

namespace print {

namespace {

using platform::Attr;

// Code table positions in a row: the description, the command, then codes 1 … 9.
constexpr int PosDescription = 1, PosCommand = 2, PosFirstCode = 3, PosLastCode = 11;
constexpr int CommandColumn = 22;
constexpr int CodeWidth = 3;
// Code numbers: 999 clears from here on, 256 … 998 stand for a NUL code.
constexpr std::uint16_t CodeClear = 999;
constexpr std::uint16_t FirstNulCode = 256;

constexpr int TableSize = 16;   // the translation table: 16 columns of 16 characters

Attr FieldAttr() { return platform::MakeAttr(ui::LineInput().InputFore, ui::LineInput().InputBack); }

std::string RightAligned(unsigned value, int width) {
  std::string text = std::to_string(value);
  if (static_cast<int>(text.size()) < width) text.insert(0, width - text.size(), ' ');
  return text;
}

void GotoInWindow(int col, int row) {
  const platform::TextWindow w = platform::CurrentTextWindow();
  platform::CursorGoto(w.left + col - 1, w.top + row - 1);
}

int CodeColumn(int d) { return 4 * d + CommandColumn; }

int PositionColumn(int pos) {
  if (pos == PosDescription) return 1;
  if (pos == PosCommand) return CommandColumn;
  return CodeColumn(pos - PosCommand);
}

void DrawCodeRow(CodeEntry& entry, int row) {
  const Attr field = FieldAttr();
  platform::WindowPut(1, row, std::string(MaxDescriptionLen, ' '), field);
  platform::WindowPut(1, row, entry.Description, field);
  platform::WindowPut(CommandColumn, row, std::string(MaxCommandLen, ' '), field);
  platform::WindowPut(CommandColumn, row, entry.Command, field);
  for (int d = 1; d <= MaxCodeBytes; ++d) {
    const std::uint8_t byte = entry.CodeBytes[d - 1];
    const bool shown = d <= entry.CodeCount || byte != 0;
    if (shown && entry.CodeCount < d) entry.CodeCount = static_cast<std::uint8_t>(d);
    platform::WindowPut(CodeColumn(d), row, shown ? RightAligned(byte, CodeWidth) : std::string(CodeWidth, ' '), field);
  }
}

// Edits a text field; an edit that only trims the trailing blanks keeps the stored text.
void EditTextField(std::string& stored, std::size_t width) {
  std::string value = stored;
  ui::EditText(value, static_cast<int>(width));
  value = value.substr(0, width);
  if (value != platform::TrimRight(stored)) stored = value;
}

// Edits code d of the entry; true when the number ended the row (0 or 999).
bool EditCode(CodeEntry& entry, int d) {
  std::uint16_t value = entry.CodeBytes[d - 1];
  ui::EditWord(value, CodeWidth);
  if (value == CodeClear) {
    std::fill(entry.CodeBytes.begin() + (d - 1), entry.CodeBytes.end(), 0);
    entry.CodeCount = static_cast<std::uint8_t>(d - 1);
    return true;
  }
  if (value == 0) {
    entry.CodeBytes[d - 1] = 0;
    return true;
  }
  entry.CodeBytes[d - 1] = value >= FirstNulCode ? 0 : static_cast<std::uint8_t>(value);
  entry.CodeCount = std::max(entry.CodeCount, static_cast<std::uint8_t>(d));
  return false;
}

void ShowPositionHint(int pos) {
  ui::HintShow(pos >= PosFirstCode
                   ? platform::Cp437FromUtf8("Für Code 0 Zahl zwischen 256 und 998 angeben. 999 löscht ab akt. Pos.")
                   : std::string("Erfassung der Steuercodes"));
}

}  // namespace

void DrawCodeTable(PrinterDriver& driver) {
  for (int k = 1; k <= CodeEntryCount; ++k) DrawCodeRow(driver.Entry(k), k);
}

void EditCodeTable(PrinterDriver& driver) {
  int k = 1, pos = PosDescription;
  while (k <= CodeEntryCount) {
    CodeEntry& entry = driver.Entry(k);
    ShowPositionHint(pos);
    GotoInWindow(PositionColumn(pos), k);
    bool rowEnded = false;
    if (pos == PosDescription) {
      EditTextField(entry.Description, MaxDescriptionLen);
    } else if (pos == PosCommand) {
      EditTextField(entry.Command, MaxCommandLen);
    } else {
      rowEnded = EditCode(entry, pos - PosCommand);
    }
    const std::uint8_t how = ui::LastExit();
    if (how == ui::ExitEsc) return;
    if (rowEnded) DrawCodeTable(driver);
    else DrawCodeRow(entry, k);
    if (how == ui::ExitUp) {
      if (pos > PosDescription) {
        --pos;
      } else if (k > 1) {
        --k;
        pos = driver.Entry(k).CodeCount + PosCommand;
      }
    } else if (rowEnded || pos == PosLastCode) {
      ++k;
      pos = PosDescription;
    } else {
      ++pos;
    }
  }
}

void DrawTranslationTable(const PrinterDriver& driver) {
  const Attr window = platform::TopWindow() ? platform::MakeAttr(platform::TopWindow()->fore, platform::TopWindow()->back)
                                            : platform::AttrLightGreyOnBlack;
  for (int n = 0; n < 256; ++n) {
    const int j = n / TableSize, i = n % TableSize;
    platform::WindowPut(4 * j + 1, i + 1, std::string(1, static_cast<char>(n)), window);
    platform::WindowPut(4 * j + 2, i + 1, RightAligned(driver.Translation[n], CodeWidth), FieldAttr());
  }
}

// Enter goes down the columns and on to the top of the next one; Enter on character 255 ends the
// table (so the paragraph marker's byte can be translated too). Up goes back the same way, from
// character 0 to the foot of the first column.
void EditTranslationTable(PrinterDriver& driver) {
  int n = 0;
  while (true) {
    const int j = n / TableSize, i = n % TableSize;
    GotoInWindow(4 * j + 2, i + 1);
    std::uint16_t value = driver.Translation[n];
    ui::EditWord(value, CodeWidth);
    driver.Translation[n] = static_cast<std::uint8_t>(value & 0xFF);
    platform::WindowPut(4 * j + 2, i + 1, RightAligned(driver.Translation[n], CodeWidth), FieldAttr());
    const std::uint8_t how = ui::LastExit();
    if (how == ui::ExitEsc) return;
    if (how == ui::ExitUp) {
      n = n == 0 ? TableSize - 1 : n - 1;
    } else if (n == 255) {
      return;
    } else {
      ++n;
    }
  }
}

}  // namespace print
