#include "editor/blocks.hpp"

#include <array>

#include "editor/format.hpp"
#include "editor/screen_view.hpp"
#include "editor_core_fixture.hpp"

namespace {

using editor::Doc;
using editor::Ed;
using editor::GetLine;
using editor::StoreLine;
using editor_test::Marked;
using Vec = std::vector<std::string>;

const Vec NoBlockMessage = {"Es ist kein Block markiert!"};

class BlocksTest : public editor_test::EditorCoreTest {
 protected:
  // Writes the marks without any check, so a test can also set up a reversed block such as (2, 2)
  // to (1, 1), which does not count as a block.
  static void Mark(int beginLine, int beginCol, int endLine, int endCol) {
    Doc().BlockBeginLine = beginLine;
    Doc().BlockBeginCol = beginCol;
    Doc().BlockEndLine = endLine;
    Doc().BlockEndCol = endCol;
  }
  static void Cursor(int line, int col) {
    Ed().CurLine = line;
    Ed().CurCol = col;
  }
  // Order: begin line, begin column, end line, end column; the expected arrays below rely on it.
  static std::array<int, 4> Marks() {
    return {Doc().BlockBeginLine, Doc().BlockBeginCol, Doc().BlockEndLine, Doc().BlockEndCol};
  }
};

// ---- marking ----

TEST_F(BlocksTest, MarkBeginAndEndMakeAColumnBlockAndExtendMakesWholeLines) {
  Cursor(2, 5);
  editor::MarkBlockBegin();
  Cursor(4, 20);
  editor::MarkBlockEnd();
  EXPECT_EQ(Marks(), (std::array<int, 4>{2, 5, 4, 20}));
  EXPECT_FALSE(editor::IsWholeLineBlock());
  editor::ExtendBlock();
  EXPECT_EQ(Marks(), (std::array<int, 4>{2, 1, 4, 140}));
  EXPECT_TRUE(editor::IsWholeLineBlock());
  editor::HideBlock();
  EXPECT_FALSE(editor::BlockExists());
}

TEST_F(BlocksTest, WordBoundsTreatEverythingButTheBlankAsWordCharacters) {
  struct Case {
    std::string line;
    int col, start, end;
  };
  // Start and end are columns counted from 1, both inclusive, and 0, 0 means that there is no
  // word. In "ab cd,ef gh" the blanks are in columns 3 and 9, so column 5 lies in a word from 4 to
  // 8.
  const Case cases[] = {
      {"ab cd,ef gh", 5, 4, 8},    // punctuation belongs to the word
      {"ab cd,ef gh", 4, 4, 8},    // on the first letter
      {"ab cd,ef gh", 11, 10, 11}, // last word of the line
      {"ab cd", 1, 1, 2},          // first column
      {"ab cd", 3, 0, 0},          // on a blank
      {"ab cd", 9, 0, 0},          // behind the text
      {"ab cd|", 5, 4, 6},         // the marker ends the last word
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line + " @" + std::to_string(c.col));
    const editor::WordSpan span = editor::WordBounds(Marked(c.line), c.col);
    EXPECT_EQ(span.start, c.start);
    EXPECT_EQ(span.end, c.end);
  }
}

TEST_F(BlocksTest, MarkWordMarksOneLineAndKeepsTheMarksOnABlank) {
  Load({"eins zwei drei|"});
  // Marks on lines that the text does not have: if they are still there after MarkWord, the blank
  // in column 5 really left them alone.
  Mark(7, 1, 8, 140);
  Cursor(1, 5);
  editor::MarkWord();
  EXPECT_EQ(Marks(), (std::array<int, 4>{7, 1, 8, 140}));
  Cursor(1, 13);
  editor::MarkWord();
  EXPECT_EQ(Marks(), (std::array<int, 4>{1, 11, 1, 15}));   // drei and its marker
}

