#include "editor/typing.hpp"

#include <sstream>

#include "editor_core_fixture.hpp"
#include "platform/clock.hpp"

namespace {

using editor::Doc;
using editor::Ed;
using Vec = std::vector<std::string>;

std::string Cols(int from, const std::string& text) { return std::string(static_cast<std::size_t>(from - 1), ' ') + text; }

Vec Words(const Vec& lines) {
  Vec words;
  for (std::string line : lines) {
    std::replace(line.begin(), line.end(), '|', ' ');
    std::istringstream in(line);
    for (std::string w; in >> w;) words.push_back(w);
  }
  return words;
}

class TypingTest : public editor_test::EditorCoreTest {
 protected:
  void Type(const std::string& text) {
    for (char c : text) editor::TypeChar(c);
  }
  void Cursor(int line, int col) {
    Ed().CurLine = line;
    Ed().CurCol = col;
  }
  void ExpectCursor(int line, int col) {
    EXPECT_EQ(Ed().CurLine, line);
    EXPECT_EQ(Ed().CurCol, col);
  }
};

const std::string Sentence =
    "Wir bitten Sie freundlich um eine kurze Nachricht, ob die Ware inzwischen angekommen ist "
    "und ob der Betrag schon an unsere Bank gegangen ist, denn wir warten noch immer.";

TEST_F(TypingTest, TypedSentenceWrapsAtTheRightMargin) {
  for (bool justify : {false, true}) {
    SCOPED_TRACE(justify ? "justified" : "ragged");
    ASSERT_TRUE(editor::InitLineStore());
    Ed().Justify = justify;
    Cursor(1, 10);
    Type(Sentence);
    const Vec lines = Document();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(Words(lines), Words({Sentence}));
    for (std::size_t i = 0; i < lines.size(); ++i) {
      SCOPED_TRACE(lines[i]);
      EXPECT_EQ(lines[i].find_first_not_of(' '), 9u);
      if (i + 1 < lines.size()) {
        if (justify) EXPECT_EQ(lines[i].size(), 70u);
        else EXPECT_LT(lines[i].size(), 70u);
      }
    }
    ExpectCursor(static_cast<int>(lines.size()), static_cast<int>(lines.back().size()) + 1);
  }
}

TEST_F(TypingTest, WrapNeedsTextLeftOfTheWordBeingTyped) {
  Cursor(1, 10);
  Type(std::string(75, 'x'));   // one word from the margin: the line grows past it
  EXPECT_EQ(Document(), (Vec{Cols(10, std::string(75, 'x'))}));
  ExpectCursor(1, 85);

  ASSERT_TRUE(editor::InitLineStore());
  Cursor(1, 10);
  Type(std::string(60, 'x') + " ab");   // the blank typed in the margin column wraps
  EXPECT_EQ(Document(), (Vec{Cols(10, std::string(60, 'x')), Cols(10, "ab")}));
  ExpectCursor(2, 12);

  ASSERT_TRUE(editor::InitLineStore());
  Cursor(1, 10);
  std::string letters;
  for (int i = 0; i < 40; ++i) letters += "a ";
  Type(letters);   // one-letter words wrap as well
  EXPECT_EQ(Document().size(), 2u);
  EXPECT_LT(Text(1).size(), 70u);
}

TEST_F(TypingTest, WrapInTheMiddleOfAParagraphCarriesTheRestAlong) {
  Load({Cols(10, std::string(50, 'a') + " " + std::string(9, 'b') + " cc|")});
  Cursor(1, 70);   // behind the b's, which end in column 69
  Type("XY");      // X lands in the margin column: the word wraps with the rest of the line
  EXPECT_EQ(Document(), (Vec{Cols(10, std::string(50, 'a')), Cols(10, "bbbbbbbbbXY cc|")}));
  ExpectCursor(2, 21);
}

TEST_F(TypingTest, ColumnOneHundredFortyIsNeverPassed) {
  struct Case {
    const char* what;
    std::string line;
    int col, right;
    bool overwrite;
    std::string result;   // empty: refused, the line unchanged
  };
  const Case cases[] = {
      {"insert pushes a character out", std::string(140, 'x'), 5, 70, false, ""},
      {"insert pushes the marker out", std::string(139, 'x') + "|", 5, 70, false, ""},
      {"typed into column 140 without a wrap", "aa", 140, 70, false, ""},
      {"overwrite in column 140", std::string(140, 'x'), 140, 70, true, ""},
      {"overwrite elsewhere", std::string(140, 'x'), 5, 70, true, "xxxxQ" + std::string(135, 'x')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(editor::InitLineStore());
    Load({c.line});
    Ed().RightMargin = c.right;
    Ed().OverwriteMode = c.overwrite;
    Cursor(1, c.col);
    editor::TypeChar('Q');
    EXPECT_EQ(Text(1), c.result.empty() ? c.line : c.result);
    ExpectCursor(1, c.result.empty() ? c.col : c.col + 1);
  }

  ASSERT_TRUE(editor::InitLineStore());
  Ed().RightMargin = 140;
  Load({Cols(10, std::string(120, 'a') + " bbbbbbbbb")});   // the b's end in column 139
  Cursor(1, 140);
  editor::TypeChar('Q');   // typed into column 140 and wrapped: taken
  EXPECT_EQ(Document(), (Vec{Cols(10, std::string(120, 'a')), Cols(10, "bbbbbbbbbQ")}));
  ExpectCursor(2, 20);
}

TEST_F(TypingTest, EnterSplitsTheLineAndEndsTheParagraph) {
  Load({Cols(10, "eins zwei drei|"), "vier|"});
  Cursor(1, 15);
  editor::NewLine();
  EXPECT_EQ(Document(), (Vec{Cols(10, "eins|"), Cols(10, "zwei drei|"), "vier|"}));
  ExpectCursor(2, 10);

  Ed().OverwriteMode = true;
  Cursor(3, 2);
  editor::NewLine();   // no split, the marker moves to the end
  EXPECT_EQ(Text(3), "vier|");
  ExpectCursor(4, 10);

  ASSERT_TRUE(editor::InitLineStore());
  Ed().OverwriteMode = false;
  Load({std::string(138, 'x') + "|"});
  Cursor(1, 1);
  editor::NewLine();   // the whole line moves down; it starts left of the margin to keep all
  EXPECT_EQ(Document(), (Vec{"|", Cols(2, std::string(138, 'x') + "|")}));

  // On the last line there is nothing to split off, but the paragraph still ends.
  editor::StoreLine(editor::MaxLines, "ende");
  Cursor(editor::MaxLines, 5);
  editor::NewLine();
  EXPECT_EQ(Text(editor::MaxLines), "ende|");
  ExpectCursor(editor::MaxLines, 10);
}

TEST_F(TypingTest, BackspaceAndDelAroundTheMarker) {
  Load({"abc|", "def"});
  Cursor(2, 1);
  editor::DeleteLeft();
  EXPECT_EQ(Document(), (Vec{"abc def|"}));
  ExpectCursor(1, 5);   // on the first character of the joined part

  ASSERT_TRUE(editor::InitLineStore());
  Load({"abc|", "def|"});
  Cursor(1, 4);
  editor::DeleteHere();   // on the marker: the paragraph end goes
  EXPECT_EQ(Document(), (Vec{"abc", "def|"}));
  Cursor(1, 4);
  editor::DeleteHere();   // behind the text: joins
  EXPECT_EQ(Document(), (Vec{"abcdef|"}));

  Cursor(1, 3);
  editor::DeleteLeft();
  EXPECT_EQ(Text(1), "acdef|");
  ExpectCursor(1, 2);
  Cursor(1, 20);
  editor::DeleteLeft();   // behind the text only the cursor moves
  EXPECT_EQ(Text(1), "acdef|");
  ExpectCursor(1, 19);
  Cursor(1, 1);
  editor::DeleteLeft();   // line 1, column 1: nothing
  EXPECT_EQ(Text(1), "acdef|");
}

TEST_F(TypingTest, JoinsThatWouldPassColumn140AreRefused) {
  const std::string first(100, 'a'), second(41, 'b');
  Load({first, second});
  Cursor(2, 1);
  editor::DeleteLeft();
  Cursor(1, 101);
  editor::DeleteHere();
  EXPECT_EQ(Document(), (Vec{first, second}));
  ExpectCursor(1, 101);

  Load({first, std::string(40, 'b')});
  editor::DeleteHere();
  EXPECT_EQ(Document(), (Vec{first + std::string(40, 'b')}));

  Load({"", "x"});   // a blank cursor line is deleted
  Cursor(1, 5);
  editor::JoinNext();
  EXPECT_EQ(Text(1), "x");

  // The paragraph end of the first line moves behind the joined text and needs a column too.
  const std::string ended = std::string(99, 'a') + "|";
  Load({ended, std::string(40, 'b')});
  Cursor(1, 101);
  editor::DeleteHere();
  Cursor(2, 1);
  editor::DeleteLeft();
  EXPECT_EQ(Document(), (Vec{ended, std::string(40, 'b')}));
}

TEST_F(TypingTest, ShortMemoryLosesNoText) {
  struct Case {
    const char* what;
    int line, col;
    void (*action)();
  };
  const Case cases[] = {
      {"backspace join", 2, 1, editor::DeleteLeft},
      {"del join", 1, 4, editor::DeleteHere},
      {"enter split", 1, 2, editor::NewLine},
      {"typing", 1, 2, [] { editor::TypeChar('x'); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(editor::InitLineStore());
    Load({"abc", "defgh|"});
    messages.clear();
    LeaveFree(editor::MemoryReserve - 20);
    for (int time = 1; time <= 2; ++time) {   // the user is told every time, not only the first
      Cursor(c.line, c.col);
      c.action();
      EXPECT_EQ(Document(), (Vec{"abc", "defgh|"}));
      ExpectCursor(c.line, c.col);
      EXPECT_EQ(messages, (std::vector<Vec>(static_cast<std::size_t>(time), Vec{"Textspeicher voll!"})));
    }
    platform::HeapSetBudget(platform::DefaultHeapBudget);
  }
}

TEST_F(TypingTest, DeletingWorksWhenMemoryIsShort) {
  Load({"eins zwei drei|", "vier"});
  LeaveFree(editor::MemoryReserve - 20);
  Cursor(1, 1);
  editor::DeleteHere();           // ins zwei drei
  Cursor(1, 5);
  editor::DeleteWordAtCursor();   // ins drei
  Cursor(1, 4);
  editor::DeleteLeft();           // in drei
  Cursor(1, 3);
  editor::DeleteToLineEnd();
  EXPECT_EQ(Document(), (Vec{"in", "vier"}));
  EXPECT_TRUE(messages.empty());
}

TEST_F(TypingTest, TypingAtAParagraphEndKeepsItBehindTheText) {
  struct Case {
    const char* what;
    bool overwrite;
    int col;   // the marker stands in column 15; End puts the cursor into column 16
    std::string typed, result;
    int cursorCol;
  };
  const Case cases[] = {
      {"insert behind the marker", false, 16, " vier fuenf", "eins zwei drei vier fuenf|", 26},
      {"overwrite behind the marker", true, 16, " vier fuenf", "eins zwei drei vier fuenf|", 26},
      {"overwrite onto the marker", true, 15, "s!", "eins zwei dreis!|", 17},
      {"a blank onto the marker", true, 15, " x", "eins zwei drei x|", 17},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(editor::InitLineStore());
    Ed().LeftMargin = 1;
    Ed().OverwriteMode = c.overwrite;
    Load({"eins zwei drei|"});
    Cursor(1, c.col);
    Type(c.typed);
    EXPECT_EQ(Document(), (Vec{c.result}));
    ExpectCursor(1, c.cursorCol);
  }
  ASSERT_TRUE(editor::InitLineStore());
  Load({"eins|"});
  Cursor(1, 6);
  Type("ab");
  editor::DeleteLeft();   // the cursor stands on the marker: the last letter goes, not the end
  EXPECT_EQ(Text(1), "einsa|");
  ExpectCursor(1, 6);
}

TEST_F(TypingTest, AWrapBehindAParagraphEndTakesTheEndAlong) {
  Ed().LeftMargin = 1;
  Ed().RightMargin = 20;
  Load({"aaaa bbbb cccc dddd|"});
  Cursor(1, 21);
  Type("e");   // lands in the margin column: the word wraps with the paragraph end
  EXPECT_EQ(Document(), (Vec{"aaaa bbbb cccc", "dddde|"}));
  ExpectCursor(2, 6);

  ASSERT_TRUE(editor::InitLineStore());
  Load({"aaaa bbbb cccc dddd|"});
  Cursor(1, 21);
  Type(" e");   // the blank lands in the margin column: nothing to carry but the end
  EXPECT_EQ(Document(), (Vec{"aaaa bbbb cccc dddd", "e|"}));
  ExpectCursor(2, 2);
}

TEST_F(TypingTest, AWordThatCannotWrapIsRefused) {
  const std::string line = Cols(10, std::string(50, 'a') + " " + std::string(9, 'b'));   // b's end in 69
  for (const int cursorLine : {1, editor::MaxLines}) {
    SCOPED_TRACE(cursorLine);
    ASSERT_TRUE(editor::InitLineStore());
    editor::StoreLine(cursorLine, line);
    editor::StoreLine(editor::MaxLines, line);   // the document is full: no line opens below
    Cursor(cursorLine, 70);
    editor::TypeChar('X');
    EXPECT_EQ(Text(cursorLine), line);
    EXPECT_EQ(Doc().LastLine, editor::MaxLines);
    ExpectCursor(cursorLine, 70);
  }
}

TEST_F(TypingTest, TabGoesToTheNextStopOrTheNextWordAbove) {
  struct Case {
    std::string above;
    int line, col, expected;
  };
  const Case cases[] = {
      {"", 1, 1, 10},      {"", 1, 10, 20},        {"", 1, 15, 20},
      {"", 2, 1, 10},      {"    wort", 2, 1, 5},  {"ab  cd", 2, 2, 5},
      {"", 1, 135, 140},   {"ab", 2, 1, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "'" << c.above << "' from " << c.col);
    ASSERT_TRUE(editor::InitLineStore());
    Load({c.above});
    Cursor(c.line, c.col);
    editor::TabRight();
    EXPECT_EQ(Ed().CurCol, c.expected);
  }
}

TEST_F(TypingTest, PageKeysMoveByTheScreenLessFiveLines) {
  Ed().TopLine = 3;
  Cursor(10, 30);
  editor::PageUp();   // near the top: to line 1 at the left margin
  ExpectCursor(1, 10);
  EXPECT_EQ(Ed().TopLine, 1);

  Ed().TopLine = 50;
  Cursor(55, 30);
  editor::PageUp();
  ExpectCursor(35, 30);
  EXPECT_EQ(Ed().TopLine, 30);
  editor::PageDown();
  EXPECT_EQ(Ed().CurLine, 55);
  EXPECT_EQ(Ed().TopLine, 50);
  Cursor(9980, 30);
  editor::PageDown();
  EXPECT_EQ(Ed().CurLine, 9980);
}

TEST_F(TypingTest, DateAndTimeAreInsertedAtTheCursor) {
  platform::FakeClock clock({2026, 3, 5, 7, 8, 9, 4});
  platform::SetClock(&clock);
  Load({"ab|"});
  Cursor(1, 2);
  editor::InsertDate();
  EXPECT_EQ(Text(1), "a05.03.26b|");
  ExpectCursor(1, 11);
  Cursor(1, 1);
  editor::InsertTime();
  EXPECT_EQ(Text(1), "07:08:09a05.03.26b|");

  Load({std::string(133, 'x')});
  Cursor(1, 1);
  editor::InsertDate();   // would push characters past column 140
  EXPECT_EQ(Text(1), std::string(133, 'x'));
  ExpectCursor(1, 1);
  platform::SetClock(nullptr);
}

TEST_F(TypingTest, LineEditsAtTheCursor) {
  Load({"hallo Welt und mehr|"});
  Cursor(1, 3);
  editor::CaseWord(true);
  EXPECT_EQ(Text(1), "HALLO Welt und mehr|");
  Cursor(1, 8);
  editor::CaseWord(false);
  EXPECT_EQ(Text(1), "HALLO welt und mehr|");
  Cursor(1, 6);
  editor::CaseWord(true);   // on a blank: nothing
  EXPECT_EQ(Text(1), "HALLO welt und mehr|");

  Cursor(1, 7);
  editor::DeleteWordAtCursor();
  EXPECT_EQ(Text(1), "HALLO und mehr|");
  Cursor(1, 10);
  editor::DeleteToLineEnd();   // the marker goes with the rest
  EXPECT_EQ(Text(1), "HALLO und");

  Ed().AsciiChar = 255;
  Cursor(1, 6);
  editor::TypeAsciiChar();
  EXPECT_EQ(Text(1), "HALLO  und");
  Ed().AsciiChar = 3;
  editor::TypeAsciiChar();
  EXPECT_EQ(Text(1), "HALLO \x03 und");
}

}  // namespace
