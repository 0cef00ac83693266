// Block operations: marking, hiding, deleting, filling, copying, moving and framing the block,
// a rectangle of lines and columns kept in the block marks of the line store. Copies and moves
// overwrite cells in place; only a whole-line block (columns 1 … 140) moves as lines.
#pragma once
#include <string_view>

namespace editor {

// Columns of a whole-line block.
constexpr int WholeLineBeginCol = 1;
constexpr int WholeLineEndCol = 140;

// Frame characters of FrameBlock (code page 437 single lines).
constexpr char FrameTopLeft = '\xDA', FrameTopRight = '\xBF', FrameBottomLeft = '\xC0',
               FrameBottomRight = '\xD9', FrameHorizontal = '\xC4', FrameVertical = '\xB3';

// The paragraph around a line: first is 0 when the line is blank (no paragraph).
struct ParagraphRange {
  int first = 0;
  int last = 0;
};
// From the line after the previous paragraph end or empty line (or line 1) down to the first line
// at or below `line` that ends a paragraph, or to the line before the first empty line.
ParagraphRange ParagraphBounds(int line);

// The word under column col (1-based) of a line taken without its trailing blanks: a run of
// characters other than the blank; start is 0 when col holds a blank or lies behind the text.
struct WordSpan {
  int start = 0;
  int end = 0;
};
WordSpan WordBounds(std::string_view line, int col);

// The marks as a whole-line block (WholeLineBlock) or not.
bool IsWholeLineBlock();

// Marking: take the cursor of the editor state; they test nothing.
void MarkBlockBegin();   // ^KB, Alt-B
void MarkBlockEnd();     // ^KK, Alt-E
void MarkParagraph();    // Alt-M: whole-line block over the paragraph; nothing on a blank line
void MarkWord();         // Alt-W: one-line block over the word; nothing on a blank
void ExtendBlock();      // ^KX: the block becomes whole lines
void HideBlock();        // ^KH: the marks are cleared for good

// Each tests BlockMarked first ("Es ist kein Block markiert!") and then changes nothing.
void DeleteBlock();   // ^KY: whole lines are deleted, a column block is blanked; marks cleared
void FillBlock();     // ^KA: every cell := AsciiChar; marks stay
void CopyBlock();     // ^KC
void MoveBlock();     // ^KV
void FrameBlock();    // Alt-R, after a yes/no question; marks stay

// The block and the cursor, handed in and out of TransferBlock.
struct BlockPlace {
  int beginCol = 2, beginLine = 2, endCol = 1, endLine = 1;
  int curCol = 1, curLine = 1;
};
// Copies (move false) or moves the block to the cursor; afterwards the marks cover the copy.
// A whole-line block goes in front of the cursor line as lines, which then holds the copy's first
// line in column 1; a column block is laid cell by cell with its top-left cell on the cursor, cells
// behind column 140 or line 9999 are left out. A whole-line copy or move that would need more
// than 9999 lines, and a copy or move the store may lack the memory for, is refused with a
// message before anything changes. Returns false when refused.
bool TransferBlock(BlockPlace& place, bool move);

}  // namespace editor
