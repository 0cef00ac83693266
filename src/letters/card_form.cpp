// The card form window: labels in the window's colours, values in black on light grey, the
// groups of lines through the text area.
#include "letters/card_form.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/codepage.hpp"
#include "platform/scope_exit.hpp"
#include "platform/text_util.hpp"
#include "platform/window_kit.hpp"
#include "ui/colours.hpp"
#include "ui/dialogs.hpp"
#include "ui/keyboard.hpp"
#include "ui/line_input.hpp"
#include "ui/text_area.hpp"
#include "ui/windows.hpp"

namespace letters {

namespace {

using F = AddressField;

// Shared by the whole form: CardFormInit resets it, CardFormSettings hands out a reference to it,
// and OpenFormWindow reads it, so a changed colour shows at the next opening.
CardFormState settings;

constexpr int FormLeft = 4, FormTop = 3, FormRight = 76, FormBottom = 23;
// Labels use screen positions, while values use positions inside the window. The two differ by 3
// rows: the MatchCode label on screen row 5 belongs to window row 2. Moving the form means moving
// the label rows too.
constexpr int LabelCol = 9;
constexpr std::uint8_t ValueFore = 0, ValueBack = 7;
constexpr int BetragDigits = 4, SummeDigits = 5;
// EditAmount derives the integer digits from the picture's length less 4 (sign, comma, two
// decimals): 8 - 4 = 4 here and 9 - 4 = 5 for Summe. Keep both in step with the digit constants
// above.
constexpr const char* BetragPicture = "+9999,99";     // edited with two decimals, shown without
constexpr const char* SummePicture = "+99999,99";

struct Label {
  int row;
  const char* text;   // UTF-8
};

constexpr Label Labels[] = {
    {5, "MatchCode.......:"},       {6, "Kundennummer....:"},       {7, "Name............:"},
    {8, "Vorname.........:"},       {9, "Anrede/Firma....:"},       {10, "Zusatz..........:"},
    {11, "Straße/Postfach.:"},      {12, "PLZ + Wohnort...:"},      {13, "Telefon (privat)......:"},
    {14, "Telefon (geschäftlich):"}, {15, "Telefax/Telex/Btx.....:"},
    {16, "Konto-Nr..:                      Bankleitzahl:"},
    {17, "Bank......:"},
    {22, "Etk.Bem.:                    Betrag:       DM  Summe:        DM"},
};

// A single field: window position and its blank mask.
struct SingleField {
  F field;
  int col, row;
  // Wipes the old value and shows the field's extent; its length has to agree with the width that
  // EditStep passes for the field.
  const char* mask;
};

// Markierung is shown from this table but has no step in EditStep, so the user cannot type over
// it.
constexpr SingleField Singles[] = {
    {F::Markierung, 2, 1, " "},
    {F::MatchCode, 23, 2, "                                             "},
    {F::Kundennummer, 23, 3, "               "},
    {F::KontoNr, 17, 13, "               "},
    {F::Bankleitzahl, 52, 13, "___ ___ __"},
    {F::Bank, 17, 14, "                                                   "},
    {F::EtkBem, 15, 19, "                 "},
};

// A group of fields shown as consecutive rows of the text area.
struct FieldGroup {
  int left, top, right;
  std::vector<F> fields;
  // The last row, inclusive: the address group starts at 4 with 6 fields and ends at 9, just above
  // the phone group at 10.
  int Bottom() const { return top + static_cast<int>(fields.size()) - 1; }
};

const FieldGroup& AddressGroup() {
  static const FieldGroup g{23, 4, 67, {F::Name, F::Vorname, F::Firma, F::Zusatz, F::Strasse, F::Ort}};
  return g;
}
const FieldGroup& PhoneGroup() {
  static const FieldGroup g{29, 10, 61, {F::TelefonPrivat, F::TelefonGeschaeft, F::Telefax}};
  return g;
}
const FieldGroup& NoteGroup() {
  static const FieldGroup g{5, 15, 67, {F::Zusatz1, F::Zusatz2, F::Zusatz3, F::Zusatz4}};
  return g;
}

constexpr int BetragCol = 42, SummeCol = 59, AmountRow = 19;

platform::Attr ValueAttr() { return platform::MakeAttr(ValueFore, ValueBack); }

// The field must have an entry in Singles, because the search result is dereferenced without a
// check for the end.
const SingleField& SingleOf(F field) {
  return *std::find_if(std::begin(Singles), std::end(Singles), [&](const SingleField& s) { return s.field == field; });
}

void DrawSingle(const AddressRecord& record, const SingleField& s) {
  // The mask goes first, so that a shorter value leaves no tail of the previous one.
  platform::WindowPut(s.col, s.row, s.mask, ValueAttr());
  platform::WindowPut(s.col, s.row, record.Get(s.field), ValueAttr());
}

// The groups share one text area, so a group has to be loaded again before it is drawn or edited.
// Row order follows g.fields, which EditGroup relies on when it reads the rows back.
void LoadGroup(const AddressRecord& record, const FieldGroup& g) {
  ui::SetTextArea(g.left, g.top, g.right, g.Bottom(), ValueFore, ValueBack);
  std::vector<std::string> rows;
  for (F field : g.fields) rows.push_back(record.Get(field));
  ui::LoadTextArea(rows);
}

void DrawGroup(const AddressRecord& record, const FieldGroup& g) {
  LoadGroup(record, g);
  ui::TextArea().AreaRedraw();
}

// Rounding to whole amounts affects the display; the record keeps its decimals.
void DrawAmounts(const AddressRecord& record) {
  platform::WindowPut(BetragCol, AmountRow, ui::FormatReal(record.GetReal(F::Betrag), BetragDigits, 0), ValueAttr());
  platform::WindowPut(SummeCol, AmountRow, ui::FormatReal(record.GetReal(F::Summe), SummeDigits, 0), ValueAttr());
}

void DrawLabels() {
  for (const Label& label : Labels) platform::ScreenPutChars(LabelCol, label.row, platform::Cp437FromUtf8(label.text));
}

void DrawValues(const AddressRecord& record) {
  ui::SetInputColours(ValueFore, ValueBack);
  for (const SingleField& s : Singles) DrawSingle(record, s);
  DrawAmounts(record);
  // Drawing the groups moves the shared text area and replaces its contents, so its earlier state
  // is saved here and put back afterwards.
  ui::SaveTextArea();
  DrawGroup(record, AddressGroup());
  DrawGroup(record, PhoneGroup());
  DrawGroup(record, NoteGroup());
  ui::RestoreTextArea();
  ui::RestoreInputColours();
}

// --- Editing ----------------------------------------------------------------------------------

// An amount in the form the picture edits: the sign, then the number with a decimal comma; no
// amount is an empty field, so that typing starts afresh.
std::string AmountText(double value, int intDigits) {
  return value == 0 ? std::string() : ui::FormatReal(value, intDigits, 2);
}

// One step of the form: edits one field or group; LastExit tells where to go next.
class FormEditor {
 public:
  explicit FormEditor(AddressRecord& record) : record_(record) {}
  bool Run();

