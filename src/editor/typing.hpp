// Typing rules: what typing, Enter, the deletions, tabs, pages and the small insertions do to the
// document and the cursor. No text is ever lost: a change that would push a character past
// column 140 (or a line past 9999) is refused with the warning beep and the line stays as it was.
#pragma once

namespace editor {

// Types c at the cursor (insert or overwrite); a character typed into the right margin column
// wraps the word being typed to the next line, and is refused with the warning beep when the
// word cannot go (line 9999, a full document). Typed behind or onto a paragraph end, c lands as
// if the marker were not there and the marker stays behind it; no character replaces a marker.
void TypeChar(char c);
// Enter: splits the line at the cursor (insert mode) and ends the paragraph at the line left.
void NewLine();
// Backspace: removes the character left of the cursor; in column 1 joins the line to the one above.
void DeleteLeft();
// Del: removes the character under the cursor; behind the text joins the next line.
void DeleteHere();
// Joins the next line to the cursor line (a blank cursor line is deleted instead).
void JoinNext();
// Tab: the next tab stop (10, 20, …) or, if earlier, the start of the next word of the line above.
void TabRight();
void PageUp();     // PgUp, ^R
void PageDown();   // PgDn, ^C
// ^T: the rest of the word at the cursor and the blanks after it go.
void DeleteWordAtCursor();
// ^QY: everything from the cursor to the end of the line, a marker included.
void DeleteToLineEnd();
// Alt-D, Alt-Z: "dd.mm.yy" or "hh:mm:ss" inserted at the cursor.
void InsertDate();
void InsertTime();
// Alt-G (upper) and Alt-K (lower): the letters a … z / A … Z of the word under the cursor.
void CaseWord(bool upper);
// F5: types AsciiChar (255 as a blank), control characters included.
void TypeAsciiChar();
// Alt-F9: 25 rows and 43/50 rows in turn, where the screen can show them.
void ToggleRows();

}  // namespace editor
