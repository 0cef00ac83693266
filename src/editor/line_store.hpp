// The line store: the document as up to 9999 numbered lines, each in its own block of the
// budget (kept in the line pool), blank lines costing nothing. Stored text never has trailing blanks and holds the
// hard-return marker at most once, as its last character.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "editor/line_pool.hpp"

namespace editor {

constexpr int MaxLines = 9999;
constexpr int MaxLineLen = 140;
// Ends a paragraph: a line without it continues in the next line (soft break).
constexpr char HardReturn = '\xFF';
constexpr int LineSlotCount = 10019;                 // the table keeps 20 slots beyond MaxLines
constexpr std::int64_t LineSlotTableBytes = 40076;   // four bytes per slot
constexpr std::int64_t MemoryReserve = 10000;        // free heap a store must leave

// One document line: always exactly MaxLineLen characters, column c is line[c - 1].
using TextLine = std::string;

// 140 blanks: the value of an empty line and what callers store to blank one.
inline const TextLine BlankLine(MaxLineLen, ' ');

struct LineStoreState {
  // Slot n refers to line n's block (size byte, length byte, text) or is empty (null).
  std::vector<std::uint8_t*> Slots;
  LinePool Pool;             // holds the blocks the slots refer to
  int LastLine = 1;          // no line above it holds text; never below 1
  bool TextSaved = true;     // no unsaved changes
  int StoresRefused = 0;     // counts stores refused for lack of memory: a command compares it
                             //   before and after a step to learn that it must stop
  int BlockBeginLine = 2;    // block marks: a block exists when begin <= end in
  int BlockBeginCol = 2;     //   lines and in columns; columns 1 … 140 make a
  int BlockEndLine = 1;      //   whole-line block
  int BlockEndCol = 1;
  TextLine WorkLine;         // shared scratch line of at most 140 characters
  int DocumentsBegun = 0;    // counts ClearDocument: the editor sees a new document begin
  int LineShifts = 0;        // counts line inserts and deletes: line numbers changed their text
};

// The one document of the program.
LineStoreState& Doc();

// Takes the slot table from the heap budget and empties every slot; run once at start-up.
// Running it again (tests) gives the old store back first. False when the budget is too small.
bool InitLineStore();
// Releases every line, LastLine := 1, clears the block marks; cursor to line 1, column 10, top;
// the new document is in DOS form.
void ClearDocument();

// Line n padded to 140 columns; BlankLine for an empty slot or n outside 1 … 9999.
TextLine GetLine(int n);
// The stored text of line n without the padding (a view into the store: valid until line n is
// stored, moved or released); empty for a blank line or n outside 1 … 9999. For readers that
// need no 140-column copy.
std::string_view LineText(int n);
// Replaces line n (1 … 9999) by text: cut to 140, trailing blanks dropped, one marker at the
// end if it held any. When the text needs more memory than the line holds and the heap reserve
// would be broken, nothing is stored (the line keeps what it held), "Textspeicher voll!" is shown
// and the result is false. A termination signal that arrived ends the program here, so that a
// command storing many lines never keeps it from its rescue file.
bool StoreLine(int n, std::string_view text);
// Bytes line n takes in the store: its length plus the block header; 0 when blank.
std::int64_t LineBytes(int n);
// True when the store can grow by bytes and keep its reserve. Otherwise shows "Textspeicher
// voll!", counts a refused store and is false: a command that changes many lines asks first and
// changes all of them or none.
bool RoomToGrow(std::int64_t bytes);
// Opens count blank lines at line at; block marks at or below at move down with the text.
// Refused as a whole (false, nothing moves) when a line holding text would be pushed past 9999.
bool InsertLines(int at, int count);
// Removes count lines from start on (count is cut at LastLine); block marks below move up with
// the text, a block whose lines are all deleted is cleared.
void DeleteLines(int start, int count);
// Lines first … last − 1 change places so that line middle becomes line first (a rotation of
// slot references: no text is copied, the document does not grow). Block marks stay.
void RotateLines(int first, int middle, int last);
// Sets column col (1 … 140) of line n to ch through WorkLine; false when the store was refused.
bool SetChar(int col, int n, char ch);

// True when line n holds no text (cheap: no copy).
bool LineIsBlank(int n);
// Length of a line without its trailing blanks (a marker counts as text).
int TextLength(std::string_view line);

void ClearBlockMarks();
// True when a block is marked; otherwise shows "Es ist kein Block markiert!" and is false.
bool BlockMarked();
// The same test without the message.
bool BlockExists();

}  // namespace editor