TEST_F(BlocksTest, ParagraphBoundsRunFromTheLastEndOrEmptyLineToTheNextEnd) {
  Load({"a|", "b", "c", "d|", "", "e", "f", "", "g|"});
  struct Case {
    int line, first, last;
  };
  const Case cases[] = {
      {1, 1, 1},   // line 1 ending a paragraph is a paragraph of its own
      {2, 2, 4}, {3, 2, 4}, {4, 2, 4},
      {5, 0, 0},   // an empty line has no paragraph
      {6, 6, 7}, {7, 6, 7},   // ended by the empty line below
      {9, 9, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const editor::ParagraphRange p = editor::ParagraphBounds(c.line);
    EXPECT_EQ(p.first, c.first);
    // Without a paragraph first is 0, and last is then left unchecked.
    if (c.first != 0) {
      EXPECT_EQ(p.last, c.last);
    }
  }
}

TEST_F(BlocksTest, ParagraphWithoutEndRunsToTheLastLineAndStartsAtLineOne) {
  Load({"a", "b", "c"});
  const editor::ParagraphRange p = editor::ParagraphBounds(2);
  EXPECT_EQ(p.first, 1);
  EXPECT_EQ(p.last, 3);
  Cursor(2, 1);
  editor::MarkParagraph();
  EXPECT_EQ(Marks(), (std::array<int, 4>{1, 1, 3, 140}));
  Mark(2, 2, 1, 1);
  Cursor(5, 1);
  editor::MarkParagraph();
  EXPECT_FALSE(editor::BlockExists());
}

// ---- the commands that need a block ----

TEST_F(BlocksTest, EveryBlockCommandReportsAMissingBlockAndChangesNothing) {
  Load({"abc", "def"});
  // The block is marked and then hidden, so the commands have to notice that it is gone although
  // the text it covered is still there.
  Mark(1, 1, 2, 140);
  editor::HideBlock();
  const std::pair<const char*, void (*)()> commands[] = {
      {"delete", editor::DeleteBlock}, {"fill", editor::FillBlock},
      {"copy", editor::CopyBlock},     {"move", editor::MoveBlock},
      {"frame", editor::FrameBlock},
  };
  for (const auto& [name, command] : commands) {
    SCOPED_TRACE(name);
    // The list keeps growing over the whole test; clearing it proves that each command shows
    // exactly one message.
    messages.clear();
    command();
    EXPECT_EQ(messages, (std::vector<Vec>{NoBlockMessage}));
    EXPECT_EQ(Document(), (Vec{"abc", "def"}));
  }
}

TEST_F(BlocksTest, DeleteBlanksAColumnBlockAndRemovesWholeLines) {
  Load({"abcdefgh", "ijklmnop|", "qrstuvwx"});
  // Only the cells of columns 3 to 5 turn blank: "cde" and "klm" vanish, but "f" stays in column 6
  // and nothing moves left.
  Mark(1, 3, 2, 5);
  Cursor(3, 7);
  editor::DeleteBlock();
  EXPECT_EQ(Document(), (Vec{"ab   fgh", "ij   nop|", "qrstuvwx"}));
  EXPECT_FALSE(editor::BlockExists());
  EXPECT_EQ(Ed().CurLine, 3);
  EXPECT_EQ(Ed().CurCol, 7);

  Mark(1, 1, 2, 140);
  editor::DeleteBlock();
  EXPECT_EQ(Document(), (Vec{"qrstuvwx"}));
  EXPECT_FALSE(editor::BlockExists());
}

TEST_F(BlocksTest, FillPutsTheSpecialCharacterIntoEveryCellAndKeepsTheMarks) {
  Load({"abcdef", "gh"});
  Ed().AsciiChar = '*';
  Mark(1, 2, 2, 4);
  editor::FillBlock();
  EXPECT_EQ(Document(), (Vec{"a***ef", "g***"}));
  EXPECT_EQ(Marks(), (std::array<int, 4>{1, 2, 2, 4}));
}

// ---- column copy and move ----

TEST_F(BlocksTest, ColumnCopyOverwritesCellsAndInsertsNoLine) {
  Load({"....5678901234567890xyz", "....ABCDEFGHIJKLMNOPxyz", "zzzzzzzzzzzzzzzzzzzzzzzz", "q"});
  Mark(1, 5, 2, 20);
  Cursor(3, 1);
  editor::CopyBlock();
  EXPECT_EQ(Document(), (Vec{"....5678901234567890xyz", "....ABCDEFGHIJKLMNOPxyz",
                             "5678901234567890zzzzzzzz", "ABCDEFGHIJKLMNOP"}));
  EXPECT_EQ(Marks(), (std::array<int, 4>{3, 1, 4, 16}));
  EXPECT_EQ(Ed().CurLine, 3);
  EXPECT_EQ(Ed().CurCol, 1);
}

TEST_F(BlocksTest, ColumnCopyKeepsOnlyTheCellsUpToColumn140) {
  Load({"abcdefghijklmnopqrst"});
  Mark(1, 1, 1, 20);
  // The 20 cells would need columns 130 to 149. Only 130 to 140 exist, so 11 letters, a to k,
  // arrive and the end mark is cut to 140.
  Cursor(2, 130);
  editor::CopyBlock();
  EXPECT_EQ(Text(2), std::string(129, ' ') + "abcdefghijk");
  EXPECT_EQ(Marks(), (std::array<int, 4>{2, 130, 2, 140}));
}

TEST_F(BlocksTest, ColumnMoveLeavesCellsWhoseTargetIsOutsideTheDocument) {
  Load({"abcdefghij"});
  Mark(1, 1, 1, 10);
  Cursor(1, 135);   // only a … f fit into columns 135 … 140
  editor::MoveBlock();
  // The shift is 134 columns, so "f" goes from 6 to 140. The cells "ghij" would land behind column
  // 140 and therefore stay where they were instead of being lost.
  EXPECT_EQ(Text(1), "      ghij" + std::string(124, ' ') + "abcdef");
  StoreLine(9998, "12");
  StoreLine(9999, "34");
  Mark(9998, 1, 9999, 2);
  Cursor(9999, 5);  // line 9999's cells have no target line
  editor::MoveBlock();
  EXPECT_EQ(Text(9998), "");
  EXPECT_EQ(Text(9999), "34  12");
}

// One cell at a time, column by column in the order that suits the direction of the move, on a
// plain grid: the oracle for overlapping moves.
using Grid = std::vector<std::string>;
// A cell has to be read before another one is written over it. A block going left therefore starts
// with its left column, any other with its right one: from columns 4 … 7 to 5 … 8, 7 is copied to
// 8 before 6 overwrites 7. Within a column the line order matters only when the column stays the
// same; there a block going up starts at the top.
Grid SequentialMove(Grid g, int bl, int bc, int el, int ec, int cl, int cc, bool move) {
  auto cell = [&](int c, int l) -> char& { return g[static_cast<std::size_t>(l - 1)][static_cast<std::size_t>(c - 1)]; };
  auto visit = [&](int c, int l) {
    const int tl = cl + l - bl, tc = cc + c - bc;
    // Leaves before the source is blanked, so in a move a cell without a target keeps its
    // character.
    if (tc > 140 || tl > static_cast<int>(g.size())) return;
    const char ch = cell(c, l);
    // The source is blanked before the target is written; with no distance to travel both are the
    // same cell, and the other order would erase it.
    if (move) cell(c, l) = ' ';
    cell(tc, tl) = ch;
  };
  if (cc < bc) {
    for (int c = bc; c <= ec; ++c)
      for (int l = bl; l <= el; ++l) visit(c, l);
  } else {
    for (int c = ec; c >= bc; --c) {
      if (cl < bl) {
        for (int l = bl; l <= el; ++l) visit(c, l);
      } else {
        for (int l = el; l >= bl; --l) visit(c, l);
      }
    }
  }
  return g;
}

TEST_F(BlocksTest, OverlappingColumnCopiesAndMovesMatchTheCellOrderInEveryDirection) {
  const Grid start = {
      "abcdefghij", "klmnopqrst", "uvwxyzABCD", "EFGHIJKLMN", "OPQRSTUVWX", "YZ01234567", "89!?#$%&()",
  };
  // Block lines 3 … 5, columns 4 … 7; the cursor one or two cells away in each direction.
  for (bool move : {false, true}) {
    for (int dl = -2; dl <= 2; ++dl) {
      for (int dc = -2; dc <= 2; ++dc) {
        SCOPED_TRACE(std::string(move ? "move" : "copy") + " dl=" + std::to_string(dl) + " dc=" + std::to_string(dc));
        ASSERT_TRUE(editor::InitLineStore());
        Grid padded = start;
        // GetLine is compared with whole rows below, so the oracle's rows need the full 140
        // columns as well.
        for (auto& row : padded) row.resize(140, ' ');
        for (std::size_t i = 0; i < start.size(); ++i) StoreLine(static_cast<int>(i) + 1, start[i]);
        Mark(3, 4, 5, 7);
        Cursor(3 + dl, 4 + dc);
        if (move) editor::MoveBlock();
        else editor::CopyBlock();
        const Grid expected = SequentialMove(padded, 3, 4, 5, 7, 3 + dl, 4 + dc, move);
        for (int n = 1; n <= 7; ++n) EXPECT_EQ(GetLine(n), expected[static_cast<std::size_t>(n - 1)]) << "line " << n;
        EXPECT_EQ(Marks(), (std::array<int, 4>{3 + dl, 4 + dc, 5 + dl, 7 + dc}));
      }
    }
  }
}

TEST_F(BlocksTest, ColumnMoveCarriesAParagraphEndWithItsText) {
  Load({"a|"});
  // Column 2 holds the marker; it travels like any other cell, from column 2 to 6.
  Mark(1, 1, 1, 2);
  Cursor(1, 5);
  editor::MoveBlock();
  EXPECT_EQ(Text(1), "    a|");
}

// ---- whole-line copy and move ----

TEST_F(BlocksTest, WholeLineCopyInsertsInFrontOfTheCursorLine) {
  Load({"1", "2", "3", "4", "5"});
  Mark(1, 1, 2, 140);
  Cursor(4, 7);
  editor::CopyBlock();
  EXPECT_EQ(Document(), (Vec{"1", "2", "3", "1", "2", "4", "5"}));
  EXPECT_EQ(Marks(), (std::array<int, 4>{4, 1, 5, 140}));
  EXPECT_EQ(Ed().CurLine, 4);
  EXPECT_EQ(Ed().CurCol, 1);
  EXPECT_EQ(Ed().TopLine, editor::CentreTop(4));

  Cursor(1, 3);   // copy the copy above the block
  editor::CopyBlock();
  EXPECT_EQ(Document(), (Vec{"1", "2", "1", "2", "3", "1", "2", "4", "5"}));
  EXPECT_EQ(Marks(), (std::array<int, 4>{1, 1, 2, 140}));
}

TEST_F(BlocksTest, WholeLineMoveInBothDirections) {
  struct Case {
    int cursor;
    Vec result;
    int newCursor;
  };
  // Going down, the two lines vanish above the target, so the cursor ends two lines higher: 6 - 2
  // = 4 and 7 - 2 = 5. Going up, it stays on its line.
  const Case cases[] = {
      {6, {"1", "4", "5", "2", "3", "6"}, 4},   // down: in front of line 6
      {7, {"1", "4", "5", "6", "2", "3"}, 5},   // behind the last line
      {1, {"2", "3", "1", "4", "5", "6"}, 1},   // up to the top
      {4, {"1", "2", "3", "4", "5", "6"}, 2},   // directly below itself: nothing changes
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cursor);
    ASSERT_TRUE(editor::InitLineStore());
    Load({"1", "2", "3", "4", "5", "6"});
    Mark(2, 1, 3, 140);
    Cursor(c.cursor, 9);
    editor::MoveBlock();
    EXPECT_EQ(Document(), c.result);
    EXPECT_EQ(Ed().CurLine, c.newCursor);
    EXPECT_EQ(Marks(), (std::array<int, 4>{c.newCursor, 1, c.newCursor + 1, 140}));
  }
}