 private:
  void EditStep(int step);
  void EditSingle(F field, int width);
  void EditGroup(const FieldGroup& g);
  void EditAmount(F field, int col, const char* picture);

  // The caller's record, changed in place step by step; Run puts the old contents back when the
  // user drops the changes.
  AddressRecord& record_;
};

// Run reads LastExit after the step returns, so nothing placed after EditField may start another
// input.
void FormEditor::EditSingle(F field, int width) {
  const SingleField& s = SingleOf(field);
  platform::WindowPut(s.col, s.row, s.mask, ValueAttr());
  // Window positions count from 1, hence the - 1 when one is added to the window's own corner.
  platform::CursorGoto(platform::CurrentTextWindow().left + s.col - 1, platform::CurrentTextWindow().top + s.row - 1);
  std::string value = record_.Get(field);
  ui::EditField(std::string(width, ui::PicAny), value);
  record_.Set(field, platform::TrimRight(value));
  DrawSingle(record_, s);
}

void FormEditor::EditGroup(const FieldGroup& g) {
  LoadGroup(record_, g);
  ui::EditTextArea();
  const int width = g.right - g.left + 1;
  for (std::size_t i = 0; i < g.fields.size(); ++i) {
    // AreaRows counts from 1, the fields from 0. The cut keeps a row within the group's width, for
    // example 67 - 23 + 1 = 45 characters for an address line.
    const std::string row = ui::TextArea().AreaRows[i + 1].substr(0, width);
    record_.Set(g.fields[i], platform::TrimRight(row));
  }
  DrawGroup(record_, g);
}

void FormEditor::EditAmount(F field, int col, const char* picture) {
  const platform::TextWindow w = platform::CurrentTextWindow();
  platform::CursorGoto(w.left + col - 1, w.top + AmountRow - 1);
  std::string value = AmountText(record_.GetReal(field), static_cast<int>(std::string(picture).size()) - 4);
  ui::EditField(picture, value);
  record_.SetReal(field, AmountFromText(value));
  // With decimals, Betrag takes columns 42 to 49 and covers the "DM" at 48 and 49; Summe does the
  // same at 66 and 67. Drawing the labels again brings the text back.
  DrawLabels();
  DrawAmounts(record_);
}

// Must equal the step that EditStep handles under default, since Enter saves the card there.
constexpr int LastStep = 10;   // Summe

void FormEditor::EditStep(int step) {
  switch (step) {
    case 0: EditSingle(F::MatchCode, 45); break;
    case 1: EditSingle(F::Kundennummer, 15); break;
    case 2: EditGroup(AddressGroup()); break;
    case 3: EditGroup(PhoneGroup()); break;
    case 4: EditSingle(F::KontoNr, 15); break;
    case 5: EditSingle(F::Bankleitzahl, 10); break;
    case 6: EditSingle(F::Bank, 51); break;
    case 7: EditGroup(NoteGroup()); break;
    case 8: EditSingle(F::EtkBem, 17); break;
    case 9: EditAmount(F::Betrag, BetragCol, BetragPicture); break;
    default: EditAmount(F::Summe, SummeCol, SummePicture); break;
  }
}

// Esc after a change asks whether to keep it: Ja stores, Nein drops it, Esc goes on editing.
enum class Leave { Store, Drop, Stay };
Leave AskOnEsc(const AddressRecord& stored, const AddressRecord& edited) {
  // Each step has already written its field to the record, so comparing the bytes finds every
  // change. Without one there is no question, and restoring the copy is harmless.
  if (stored.bytes == edited.bytes) return Leave::Drop;
  ui::SetLastExit(ui::ExitNormal);   // a hot letter leaves LastExit as it was
  const int answer = ui::QuestionBox().Ask(platform::Cp437FromUtf8("Karte speichern?"));
  // Without the reset above, the Esc that led here would still be in LastExit and a hot-letter
  // answer would count as Stay.
  if (ui::LastExit() == ui::ExitEsc) return Leave::Stay;
  return answer == 1 ? Leave::Store : Leave::Drop;
}

bool FormEditor::Run() {
  const AddressRecord stored = record_;
  ui::ScopedHint hint(platform::Cp437FromUtf8(
      "[Enter,Up,Down]:Feld wechseln  [Enter im letzten Feld]:Speichern  [ESC]:Ende"));
  ui::SetInputColours(ValueFore, ValueBack);
  int step = 0;
  bool saved = false;
  for (;;) {
    EditStep(step);
    const std::uint8_t how = ui::LastExit();
    if (how == ui::ExitEsc) {
      const Leave leave = AskOnEsc(stored, record_);
      // Runs the same step again on the edited record, so earlier changes remain.
      if (leave == Leave::Stay) continue;
      saved = leave == Leave::Store;
      break;
    }
    if (how == ui::ExitUp) {
      // Up in the first field stays there.
      step = std::max(step - 1, 0);
      continue;
    }
    // In the last field Enter alone saves; another exit, such as Down, edits Summe again. In
    // earlier fields whatever is neither Esc nor Up moves on.
    if (step == LastStep) {
      if (how == ui::ExitNormal) {
        saved = true;
        break;
      }
      continue;
    }
    ++step;
  }
  ui::RestoreInputColours();
  platform::CursorHide();
  if (!saved) record_ = stored;
  return saved;
}

// Leaves the window open and current, as the drawing and cursor positions depend on it. Closing is
// up to the caller.
void OpenFormWindow() {
  platform::CursorHide();
  platform::WindowSpec window;
  window.left = FormLeft, window.top = FormTop, window.right = FormRight, window.bottom = FormBottom;
  window.fore = settings.FormFore, window.back = settings.FormBack;
  window.frameStyle = platform::FrameDoubleOverSingle;
  window.clearInside = true;
  window.shadow = settings.FormShadow && ui::Colours().ShadowOn;
  platform::WindowOpen(window);
}

}  // namespace

CardFormState& CardFormSettings() { return settings; }

// The text area's flags are shared settings, not saved or restored here. The struct's defaults are
// the monochrome colours, and a colour adapter replaces them.
void CardFormInit() {
  ui::TextAreaState& area = ui::TextArea();
  area.AreaUpDownLeave = true;
  area.AreaEnterLeaves = true;
  area.AreaWrap = false;
  ui::SetExitWhenFull(false);
  settings = CardFormState{};
  if (!platform::IsMonochrome()) {
    settings.FormFore = 7, settings.FormBack = 1;
    settings.FormMarkFore = 4, settings.FormMarkBack = 3;
  }
}

void CardForm(const AddressRecord& record) {
  OpenFormWindow();
  DrawLabels();
  DrawValues(record);
}

bool EditCardForm(AddressRecord& record) {
  CardForm(record);
  // Closes the window on every way out of the function, after Run has removed its hint and
  // restored the input colours.
  platform::ScopeExit closeForm([] { platform::WindowClose(); });
  FormEditor editor(record);
  return editor.Run();
}

// Signs, commas and digits count, and other characters are skipped. For "+  12,50" the value goes
// 1, 12, then the comma sets scale to 0.1, 5 adds 0.5 and 0 adds nothing, giving 12.5. A minus
// anywhere makes the result negative, and a second comma does not restart the decimals.
double AmountFromText(const std::string& text) {
  double value = 0;
  double scale = 0;   // 0 before the comma, then 0.1, 0.01 …
  bool negative = false;
  for (char c : text) {
    if (c == '-') negative = true;
    else if (c == ',' || c == '.') scale = scale == 0 ? 0.1 : scale;
    else if (c >= '0' && c <= '9') {
      if (scale == 0) value = value * 10 + (c - '0');
      else value += (c - '0') * scale, scale /= 10;
    }
  }
  return negative ? -value : value;
}

}  // namespace letters
