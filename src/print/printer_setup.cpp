/*
 * Runs the printer setup dialogue: a form for the general data, then the code table, then the
 * translation table. The form works on a copy of the driver's numbers that is stored when its
 * editing ends, while both tables are handed the run's driver record itself. Entering a name loads
 * that driver before its fields are edited. At the end the record is either saved or read again
 * from its file, and the output is reopened to match.
 */
#include "print/printer_setup.hpp"

#include <algorithm>

#include "platform/codepage.hpp"
#include "platform/scope_exit.hpp"
#include "platform/text_util.hpp"
#include "platform/window_kit.hpp"
#include "ui/colours.hpp"
#include "ui/dialogs.hpp"
#include "ui/line_input.hpp"
#include "ui/text_area.hpp"
#include "ui/windows.hpp"

namespace print {

namespace {

using platform::Attr;
using platform::MakeAttr;

// The data form: window, field places (inside the window) and the sheet of the sketch.
constexpr int FormLeft = 11, FormTop = 5, FormRight = 65, FormBottom = 21;
// Sheet places are screen positions, unlike the field places below, which count from 1 inside the
// window.
constexpr int SheetLeft = 48, SheetTop = 7, SheetRight = 64, SheetBottom = 20;
constexpr int PerforationRow = 16, PageLengthRow = 12;
constexpr char NamePicture[] = "NNNNNNNN";

struct FieldPlace {
  int col, row, width;
};
// The order is that of the Fields table and also the order in which the fields are edited.
enum FormField { FieldName, FieldPort, FieldPrintStart, FieldPageLength, FieldPerforation, FieldCount };
// Column, row and width. With a text area starting at screen column 12, row 6, the page length at
// 35, 7 appears at column 46, row 12, just behind "Zeilen:".
constexpr FieldPlace Fields[FieldCount] = {{16, 1, 8}, {16, 3, 1}, {31, 2, 2}, {35, 7, 2}, {38, 12, 2}};

// The windows of the two tables.
constexpr int TableLeft = 3, TableRight = 69;
constexpr int CodeTop = 2, CodeBottom = 24;
constexpr int TranslationTop = 4, TranslationBottom = 21;

Attr FormAttr() { return platform::IsMonochrome() ? MakeAttr(7, 0) : MakeAttr(0, 3); }
// On a monochrome screen the sheet has the form's colours and stands out by its frame alone.
Attr SheetAttr() { return platform::IsMonochrome() ? FormAttr() : MakeAttr(0, 7); }
Attr FieldAttr() { return MakeAttr(ui::LineInput().InputFore, ui::LineInput().InputBack); }
Attr BoxAttr() {
  const ui::ColourSettings& c = ui::Colours();
  return platform::IsMonochrome() ? MakeAttr(7, 0) : MakeAttr(c.MSGWFORE, c.MSGWBACK);
}

// Takes screen positions and UTF-8 text; after conversion each box character is one byte and fills
// one cell.
void Put(int col, int row, std::string_view utf8, Attr attr) {
  platform::ScreenPut(col, row, platform::Cp437FromUtf8(utf8), attr);
}

void GotoInWindow(int col, int row) {
  const platform::TextWindow w = platform::CurrentTextWindow();
  // Window places start at 1, so column 1, row 1 is the window's own top left cell.
  platform::CursorGoto(w.left + col - 1, w.top + row - 1);
}

std::string RightAligned(unsigned value, int width) {
  std::string text = std::to_string(value);
  // Pads but never cuts: 5 in width 2 gives " 5", while 123 stays "123".
  if (static_cast<int>(text.size()) < width) text.insert(0, width - text.size(), ' ');
  return text;
}

// The sheet stands right of the page-length labels; a dimension line beside it carries the page
// length, an arrow on its first line marks the print start, a dashed line the perforation.
void DrawSketch() {
  const Attr form = FormAttr();
  const Attr sheet = SheetAttr();
  const int inner = SheetRight - SheetLeft - 1;
  // Repeats a string instead of a char, because a box character takes several bytes in UTF-8.
  auto line = [](int n, const char* piece) {
    std::string s;
    for (int i = 0; i < n; ++i) s += piece;
    return s;
  };
  Put(SheetLeft, SheetTop, "┌" + line(inner, "─") + "┐", form);
  for (int row = SheetTop + 1; row < SheetBottom; ++row) {
    Put(SheetLeft, row, "│", form);
    Put(SheetLeft + 1, row, std::string(inner, ' '), sheet);
    Put(SheetRight, row, "│", form);
    // The dimension line runs in column 47 and leaves out row 12, where the second digit of the
    // page length stands.
    if (row != PageLengthRow) Put(SheetLeft - 1, row, row == SheetTop + 1 ? "▲" : row == SheetBottom - 1 ? "▼" : "│", form);
  }
  Put(SheetLeft, SheetBottom, "└" + line(inner, "─") + "┘", form);
  Put(SheetLeft + 1, SheetTop + 1, "─►" + line(inner - 3, "≡"), sheet);   // the print start
  Put(SheetLeft + 1, PerforationRow, line(inner, "-"), sheet);            // where printing stops
  Put(SheetLeft + 3, PerforationRow + 1, "↕", sheet);                     // the perforation lines
  Put(38, 10, "Papier-", form);
  Put(38, 11, "länge in", form);
  Put(38, 12, "Zeilen:", form);
  Put(53, 17, "Perforation", sheet);
}

void DrawFormTexts() {
  const Attr form = FormAttr();
  Put(13, 6, "Druckername.:", form);
  Put(37, 6, "Druckbeginn", form);
  Put(13, 8, "Druckausgabe:", form);
  // The order must follow the port numbers 1 to 4, since the user types the number shown here.
  const char* choices[] = {"1. Port 1 (LST1)", "2. Port 2 (LST2)", "3. TXT ohne Steuercodes", "4. ASC mit  Steuercodes"};
  for (int row = 9; row <= 17; ++row) {
    // Choices stand on rows 11, 13, 15 and 17; row 15 gives index 2, the third text. The rows
    // between carry only the connecting line.
    const bool choice = row >= 11 && row % 2 == 1;
    Put(13, row, choice ? (row == 17 ? "└─" : "├─") : "│", form);
    if (choice) Put(15, row, choices[(row - 11) / 2], form);
  }
  DrawSketch();
}

// Returns a reference into the form, so an edit writes straight to it. Every field not named here
// ends at Perforation, so callers must not pass FieldName.
std::uint16_t& NumberField(PrinterForm& form, int field) {
  switch (field) {
    case FieldPort: return form.Port;
    case FieldPrintStart: return form.PrintStart;
    case FieldPageLength: return form.PageLength;
    default: return form.Perforation;
  }
}

void EditNumber(PrinterForm& form, int field) {
  const FieldPlace& f = Fields[field];
  std::uint16_t& value = NumberField(form, field);
  do {
    GotoInWindow(f.col, f.row);
    // Only the port is asked again until it is 1 to 4. Esc gets out even with a wrong number,
    // which StoreForm then ignores.
    ui::EditWord(value, f.width);
  } while (field == FieldPort && (value < PortLpt1 || value > PortCodeFile) && ui::LastExit() != ui::ExitEsc);
}

// Restores the text area's Up/Down rule and the input colours on every way out.
class SetupGuard {
 public:
  // Remembers the old rule before changing it, so the destructor can put back whatever the caller
  // had set.
  SetupGuard() : leave_(ui::TextArea().AreaUpDownLeave) {
    ui::TextArea().AreaUpDownLeave = true;
    ui::SetInputColours(0, 7);
  }
  ~SetupGuard() {
    ui::RestoreInputColours();
    ui::TextArea().AreaUpDownLeave = leave_;
  }
  SetupGuard(const SetupGuard&) = delete;
  SetupGuard& operator=(const SetupGuard&) = delete;