TEST_F(BlocksTest, WholeLineCopyIntoItselfIsRefusedAndAMoveEndsSilently) {
  Load({"1", "2", "3"});
  Mark(1, 1, 2, 140);
  Cursor(2, 4);
  editor::CopyBlock();
  EXPECT_EQ(messages, (std::vector<Vec>{{"Block kann nicht in sich selbst kopiert werden!"}}));
  messages.clear();
  editor::MoveBlock();
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(Document(), (Vec{"1", "2", "3"}));
  EXPECT_EQ(Marks(), (std::array<int, 4>{1, 1, 2, 140}));
  EXPECT_EQ(Ed().CurCol, 4);
}

// Lines 1 … last hold "L1" … "Llast" in a fresh store.
void FillNumbered(int last) {
  for (int n = 1; n <= last; ++n) StoreLine(n, "L" + std::to_string(n));
}

TEST_F(BlocksTest, WholeLineMoveNeedsNoRoomEvenInAFullDocument) {
  struct Case {
    const char* name;
    int lastText, cursor;
    std::vector<std::pair<int, std::string>> expected;   // line, text
    int lastLine;
  };
  const Case cases[] = {
      {"down in a full document", 9999, 9000, {{1, "L6"}, {8994, "L8999"}, {8995, "L1"}, {8999, "L5"}, {9000, "L9000"}}, 9999},
      {"up in a full document", 9999, 1, {{1, "L1"}, {5, "L5"}, {6, "L6"}}, 9999},
      {"behind the text to the end", 10, 9997, {{1, "L6"}, {5, "L10"}, {9992, "L1"}, {9996, "L5"}}, 9996},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(editor::InitLineStore());
    FillNumbered(c.lastText);
    Mark(1, 1, 5, 140);
    Cursor(c.cursor, 2);
    messages.clear();
    editor::MoveBlock();
    EXPECT_TRUE(messages.empty());
    for (const auto& [line, text] : c.expected) EXPECT_EQ(Text(line), text) << "line " << line;
    EXPECT_EQ(Doc().LastLine, c.lastLine);
  }
}

