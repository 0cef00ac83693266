// Letterhead, placeholders and sender line, written into the document in memory.
#include "letters/letter_tools.hpp"

#include <algorithm>
#include <array>
#include <string_view>

#include "editor/editor_loop.hpp"
#include "editor/editor_state.hpp"
#include "editor/line_store.hpp"
#include "editor/screen_view.hpp"
#include "letters/card_file.hpp"
#include "letters/letter_settings.hpp"
#include "platform/codepage.hpp"
#include "platform/text_util.hpp"
#include "ui/dialogs.hpp"
#include "ui/line_input.hpp"
#include "ui/windows.hpp"

namespace letters {

namespace {

using F = AddressField;

LetterHooks hooks;

constexpr int TextCol = 10;            // nine blanks in front put a text here
constexpr int DateCol = 60;
constexpr int SenderGap = 3, AddressGap = 5, DateGap = 13, SubjectGap = 14, LastAddressGap = 11;
constexpr int SenderWidth = 70;
constexpr char Reformat = '!';

struct Placeholder {
  std::string_view text;
  F field;
};

// The order matters because FillLine takes the last entry that occurs. .ZUSATZ is the beginning of
// .ZUSATZ1 to .ZUSATZ4 and has to stand before them; otherwise .ZUSATZ1 would be filled with the
// field Zusatz, followed by a stray "1".
constexpr std::array<Placeholder, PlaceholderCount> Placeholders = {{
    {".NAME", F::Name},
    {".VORNAME", F::Vorname},
    {".FIRMA", F::Firma},
    {".ZUSATZ", F::Zusatz},
    {".STRASSE", F::Strasse},
    {".ORT", F::Ort},
    {".ZUSATZ1", F::Zusatz1},
    {".ZUSATZ2", F::Zusatz2},
    {".ZUSATZ3", F::Zusatz3},
    {".ZUSATZ4", F::Zusatz4},
}};

std::string Cp(const char* utf8) { return platform::Cp437FromUtf8(utf8); }

std::string Indented(std::string_view text) { return std::string(TextCol - 1, ' ') + std::string(text); }

// Without the trailing blanks, a field holding nothing but blanks counts as empty in the tests of
// BuildLetterhead.
std::string Field(F field) { return std::string(platform::TrimRight(Cards().CurrentAddress.Get(field))); }

// A byte that no line of the document holds: placeholders' points inside inserted values are
// written as it until the whole document is done, so that no value is ever taken for a
// placeholder, not even after a paragraph was formatted and the scan began again.
char FreeMarkByte() {
  // Notes which of the codes 0 to 31 occur in the document; the search below takes the lowest
  // unused one, leaving out 0, tab, line feed and carriage return.
  std::array<bool, 32> used{};
  const int last = editor::Doc().LastLine;
  for (int n = 1; n <= last; ++n) {
    if (editor::LineIsBlank(n)) continue;
    for (char ch : editor::GetLine(n)) {
      const auto b = static_cast<unsigned char>(ch);
      if (b < used.size()) used[b] = true;
    }
  }
  for (unsigned char b = 1; b < used.size(); ++b)
    if (!used[b] && b != '\r' && b != '\n' && b != '\t') return static_cast<char>(b);
  return '.';   // never: a document using every control code
}

void RestorePoints(char mark) {
  if (mark == '.') return;
  const int last = editor::Doc().LastLine;
  for (int n = 1; n <= last; ++n) {
    if (editor::LineIsBlank(n)) continue;
    std::string line = editor::GetLine(n);
    if (line.find(mark) == std::string::npos) continue;
    std::replace(line.begin(), line.end(), mark, '.');
    editor::StoreLine(n, line);
  }
}

// Replaces the placeholders of one line; true when one of them asked for formatting.
bool FillLine(std::string& line, char mark) {
  // Each pass takes out one placeholder and puts in its value. With the mark byte 1, ".ORT!" and
  // the town "St. Anna", the placeholder and the "!" go, the result asks for formatting, and the
  // point of "St." is stored as byte 1 until RestorePoints.
  bool reformat = false;
  for (;;) {
    int p = -1;
    std::size_t at = 0;
    for (int i = 0; i < PlaceholderCount; ++i) {
      const std::size_t found = line.find(Placeholders[static_cast<std::size_t>(i)].text);
      // No break here: the search goes on so that the later entry wins, at its first position in
      // the line.
      if (found != std::string::npos) p = i, at = found;
    }
    if (p < 0) return reformat;
    const Placeholder& ph = Placeholders[static_cast<std::size_t>(p)];
    line.erase(at, ph.text.size());
    if (at < line.size() && line[at] == Reformat) {
      reformat = true;
      line.erase(at, 1);
    }
    std::string value = Field(ph.field);
    std::replace(value.begin(), value.end(), '.', mark);
    line.insert(at, value);
    // A long value can push the end of the line past the limit; what stands beyond it is lost.
    if (line.size() > static_cast<std::size_t>(editor::MaxLineLen)) line.resize(editor::MaxLineLen);
  }
}

}  // namespace

// Puts the cursor line on n, hands the editor an Alt-F key press and moves the cursor line back.
// Lines may have shifted by then, so a caller must not rely on old line numbers.
void FormatParagraphOf(int n) {
  editor::EditorState& ed = editor::Ed();
  const int kept = ed.CurLine;
  ed.CurLine = n;
  ed.EditKey = platform::KeyAltF;
  ed.KeyTyped = false;
  editor::EditCommand(false);
  ed.CurLine = kept;
}


LetterHooks& Hooks() { return hooks; }

void BuildLetterhead() {
  const std::vector<std::string> header = hooks.HeaderText ? hooks.HeaderText() : std::vector<std::string>{};
  const int h = static_cast<int>(header.size());
  for (int i = 0; i < h; ++i) editor::StoreLine(i + 1, header[static_cast<std::size_t>(i)]);
  const std::string& sender = LetterNames().UserLine;
  if (!sender.empty()) editor::StoreLine(h + SenderGap, Indented(".BS.BU" + sender + ".EU.ES"));
  // The whole block is cleared first, so a shorter address leaves no lines of an earlier one. With
  // company, addition and first name present, the street stands in line h+8 and the town in h+10;
  // with none of them, in h+5 and h+7.
  for (int n = h + AddressGap; n <= h + LastAddressGap; ++n) editor::StoreLine(n, "");
  int n = h + AddressGap;
  if (!Field(F::Firma).empty()) editor::StoreLine(n++, Indented(Cards().CurrentAddress.Get(F::Firma)));
  if (!Field(F::Zusatz).empty()) editor::StoreLine(n++, Indented(Cards().CurrentAddress.Get(F::Zusatz)));
  if (!Field(F::Vorname).empty())
    editor::StoreLine(n++, Indented(Field(F::Vorname) + " " + Cards().CurrentAddress.Get(F::Name)));
  editor::StoreLine(n, Indented(Cards().CurrentAddress.Get(F::Strasse)));
  editor::StoreLine(n + 2, Indented(Cards().CurrentAddress.Get(F::Ort)));
  editor::StoreLine(h + DateGap, std::string(DateCol - 1, ' ') + editor::DateText());
  // A subject already typed is kept when the letterhead is built again.
  if (editor::LineIsBlank(h + SubjectGap)) editor::StoreLine(h + SubjectGap, Indented("Betreff"));
  editor::Doc().TextSaved = false;
  editor::RedrawText();
}

void FillPlaceholders(bool ask) {
  if (ask) {
    ui::HintShow(Cp("Diese Funktion \"löscht\" vorhandene Platzhalter! Text vorher sichern!"));
    if (!ui::AskYesNo(Cp("Platzhalter durch die Adressen-Angaben ersetzen?"))) return;
  }
  // Chosen once, before the first replacement, as every value inserted from here on has to use the
  // same byte.
  const char mark = FreeMarkByte();
  for (int i = 1; i <= editor::Doc().LastLine; ++i) {
    if (editor::LineIsBlank(i)) continue;
    std::string line(platform::TrimRight(editor::GetLine(i)));
    // Compared after trimming, so a line is stored again only when a placeholder changed it, not
    // for its trailing blanks.
    const std::string before = line;
    const bool reformat = FillLine(line, mark);
    if (line != before) editor::StoreLine(i, line);
    if (reformat) {
      FormatParagraphOf(i);
      i = 0;
    }
  }
  // Must wait until the scan is over, since a restored point could form a placeholder with the
  // letters after it.
  RestorePoints(mark);
  editor::RedrawText();
}

void EditSenderLine() {
  // A reference to the shared settings: the input box edits them directly, so Esc needs the copy
  // below to undo the typing.
  std::string& line = LetterNames().UserLine;
  const std::string kept = line;
  ui::InputBox().Ask(Cp("Adressenzeile:"), std::string(SenderWidth, ui::PicAny), line);
  if (ui::LastExit() == ui::ExitEsc) {
    line = kept.substr(0, MaxUserLineLen);
    ui::ShowMessage(Cp("ESC gedrückt. Alter Inhalt restauriert!"));
  }
}

}  // namespace letters
