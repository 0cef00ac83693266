#include "editor/search.hpp"

#include "editor_core_fixture.hpp"

namespace {

using editor::Doc;
using editor::Ed;
using editor::ReplaceAnswer;
using editor::Search;
using editor::StoreLine;
using editor_test::Marked;
using Vec = std::vector<std::string>;

class SearchTest : public editor_test::EditorCoreTest {
 protected:
  void SetUp() override {
    EditorCoreTest::SetUp();
    editor::ResetSearchState();
  }

  // Runs the search of ^QF / ^L from the cursor; returns line and column afterwards.
  static std::pair<int, int> SearchFrom(int line, int col) {
    Ed().CurLine = line;
    Ed().CurCol = col;
    editor::RunSearch(Ed().CurCol, Ed().CurLine);
    return {Ed().CurLine, Ed().CurCol};
  }

  // Replaces with the given answers to the question, recording where it was asked.
  void Replace(const std::string& word, const std::string& by, const std::string& options,
               std::vector<ReplaceAnswer> answers = {}) {
    Search().ReplaceText = word;
    Search().ReplaceBy = by;
    Search().ReplaceOptions = options;
    std::size_t next = 0;
    editor::ReplaceAll([&](int line, int col) {
      asked.emplace_back(line, col);
      return next < answers.size() ? answers[next++] : ReplaceAnswer::Stop;
    });
  }

  std::vector<std::pair<int, int>> asked;
};

TEST_F(SearchTest, FindInLineLooksAtThe140ColumnView) {
  const std::string view = Marked("ab Haus haus|") + std::string(127, ' ');
  struct Case {
    std::string word;
    int from;
    bool ignoreCase;
    int col;
  };
  const Case cases[] = {
      {"haus", 1, false, 9},
      {"HAUS", 1, true, 4},
      {"haus", 10, true, 0},
      {"s\xFF ", 1, false, 12},   // the marker and the blanks behind the text take part
      {"  ", 139, false, 139},
      {"", 1, false, 0},           // an empty word is never found
      {std::string(141, ' '), 1, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    EXPECT_EQ(editor::FindInLine(view, c.word, c.from, c.ignoreCase), c.col);
  }
}

TEST_F(SearchTest, IgnoringCaseFoldsOnlyAsciiLetters) {
  const std::string ae = "\x84", bigAe = "\x8E";   // ä and Ä
  EXPECT_EQ(editor::FindInLine("K" + ae + "SE", "k" + ae + "se", 1, true), 1);
  EXPECT_EQ(editor::FindInLine("K" + bigAe + "SE", "k" + ae + "se", 1, true), 0);
}

TEST_F(SearchTest, OptionGStartsAtLineOneOnceAndFindAgainGoesOnBelow) {
  Load({"HAUS hier", "nichts", "ein Haus"});
  Search().FindText = "Haus";
  Search().FindOptions = editor::NormaliseOptions("gu");
  EXPECT_EQ(SearchFrom(3, 20), std::make_pair(1, 1));
  EXPECT_EQ(Search().FindOptions, "U");
  // ^L: from the line after the cursor line
  EXPECT_EQ(SearchFrom(2, 1), std::make_pair(3, 5));
}

TEST_F(SearchTest, AFailedSearchLeavesTheCursorBelowTheLastLineAndKeepsItsColumn) {
  Load({"Haus", "a", "b"});
  Search().FindText = "Haus";
  EXPECT_EQ(SearchFrom(2, 7), std::make_pair(4, 7));
  Search().FindText = "";
  EXPECT_EQ(SearchFrom(1, 7), std::make_pair(4, 7));
}

TEST_F(SearchTest, TheCursorLineIsSearchedFromItsFirstColumn) {
  Load({"Haus und Haus"});
  Search().FindText = "Haus";
  EXPECT_EQ(SearchFrom(1, 10), std::make_pair(1, 1));
}

TEST_F(SearchTest, ReplaceWithoutAskingNeverSearchesTheInsertedText) {
  struct Case {
    std::string line, word, by, options, result;
  };
  const Case cases[] = {
      {"abab", "ab", "x", "N", "xx"},
      {"a a", "a", "aa", "N", "aa aa"},
      {"Ab aB ab", "ab", "c", "NU", "c c c"},
      {"Ab aB ab", "ab", "c", "N", "Ab aB c"},
      {"weg|", "weg", "", "N", "|"},
      {"x y z|", " ", "", "N", "xyz|"},   // the blanks behind the text do not loop
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line + " / " + c.word + " -> " + c.by);
    ASSERT_TRUE(editor::InitLineStore());
    Load({c.line});
    Replace(c.word, c.by, c.options);
    EXPECT_EQ(Text(1), c.result);
    EXPECT_TRUE(asked.empty());
  }
}

TEST_F(SearchTest, ReplaceStartsAtTheCursorLineOrWithGAtLineOne) {
  Load({"ab", "ab", "ab"});
  Ed().CurLine = 2;
  Ed().CurCol = 7;
  Replace("ab", "X", "N");
  EXPECT_EQ(Document(), (Vec{"ab", "X", "X"}));
  Replace("ab", "Y", "NG");
  EXPECT_EQ(Document(), (Vec{"Y", "X", "X"}));
  EXPECT_EQ(Search().ReplaceOptions, "NG");   // G stays
  EXPECT_EQ(Ed().CurLine, 2);                  // with N the cursor never moves
  EXPECT_EQ(Ed().CurCol, 7);
}

TEST_F(SearchTest, AnsweringNoGoesOnBehindTheOccurrenceAndEscKeepsWhatWasDone) {
  Load({"ab ab", "ab"});
  Ed().CurLine = 1;
  Replace("ab", "xyz", "", {ReplaceAnswer::Skip, ReplaceAnswer::Replace, ReplaceAnswer::Stop});
  EXPECT_EQ(asked, (std::vector<std::pair<int, int>>{{1, 1}, {1, 4}, {2, 1}}));
  EXPECT_EQ(Document(), (Vec{"ab xyz", "ab"}));
}

TEST_F(SearchTest, AReplacementThatWouldPushTextPastColumn140IsLeftOut) {
  const std::string full = "ab " + std::string(136, 'x') + "|";
  Load({full, "ab"});
  Replace("ab", "abc", "N");
  EXPECT_EQ(Text(1), full);
  EXPECT_EQ(Text(2), "abc");
}

TEST_F(SearchTest, ShortMemoryEndsAReplaceAtTheFirstRefusedStore) {
  // Replacements that make lines shorter need no memory: the run goes through to the end.
  Load({"a1 a2", "a3", "a4"});
  LeaveFree(100);
  Replace("a", "", "NG");
  EXPECT_EQ(Document(), (Vec{"1 2", "3", "4"}));
  EXPECT_TRUE(messages.empty());

  // A longer replacement is refused: the user is told, and nothing more is asked or replaced.
  platform::HeapSetBudget(platform::DefaultHeapBudget);
  ASSERT_TRUE(editor::InitLineStore());
  Load({"a1 a2", "a3", "a4"});
  LeaveFree(100);
  Replace("a", "xx", "G", std::vector<ReplaceAnswer>(4, ReplaceAnswer::Replace));
  EXPECT_EQ(asked, (std::vector<std::pair<int, int>>{{1, 1}}));
  EXPECT_EQ(Document(), (Vec{"a1 a2", "a3", "a4"}));
  EXPECT_EQ(messages, (std::vector<Vec>{{"Textspeicher voll!"}}));
}

}  // namespace