TEST_F(BlocksTest, MovingTheLastLinesUpLeavesNoBlankLinesAtTheEnd) {
  Load({"1", "2", "3", "4", "5", "6"});
  Mark(5, 1, 6, 140);
  Cursor(1, 1);
  editor::MoveBlock();
  EXPECT_EQ(Document(), (Vec{"5", "6", "1", "2", "3", "4"}));
  EXPECT_EQ(Doc().LastLine, 6);
  Mark(1, 1, 2, 140);
  Cursor(9, 1);   // below the text
  editor::MoveBlock();
  EXPECT_EQ(Text(7), "5");
  EXPECT_EQ(Text(8), "6");
  EXPECT_EQ(Doc().LastLine, 8);
}

TEST_F(BlocksTest, WholeLineCopyPastLine9999IsRefusedBeforeAnythingChanges) {
  struct Case {
    const char* name;
    int lastText, cursor;
  };
  // Both need one line too many or more: 9995 + 5 = 10000, and five lines from 9997 on would reach
  // 10001.
  const Case cases[] = {
      {"copy into a full document", 9995, 7},
      {"copy behind the text to the end", 10, 9997},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(editor::InitLineStore());
    FillNumbered(c.lastText);
    Mark(1, 1, 5, 140);
    Cursor(c.cursor, 2);
    messages.clear();
    editor::CopyBlock();
    EXPECT_EQ(messages, (std::vector<Vec>{{"Der Text hätte mehr als 9999 Zeilen!"}}));
    EXPECT_EQ(Doc().LastLine, c.lastText);
    for (int n : {1, 5, 6, c.lastText}) EXPECT_EQ(Text(n), "L" + std::to_string(n));
    EXPECT_EQ(Marks(), (std::array<int, 4>{1, 1, 5, 140}));
    EXPECT_EQ(Ed().CurLine, c.cursor);
  }
  // Exactly up to line 9999 still works.
  ASSERT_TRUE(editor::InitLineStore());
  FillNumbered(9994);
  Mark(1, 1, 5, 140);
  Cursor(9994, 1);
  messages.clear();
  editor::CopyBlock();
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(Text(9999), "L9994");
  EXPECT_EQ(Text(9998), "L5");
}

