// The editor screen: row 1 the status line, row 2 the ruler, rows 3 … ScreenRows − 1 the document
// from TopLine on, seen from ScrollCol on (1, 21, 41 or 61), and the bottom line with the key hints
// and the document name. Everything is drawn on the virtual screen; the backend sends only the
// cells that changed, so redrawing a row that did not change costs nothing on the terminal.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "editor/page_layout.hpp"

namespace editor {

constexpr int StatusRow = 1;
constexpr int RulerRow = 2;
constexpr int FirstTextRow = 3;
constexpr int ViewCols = 80;                    // document columns shown at once
constexpr int ScrollStep = 20;                  // ScrollCol moves in steps of this
constexpr std::uint8_t ShownHardReturn = 174;   // how the first paragraph marker of a row looks
constexpr const char* MailMergeDocName = "MAIL.$$$";   // the work file of a running mail merge

// Rows of the text window: ScreenRows − 3.
int TextRows();
// Draws document line n (its text; columns beyond the text's end are blank) on screen row row: the first marker as 174, the
// columns ScrollCol … ScrollCol + 79, the page shading and the block highlight.
void DrawTextRow(int row, int n, std::string_view text);
// Draws every text row from TopLine on.
void RedrawText();
// Draws the row of line n when it is on the screen; nothing otherwise.
void RedrawLine(int n);
// TopLine one down / one up (staying within 1 … 9999), then RedrawText.
void ScrollDown();
void ScrollUp();
// The TopLine that puts line n in the middle of the text window, kept within 1 … 9999.
int CentreTop(int n);
// ScrollCol from CurCol; when it changes, the text and the frame are drawn again.
void UpdateScrollCol();
// Row 1: saved mark, line, column, page, free memory, "!" when memory is short, special character.
void DrawStatus();
// Rows 1, 2 and the bottom row; during a mail merge only its hint.
void DrawFrame();
// Today's date as "dd.mm.yy".
std::string DateText();

}  // namespace editor
