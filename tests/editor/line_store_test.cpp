/*
 * Checks the document's line store: what a stored line looks like when read back, how lines and
 * block marks move together, and what text costs against a limited heap budget. The tests change
 * the shared document, mostly through StoreLine, InsertLines and DeleteLines, and then read the
 * text, LastLine, the marks, TextSaved, the free heap or the messages. Lines are numbered from 1
 * to 9999 and hold up to 140 characters. A line of text costs its length plus two bytes and a
 * blank one nothing, and the memory figures below build on that.
 */
#include "editor_core_fixture.hpp"

namespace {

using editor::Doc;
using editor::GetLine;
using editor::StoreLine;
using editor_test::Marked;
using Vec = std::vector<std::string>;

class LineStoreTest : public editor_test::EditorCoreTest {
 protected:
  void MarkBlock(int begin, int end) {
    Doc().BlockBeginLine = begin;
    Doc().BlockEndLine = end;
    Doc().BlockBeginCol = 1;
    Doc().BlockEndCol = 140;
  }
};

TEST_F(LineStoreTest, StoreNormalisesTheText) {
  struct Case {
    std::string in, stored;
  };
  // A hard return belongs behind the last character. One found earlier turns into a blank and a
  // single marker is set at the end, so "ab|cd|" becomes "ab cd|". Blanks in front of the marker
  // are dropped.
  const Case cases[] = {
      {"abc   ", "abc"},
      {"ab|cd", "ab cd|"},
      {"ab|cd|  ", "ab cd|"},
      {"|", "|"},
      {"abc |  ", "abc|"},
      {std::string(150, 'x'), std::string(140, 'x')},
      {std::string(139, 'x') + "|", std::string(139, 'x') + "|"},
      // the marker turned blank sits inside a text filling all 140 columns: it is lost
      {std::string(70, 'x') + "|" + std::string(69, 'y'), std::string(70, 'x') + " " + std::string(69, 'y')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    StoreLine(3, Marked(c.in));
    EXPECT_EQ(Text(3), c.stored);
    EXPECT_EQ(GetLine(3).size(), 140u);
  }
}

TEST_F(LineStoreTest, BlankLinesCostNoMemoryAndTextCostsItsLengthPlusTwo) {
  const std::int64_t before = platform::HeapFree();
  StoreLine(1, "abc   ");
  EXPECT_EQ(platform::HeapFree(), before - 5);
  EXPECT_EQ(GetLine(1), "abc" + std::string(137, ' '));
  StoreLine(1, "   ");
  EXPECT_EQ(platform::HeapFree(), before);
  EXPECT_TRUE(editor::LineIsBlank(1));
}

TEST_F(LineStoreTest, TextLengthCountsUpToTheLastNonBlank) {
  const std::string blanks(20, ' ');
  struct Case {
    std::string line;
    int length;
  } cases[] = {
      {"", 0},
      {blanks, 0},                                   // blanks only, across whole words of eight
      {"a", 1},
      {"a" + blanks.substr(0, 7), 1},
      {"a" + blanks.substr(0, 8), 1},
      {"a" + blanks.substr(0, 16), 1},
      {blanks.substr(0, 8) + "a" + blanks.substr(0, 15), 9},
      {"a b" + blanks, 3},
      {"\xFF" + blanks.substr(0, 9), 1},             // the marker counts as text
      {std::string(140, 'x'), 140},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << '"' << c.line << '"');
    EXPECT_EQ(editor::TextLength(c.line), c.length);
  }
}

TEST_F(LineStoreTest, LineTextIsTheStoredTextWithoutPadding) {
  StoreLine(2, Marked("abc |  "));
  EXPECT_EQ(editor::LineText(2), Marked("abc|"));
  EXPECT_EQ(editor::LineText(1), "");
  EXPECT_EQ(editor::LineText(0), "");
  EXPECT_EQ(editor::LineText(10000), "");
}

TEST_F(LineStoreTest, LastLineFollowsStores) {
  StoreLine(10, "x");
  StoreLine(50, "y");
  EXPECT_EQ(Doc().LastLine, 50);
  EXPECT_EQ(GetLine(30), editor::BlankLine);
  StoreLine(50, "   ");
  EXPECT_EQ(Doc().LastLine, 49);
  StoreLine(1, " ");
  StoreLine(1, " ");
  EXPECT_EQ(Doc().LastLine, 49);

  ASSERT_TRUE(editor::InitLineStore());
  StoreLine(1, "  ");
  EXPECT_EQ(Doc().LastLine, 1);
}

TEST_F(LineStoreTest, LinesOutsideTheDocumentReadBlankAndAreNeverWritten) {
  StoreLine(10000, "x");
  StoreLine(0, "x");
  EXPECT_EQ(GetLine(10000), editor::BlankLine);
  EXPECT_EQ(GetLine(0), editor::BlankLine);
  EXPECT_EQ(Doc().LastLine, 1);
}

TEST_F(LineStoreTest, TextSavedClearsOnEveryChangeOfText) {
  Load({"a", "b", "c"});
  struct Case {
    const char* what;
    void (*change)();
    bool changes;
  };
  const Case cases[] = {
      {"store text", [] { StoreLine(2, "b"); }, true},
      {"blank a line of text", [] { StoreLine(2, " "); }, true},
      {"blank an empty line", [] { StoreLine(20, " "); }, false},
      {"delete a line", [] { editor::DeleteLines(1, 1); }, true},
      {"insert in front of text", [] { editor::InsertLines(1, 1); }, true},
      {"insert behind the text", [] { editor::InsertLines(5, 1); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Load({"a", "b", "c"});
    // Set after Load, because loading stores text and would clear the flag again. Loading anew
    // also undoes what the previous case did to the lines.
    Doc().TextSaved = true;
    c.change();
    EXPECT_EQ(Doc().TextSaved, !c.changes);
  }
}

TEST_F(LineStoreTest, InsertLinesMovesTextAndMarks) {
  Load({"1", "2", "3", "4", "5", "6", "7", "8"});
  MarkBlock(5, 8);
  // Inserting at the block's first line pushes the whole block down, so 5 to 8 becomes 6 to 9 and
  // the new blank line stays outside it.
  EXPECT_TRUE(editor::InsertLines(5, 1));
  EXPECT_EQ(Document(), (Vec{"1", "2", "3", "4", "", "5", "6", "7", "8"}));
  EXPECT_EQ(Doc().BlockBeginLine, 6);
  EXPECT_EQ(Doc().BlockEndLine, 9);

  EXPECT_TRUE(editor::InsertLines(7, 3));   // inside the block: its end follows the text
  EXPECT_EQ(Doc().LastLine, 12);
  EXPECT_EQ(Text(12), "8");
  EXPECT_EQ(Doc().BlockBeginLine, 6);
  EXPECT_EQ(Doc().BlockEndLine, 12);

  EXPECT_TRUE(editor::InsertLines(20, 5));   // behind the text nothing moves
  EXPECT_EQ(Doc().LastLine, 12);
  EXPECT_TRUE(editor::InsertLines(3, 0));
  EXPECT_EQ(Doc().LastLine, 12);
}

TEST_F(LineStoreTest, InsertLinesNeverPushesTextPastTheLastLineNumber) {
  struct Case {
    int textAt, at, count;
    bool accepted;
  };
  const Case cases[] = {
      {9999, 5, 1, false},   // the last line holds text
      {9998, 5, 1, true},
      {9998, 5, 2, false},
      {9000, 1, 999, true},
      {9000, 1, 1000, false},
      {9000, 9001, 5000, true},   // only blank lines beyond the text
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.textAt << " " << c.at << " " << c.count);
    ASSERT_TRUE(editor::InitLineStore());
    StoreLine(1, "first");
    StoreLine(c.textAt, "end");
    EXPECT_EQ(editor::InsertLines(c.at, c.count), c.accepted);
    const int expectedAt = c.accepted && c.at <= c.textAt ? c.textAt + c.count : c.textAt;
    EXPECT_EQ(Text(expectedAt), "end");
    EXPECT_EQ(Doc().LastLine, expectedAt);
    EXPECT_EQ(Text(1), c.at == 1 && c.accepted ? "" : "first");
  }
}

TEST_F(LineStoreTest, BlankLinesMayBePushedPastTheEnd) {
  StoreLine(9999, "x");        // LastLine 9999, holding text
  StoreLine(9999, " ");        // LastLine 9998, blank
  StoreLine(1, "a");
  // LastLine is 9998 here, and three more lines would make 10001. What falls off the end is blank,
  // so the insertion is accepted and LastLine stops at 9999.
  EXPECT_TRUE(editor::InsertLines(1, 3));
  EXPECT_EQ(Text(4), "a");
  EXPECT_EQ(Doc().LastLine, 9999);
}

TEST_F(LineStoreTest, DeleteLinesMovesTextAndMarks) {
  Load({"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"});
  MarkBlock(5, 8);
  editor::DeleteLines(3, 1);
  EXPECT_EQ(Doc().LastLine, 9);
  EXPECT_EQ(Text(3), "4");
  EXPECT_EQ(Doc().BlockBeginLine, 4);
  EXPECT_EQ(Doc().BlockEndLine, 7);

  editor::DeleteLines(8, 100);   // cut at the last line
  EXPECT_EQ(Document(), (Vec{"1", "2", "4", "5", "6", "7", "8"}));
  editor::DeleteLines(20, 1);
  EXPECT_EQ(Doc().LastLine, 7);

  struct Case {
    int begin, end, start, count, newBegin, newEnd;
    bool cleared;
  };
  const Case cases[] = {
      {5, 5, 5, 1, 0, 0, true},    // the single line of a one-line block
      {5, 8, 5, 1, 5, 7, false},   // its first line
      {5, 8, 8, 1, 5, 7, false},   // its last line
      {5, 8, 2, 2, 3, 6, false},   // two lines above it
      {5, 8, 4, 3, 4, 5, false},   // across its top
      {5, 8, 4, 6, 0, 0, true},    // all of it
      {5, 8, 9, 1, 5, 8, false},   // below it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.begin << "-" << c.end << " delete " << c.start << "+" << c.count);
    Load({"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"});
    MarkBlock(c.begin, c.end);
    editor::DeleteLines(c.start, c.count);
    EXPECT_EQ(editor::BlockExists(), !c.cleared);
    if (!c.cleared) {
      EXPECT_EQ(Doc().BlockBeginLine, c.newBegin);
      EXPECT_EQ(Doc().BlockEndLine, c.newEnd);
    }
  }
}

// Line shifts hand blocks around, never copy or drop them: the budget is the same afterwards.
TEST_F(LineStoreTest, InsertingAndDeletingLinesKeepsEveryBlockAccounted) {
  Load({"1", "2", "3", "4", "5", "6", "7", "8"});
  const std::int64_t before = platform::HeapFree();
  ASSERT_TRUE(editor::InsertLines(2, 3));
  ASSERT_TRUE(editor::InsertLines(9, 1));
  editor::DeleteLines(2, 3);
  editor::DeleteLines(6, 1);
  EXPECT_EQ(Document(), (Vec{"1", "2", "3", "4", "5", "6", "7", "8"}));
  EXPECT_EQ(platform::HeapFree(), before);
  editor::DeleteLines(1, 8);
  EXPECT_EQ(platform::HeapFree(), before + 8 * 3);
}

TEST_F(LineStoreTest, DeletingTheOnlyLineLeavesLineOne) {
  Load({"a"});
  editor::DeleteLines(1, 5);
  EXPECT_EQ(Doc().LastLine, 1);
  EXPECT_TRUE(editor::LineIsBlank(1));
}

TEST_F(LineStoreTest, SetCharChangesOneCell) {
  Load({"abc|"});
  // Column 6 lies behind the marker, which stood in column 4. The old marker turns blank, column 5
  // is blank as well, and the marker is set again behind the x.
  editor::SetChar(6, 1, 'x');
  EXPECT_EQ(Text(1), "abc  x|");
  editor::SetChar(141, 1, 'y');
  EXPECT_EQ(Text(1), "abc  x|");
}

TEST_F(LineStoreTest, ShortHeapRefusesWhatNeedsMoreMemoryAndSaysSoEveryTime) {
  Load({"old text", "abcdef"});
  LeaveFree(editor::MemoryReserve + 3);
  // "ab" costs four bytes with only three above the reserve, so the heap ends one byte short of
  // it. From then on a new line of text is refused, and each refusal adds its own message and
  // raises StoresRefused.
  EXPECT_TRUE(StoreLine(3, "ab"));         // leaves 9999 free
  EXPECT_FALSE(StoreLine(4, "cd"));        // would break the reserve
  EXPECT_FALSE(StoreLine(4, "ef"));
  LeaveFree(editor::MemoryReserve - 500);
  EXPECT_FALSE(StoreLine(1, "old text!"));   // a line that holds text keeps it
  EXPECT_EQ(Document(), (Vec{"old text", "abcdef", "ab", ""}));
  EXPECT_EQ(messages, (std::vector<Vec>(3, Vec{"Textspeicher voll!"})));
  EXPECT_EQ(Doc().StoresRefused, 3);

  // What needs no more memory than the line holds is always taken: deleting must work.
  EXPECT_TRUE(StoreLine(1, "old txt"));
  EXPECT_TRUE(StoreLine(2, "fedcba"));
  EXPECT_TRUE(StoreLine(3, ""));
  EXPECT_EQ(Document(), (Vec{"old txt", "fedcba", "", ""}));
  EXPECT_EQ(messages.size(), 3u);
}

TEST_F(LineStoreTest, RoomToGrowKeepsTheReserve) {
  LeaveFree(editor::MemoryReserve + 100);
  EXPECT_TRUE(editor::RoomToGrow(100));
  EXPECT_TRUE(editor::RoomToGrow(0));
  EXPECT_TRUE(messages.empty());
  // Exactly 100 bytes lie above the reserve, so 100 passes and 101 fails, with a message and a
  // counted refusal just as for a store.
  EXPECT_FALSE(editor::RoomToGrow(101));
  EXPECT_EQ(messages, (std::vector<Vec>{{"Textspeicher voll!"}}));
  EXPECT_EQ(Doc().StoresRefused, 1);
  Load({"abc|"});
  EXPECT_EQ(editor::LineBytes(1), 6);
  EXPECT_EQ(editor::LineBytes(2), 0);
}

TEST_F(LineStoreTest, ClearDocumentEmptiesTheStoreAndResetsTheCursor) {
  Load({"a", "b"});
  MarkBlock(1, 2);
  editor::Ed().CurLine = 2;
  editor::Ed().CurCol = 30;
  editor::Ed().TopLine = 2;
  const std::int64_t freeBefore = platform::HeapFree();
  editor::ClearDocument();
  EXPECT_EQ(platform::HeapFree(), freeBefore + 6);
  EXPECT_EQ(Doc().LastLine, 1);
  EXPECT_TRUE(editor::LineIsBlank(1));
  EXPECT_EQ(editor::Ed().CurLine, 1);
  EXPECT_EQ(editor::Ed().CurCol, 10);
  EXPECT_EQ(editor::Ed().TopLine, 1);
  // BlockMarked reports a missing block itself, so the message expected below comes from this call
  // and not from clearing the document.
  EXPECT_FALSE(editor::BlockMarked());
  EXPECT_EQ(messages, (std::vector<Vec>{{"Es ist kein Block markiert!"}}));
}

TEST_F(LineStoreTest, InitTakesTheSlotTableFromTheBudget) {
  platform::HeapSetBudget(editor::LineSlotTableBytes - 1);
  EXPECT_FALSE(editor::InitLineStore());
  // The slot table is charged to the budget as a whole. One byte too few makes the initialisation
  // fail, and with 100 bytes more than the table exactly those 100 stay free.
  platform::HeapSetBudget(editor::LineSlotTableBytes + 100);
  ASSERT_TRUE(editor::InitLineStore());
  EXPECT_EQ(platform::HeapFree(), 100);
}

}  // namespace