 private:
  bool leave_;
};

platform::WindowSpec TableWindow(int top, int bottom, std::string title) {
  const Attr box = BoxAttr();
  return {TableLeft, top, TableRight, bottom, platform::AttrFore(box), platform::AttrBack(box),
          platform::FrameSingle, std::move(title), true, ui::Colours().ShadowOn};
}

}  // namespace

PrinterForm FormFromDriver(const PrinterDriver& driver) {
  // The driver's bytes widen to 16-bit fields here, the type NumberField hands to the editor.
  // Print start comes before page length, the reverse of the driver record.
  return {driver.Name, driver.Port, driver.PrintStart, driver.PageLength, driver.Perforation};
}

void StoreForm(const PrinterForm& form, PrinterDriver& driver) {
  // A port outside 1 to 4 keeps the driver's old one. The name is not stored here; EditPrinter
  // sets it earlier.
  if (form.Port >= PortLpt1 && form.Port <= PortCodeFile) driver.Port = static_cast<std::uint8_t>(form.Port);
  // A page length of 0 becomes 1, so a stored form gives at least one line per page.
  driver.PageLength = static_cast<std::uint8_t>(form.PageLength == 0 ? 1 : form.PageLength);
  driver.PrintStart = static_cast<std::uint8_t>(form.PrintStart);
  driver.Perforation = static_cast<std::uint8_t>(form.Perforation);
}

// Leaves the window open for editing; the caller has to close it.
void OpenDataForm(const PrinterForm& form) {
  const Attr a = FormAttr();
  platform::WindowOpen({FormLeft, FormTop, FormRight, FormBottom, platform::AttrFore(a), platform::AttrBack(a),
                        platform::FrameSingle, "", true, ui::Colours().ShadowOn});
  DrawFormTexts();
  DrawFormValues(form);
}

void DrawFormValues(const PrinterForm& form) {
  const Attr field = FieldAttr();
  std::string name = form.Name.substr(0, MaxDriverNameLen);
  // Fills the field to its full width: "ABC" is shown as "ABC_____".
  name.resize(MaxDriverNameLen, '_');
  platform::WindowPut(Fields[FieldName].col, Fields[FieldName].row, name, field);
  for (int k = FieldPort; k < FieldCount; ++k) {
    // NumberField needs a form it may change, so the constant one is copied.
    PrinterForm copy = form;
    platform::WindowPut(Fields[k].col, Fields[k].row, RightAligned(NumberField(copy, k), Fields[k].width), field);
  }
}

bool EditFormName(PrinterForm& form) {
  GotoInWindow(Fields[FieldName].col, Fields[FieldName].row);
  std::string name = form.Name;
  ui::EditField(NamePicture, name);
  name.resize(platform::TrimRight(name).size());
  // The form takes the name only after a normal exit with something other than blanks; otherwise
  // it stays as it was.
  if (ui::LastExit() != ui::ExitNormal || name.empty()) return false;
  form.Name = name.substr(0, MaxDriverNameLen);
  return true;
}

void EditFormFields(PrinterForm& form) {
  int field = FieldPort;
  while (field < FieldCount) {
    EditNumber(form, field);
    // Numbers entered before Esc stay in the form, and EditPrinter stores them.
    if (ui::LastExit() == ui::ExitEsc) return;
    if (ui::LastExit() == ui::ExitUp) {
      // Up on the port field stays there; the name cannot be reached again, since its driver is
      // already loaded.
      field = std::max(field - 1, static_cast<int>(FieldPort));
    } else {
      ++field;
    }
  }
}

void EditPrinter() {
  SetupGuard guard;
  if (TheDriver().Name.empty()) DefaultDriver();
  PrinterForm form = FormFromDriver(TheDriver());
  {
    OpenDataForm(form);
    platform::ScopeExit closeForm([] { platform::WindowClose(); });
    // Leaving here skips the tables, the save question and the reopening; the guards still close
    // the form and restore the input settings.
    if (!EditFormName(form)) return;
    // Set before loading: when no file has this name, the current record lives on under it and
    // serves as the start of a new driver. When one is found, the whole record is replaced, so the
    // form is filled again below.
    TheDriver().Name = form.Name;
    LoadDriver(form.Name);
    form = FormFromDriver(TheDriver());
    DrawFormValues(form);
    ui::HintShow(platform::Cp437FromUtf8("Erfassung der allgemeinen Druckerdaten"));
    EditFormFields(form);
    StoreForm(form, TheDriver());
  }
  // The reference stays valid through later loads, which assign to the same record.
  PrinterDriver& driver = TheDriver();

  {
    // The inner block closes this window before the translation table opens.
    platform::ScopedWindow codes(
        TableWindow(CodeTop, CodeBottom, "M/ Drucker Installation: " + platform::UpperCase(driver.Name) + " "));
    DrawCodeTable(driver);
    EditCodeTable(driver);
  }
  platform::ScopedWindow table(TableWindow(TranslationTop, TranslationBottom,
                                           platform::Cp437FromUtf8("M/ Zeichensatz-Übersetzungstabelle V2.01")));
  ui::HintShow(platform::Cp437FromUtf8("Veränderung der Zeichensatz(übersetzungs-)tabelle."));
  DrawTranslationTable(driver);
  EditTranslationTable(driver);
  ui::HintShow("");
  // A copy, because LoadDriver overwrites the record that holds the name.
  const std::string name = driver.Name;
  if (ui::AskYesNo("Codes in \"" + name + ".PRN\"speichern?")) {
    SaveDriver(name);
  } else {
    // Answering no brings back the file's contents and so drops the edits. If no such file exists,
    // the edited record stays in use for this run.
    LoadDriver(name);
  }
  // Needed after saving too, so that a changed port, name or page geometry takes effect at once.
  OpenPrinterOutput();
}

}  // namespace print
