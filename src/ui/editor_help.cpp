// The editor's two command screens. Both are two columns split by a line at column 41; their
// text is written with the window's colours at fixed screen positions.
#include "ui/editor_help.hpp"

#include <string>
#include <string_view>

#include "platform/codepage.hpp"
#include "platform/scope_exit.hpp"
#include "platform/window_kit.hpp"
#include "ui/windows.hpp"

namespace ui {

namespace {

// Draws two fixed pages of German command help, each in its own framed window with a title, a rule
// and two columns of text. One routine draws both from a table of rows and the window's edges, at
// absolute screen positions. The page functions leave their window open; ShowEditorHelp waits for
// a key and closes it before the next page. Nothing measures the texts, so they have to fit their
// columns.
constexpr int SplitCol = 41;
// Both tables have 17 rows, which fill screen rows 6 to 22. The window's bottom edge is row 23, so
// an eighteenth row would be written over the frame.
constexpr int TitleRow = 4, RuleRow = 5, FirstRow = 6;
// These are code page 437 bytes already, so they go straight to ScreenPutChars and not through
// Put, which expects UTF-8.
constexpr char Horizontal = '\xC4', Vertical = '\xB3', TeeDown = '\xC2', TeeRight = '\xC3';

// The left text has the columns from the window edge to column 40: 37 on the cursor page, 32 on
// the block page. The "Backspace" line uses all 37.
struct Pair {
  const char* left;    // UTF-8
  const char* right;
};

// Cursor keys, word moves, paging, the typing keys and search.
constexpr Pair CursorRows[] = {
    {"\x1E\x1F\x10\x11     : Cursor bewegen", "Alt-G   : Wort groß"},
    {"Ctrl-\x10   : Wort rechts", "Alt-K   : Wort klein"},
    {"Ctrl-\x11   : Wort links", "Alt-nnn : ASCII Sonderzeichen"},
    {"PgUp     : Seite nach oben", "Ctrl-F5 : ASCII Tabelle aufrufen"},
    {"PgDn     : Seite nach unten", "F5      : ASCII Zeichen verwenden"},
    {"Ctrl-PgUp: Textanfang", "Ctrl-QL : Zeile wiederherstellen"},
    {"Ctrl-PgDn: Textende", "Ctrl-OX : Block-/Flattersatz"},
    {"Home     : Zeilenanfang", "Ctrl-OC : Zeile zentrieren"},
    {"End      : Zeilenende", "Ctrl-OM : Zeile formatieren"},
    {"Insert   : Einfügen/Überschreiben", "Ctrl-B  : Zeile re-formatieren"},
    {"TAB      : Tabulator", "Alt-F   : Absatz formatieren"},
    {"Backspace: Zeichen vor Cursor löschen", "Ctrl-QF : Suchen"},
    {"DEL      : Zeichen unter Cursor lös.", "Ctrl-L  : Weitersuchen"},
    {"Ctrl-T   : Wort löschen", "Ctrl-QA : Suchen & Ersetzen"},
    {"Ctrl-QY  : ab Cursorpos. löschen", "Ctrl-OL : Linken Rand setzen"},
    {"Ctrl-N   : Zeile einfügen", "Ctrl-OR : Rechten Rand setzen"},
    {"Ctrl-Y   : Zeile löschen", "ESC,F10 : Editor verlassen"},
};

// Block commands on the left; dot commands and other keys on the right. An empty right text is
// a separator line.
constexpr Pair BlockRows[] = {
    {"Blockbeginn markier.: Ctrl-KB", "Punktbefehle:"},
    {"Blockende markieren : Ctrl-KK", "                Ein       Aus"},
    {"Absatz als Block    : Alt-M", "Elite 12cpi     .BE       .EE"},
    {"Wort als Block      : Alt-W", "Doppeldruck     .BG       .EG"},
    {"Block erweitern     : Ctrl-KX", "Schmal 17cpi    .BS       .ES"},
    {"Block löschen       : Ctrl-KY", "Fettdruck       .BF       .EF"},
    {"Block kopieren      : Ctrl-KC", "Doppelte Breite .BD       .ED"},
    {"Block verschieben   : Ctrl-KV", "Kursiv          .BI       .EI"},
    {"Block formatieren   : Ctrl-KF", "Unterstreichen  .BU       .EU"},
    {"Block re-formatieren: Ctrl-KN", ""},
    {"Block zentrieren    : Ctrl-KZ", "EGA Zeilen          : Alt-F9"},
    {"Block umrahmen      : Alt-R", "Text laden          : F3"},
    {"Block ausfüllen     : Ctrl-KA", "Pick-Auswahlliste   : Alt-F3"},
    {"Block aufheben      : Ctrl-KH", "Textbaustein laden  : Ctrl-F3"},
    {"Block speichern     : Ctrl-KW", "Menü aufrufen       : F10, ESC"},
    {"Block laden         : Ctrl-KR", ""},
    {"Block drucken       : Ctrl-KP", "Programm beenden    : ALT-X"},
};

struct Screen {
  int left, right;            // window columns; rows 3 to 23
  const char* title;
  const Pair* rows;
  int rowCount;
};

// The tables are UTF-8, where "ö" takes two bytes; in code page 437 it is one byte for one screen
// cell, which keeps the columns aligned.
void Put(int col, int row, std::string_view utf8) { platform::ScreenPutChars(col, row, platform::Cp437FromUtf8(utf8)); }

// Opens the screen's window (black on cyan, light grey on black on a monochrome screen) and
// writes its text.
void OpenScreen(const Screen& s) {
  platform::WindowSpec window;
  window.left = s.left, window.top = 3, window.right = s.right, window.bottom = 23;
  if (platform::IsMonochrome()) window.fore = 7, window.back = 0;
  else window.fore = 0, window.back = 3;
  window.frameStyle = platform::FrameSingle;
  window.clearInside = true;
  window.shadow = true;
  platform::WindowOpen(window);

  const int textLeft = s.left + 1, textRight = s.right - 1;
  Put(textLeft, TitleRow, s.title);
  std::string rule(static_cast<std::size_t>(textRight - textLeft + 1), Horizontal);
  // The index turns the absolute split column into a position in the rule: with left edge 3 the
  // text starts at 4, so the tee is character 37 of a 73-character rule. The split column must
  // therefore lie inside the window.
  rule[static_cast<std::size_t>(SplitCol - textLeft)] = TeeDown;
  platform::ScreenPutChars(textLeft, RuleRow, rule);
  for (int i = 0; i < s.rowCount; ++i) {
    const int row = FirstRow + i;
    Put(textLeft, row, s.rows[i].left);
    if (*s.rows[i].right == '\0') {
      // The tee stands in the split column and the line fills the rest up to the frame: on the
      // block page 72 - 41 = 31 characters follow it. The continue below keeps the vertical bar
      // from overwriting the tee.
      platform::ScreenPutChars(SplitCol, row, TeeRight + std::string(static_cast<std::size_t>(textRight - SplitCol), Horizontal));
      continue;
    }
    platform::ScreenPutChars(SplitCol, row, std::string(1, Vertical));
    Put(SplitCol + 1, row, s.rows[i].right);
  }
}

}  // namespace

void EditorHelpCursor() {
  OpenScreen({3, 77, "Hilfe: Editorbefehle (Cursorsteuerung, Kommandos, Suchen & Ersetzen)", CursorRows,
              static_cast<int>(std::size(CursorRows))});
}

void EditorHelpBlock() {
  OpenScreen({8, 73, "Hilfe: Editorbefehle (Blockbearbeitung, Druckersteuerung)", BlockRows,
              static_cast<int>(std::size(BlockRows))});
}

void ShowEditorHelp() {
  // The guard belongs to one pass of the loop, so the first window is closed before the second
  // opens. It is made after open(), so it never closes a window that failed to open.
  for (void (*open)() : {EditorHelpCursor, EditorHelpBlock}) {
    open();
    platform::ScopeExit close([] { platform::WindowClose(); });   // also when the wait is ended
    HintWaitKey();
  }
}

}  // namespace ui