TEST_F(BlocksTest, ShortMemoryRefusesABlockCommandBeforeItLosesAnything) {
  struct Case {
    const char* name;
    std::array<int, 4> block;   // begin line, begin column, end line, end column
    int line, col;              // the cursor
    void (*command)();
  };
  const Case cases[] = {
      {"whole-line copy", {1, 1, 2, 140}, 3, 1, editor::CopyBlock},
      {"column move into blank lines", {1, 1, 2, 2}, 3, 3, editor::MoveBlock},
      {"column copy behind the text", {1, 1, 2, 4}, 1, 10, editor::CopyBlock},
      {"fill behind the text", {1, 5, 2, 8}, 1, 1, editor::FillBlock},
      {"centring the lines", {1, 1, 2, 140}, 1, 1, editor::CentreBlockLines},
  };
  const Vec text = {"abcd", "efgh|", "", "", "ijkl"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(editor::InitLineStore());
    Load(text);
    Mark(c.block[0], c.block[1], c.block[2], c.block[3]);
    Cursor(c.line, c.col);
    Ed().AsciiChar = 'x';
    messages.clear();
    // Comes after loading, because storing the text needs memory itself.
    LeaveFree(100);
    c.command();
    // The whole text is compared, so a command that ran out of memory halfway would show up as a
    // partly changed document.
    EXPECT_EQ(Document(), text);
    EXPECT_EQ(messages, (std::vector<Vec>{{"Textspeicher voll!"}}));
    // Without the full budget the next case could not load its text.
    platform::HeapSetBudget(platform::DefaultHeapBudget);
  }
}

}  // namespace
