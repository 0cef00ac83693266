/*
 * Checks the editor's line and paragraph formatting at two levels. The line functions take a text
 * and return a new one, while the block and paragraph commands rewrite lines of the shared
 * document between the margins held in Ed(). A test loads text, sets margins, marks or a heap
 * budget, runs a command and compares the document and the collected messages. In expected texts
 * '|' stands for the hard return, and columns count from 1. Where a test sets no margins, 10 and
 * 70 apply. The second fixture sends messages to the real dialogs and reads the screen instead.
 */
#include "editor/format.hpp"

#include <random>
#include <sstream>

#include "editor/screen_view.hpp"
#include "editor_core_fixture.hpp"
#include "support/test_support.hpp"
#include "ui/windows.hpp"

namespace {

using editor::Doc;
using editor::Ed;
using editor::GetLine;
using editor_test::Marked;
using Vec = std::vector<std::string>;

// The column is 1-based, so Cols(10, "aa") puts nine blanks before the text. from must be at least
// 1, since 0 would turn into a huge unsigned count.
std::string Cols(int from, const std::string& text) { return std::string(static_cast<std::size_t>(from - 1), ' ') + text; }

std::string Shown(std::string line) {
  line.resize(static_cast<std::size_t>(editor::TextLength(line)));
  std::replace(line.begin(), line.end(), editor::HardReturn, '|');
  return line;
}

// Reduces lines to their sequence of words, so texts can be compared whatever their breaks and
// gaps. The marker becomes a blank first: "vier|" gives the same word as "vier", and a lone "|"
// gives none.
std::vector<std::string> Words(const std::vector<std::string>& lines) {
  std::vector<std::string> words;
  for (std::string line : lines) {
    std::replace(line.begin(), line.end(), '|', ' ');
    std::istringstream in(line);
    for (std::string w; in >> w;) words.push_back(w);
  }
  return words;
}

class FormatTest : public editor_test::EditorCoreTest {
 protected:
  void Margins(int left, int right) {
    Ed().LeftMargin = left;
    Ed().RightMargin = right;
  }
  void MarkLines(int begin, int end) {
    Doc().BlockBeginLine = begin;
    Doc().BlockEndLine = end;
    Doc().BlockBeginCol = 1;
    Doc().BlockEndCol = 140;
  }
  // ^KF over lines begin … end.
  bool FormatLines(int begin, int end) {
    MarkLines(begin, end);
    editor::FormatMarkedBlock();
    // Success is read from the absence of messages, and nothing here clears them, so a test that
    // has provoked a message must empty the list before the next call.
    return messages.empty();
  }
};

TEST_F(FormatTest, LineCompressPutsWordsOneBlankApartFromTheStartColumn) {
  struct Case {
    std::string in;
    int start;
    std::string out;
    // Counts words longer than one character: "aa b cc|" gives 2 because b is left out, and "aa |"
    // gives 1 because a marker standing alone does not count.
    int words;
  };
  const Case cases[] = {
      {"  aa   b  cc|", 1, "aa b cc|", 2},
      {"aa bb", 10, Cols(10, "aa bb"), 2},
      {"a b c d", 1, "a b c d", 0},
      {"", 5, "", 0},
      {"   ", 1, "", 0},
      {"aa |", 1, "aa |", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    int words = -1;
    const editor::TextLine out = editor::LineCompress(Marked(c.in), c.start, &words);
    EXPECT_EQ(Shown(out), c.out);
    EXPECT_EQ(out.size(), 140u);
    EXPECT_EQ(words, c.words);
  }
}

// The text is compressed first, then the missing columns are shared among the gaps, with the
// remainder on the right. "aa bb cc dd" is 11 wide and has to fill 21, so its three gaps get 3, 3
// and 4 more blanks and end up 4, 4 and 5 wide.
TEST_F(FormatTest, LineJustifySpreadsGapsFromTheRight) {
  struct Case {
    std::string in;
    int left, right;
    std::string out;
  };
  const Case cases[] = {
      {"aa bb cc dd", 1, 21, "aa    bb    cc     dd"},
      {" aa  bb ", 10, 20, Cols(10, "aa       bb")},
      {"a b c d", 1, 21, "a b c d"},                // only one-letter words
      {"aa bb cc|", 1, 21, "aa bb cc|"},            // a paragraph's last line
      {"aaaa bbbb cccc", 1, 10, "aaaa bbbb cccc"},  // does not fit: compressed only
      {"aa bb", 1, 5, "aa bb"},                     // fills the margins already
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(Shown(editor::LineJustify(Marked(c.in), c.left, c.right)), c.out);
  }
}

// The free columns are halved and an odd one goes to the left. Margins 10 and 70 enclose 61
// columns, so a text of 20 leaves 41 free: 21 go to the left and the text starts in column 31.
TEST_F(FormatTest, LineCentreUsesTheMargins) {
  struct Case {
    int left, right;
    std::string in, out;
  };
  const std::string twenty = "abcdefghij klmnopqrs";
  const Case cases[] = {
      {10, 70, "  " + twenty, Cols(31, twenty)},
      {1, 10, "abc", Cols(5, "abc")},         // 7 free columns: 4 left, 3 right
      {1, 10, "abc|", Cols(4, "abc|")},       // the marker is part of the text
      {10, 70, "", ""},
      {10, 20, std::string(30, 'x'), Cols(10, std::string(30, 'x'))},   // wider than the margins
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    Margins(c.left, c.right);
    EXPECT_EQ(Shown(editor::LineCentre(Marked(c.in))), c.out);
  }
}

TEST_F(FormatTest, LongestWordCountsRunsOfNonBlanks) {
  EXPECT_EQ(editor::LongestWord("ab abcd  abc   "), 4);
  EXPECT_EQ(editor::LongestWord(Marked("ab abc|")), 4);
  EXPECT_EQ(editor::LongestWord(editor::BlankLine), 0);
}

TEST_F(FormatTest, ParagraphOfShortLinesBecomesOneLine) {
  Load({"eins zwei", "drei", "vier|", "danach|"});
  // The cursor stands in the middle of the paragraph, so the command has to find its first line
  // above and its end at the marker below. The joined line is not stretched, because it is the
  // paragraph's last.
  Ed().CurLine = 2;
  editor::FormatParagraph();
  EXPECT_EQ(Document(), (Vec{Cols(10, "eins zwei drei vier|"), "danach|"}));
  EXPECT_FALSE(editor::BlockExists());
}

TEST_F(FormatTest, BlockOfTwoParagraphsBecomesOneJustifiedParagraph) {
  const std::string words = "Der Text steht hier in kurzen Worten und geht weiter";   // 52 characters
  Load({words, words + "|", words + "|"});
  ASSERT_TRUE(FormatLines(1, 3));
  // Three texts of 52 characters joined by blanks make 158, which takes three lines of 61 columns.
  // The marker inside the block disappears and one remains at the very end.
  const Vec lines = Document();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(Words(lines), Words({words, words, words}));
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
    EXPECT_EQ(lines[i].size(), 70u) << lines[i];   // justified to the right margin
    EXPECT_EQ(lines[i].find('|'), std::string::npos);
  }
  EXPECT_EQ(lines.back().back(), '|');
  EXPECT_EQ(Doc().BlockBeginLine, 1);
  EXPECT_EQ(Doc().BlockEndLine, 3);
  EXPECT_EQ(Doc().BlockBeginCol, 10);
  EXPECT_EQ(Doc().BlockEndCol, 70);
}

TEST_F(FormatTest, AWordOfTheFullWidthGetsALineOfItsOwn) {
  const std::string xs(60, 'x');
  Load({"aa bb " + xs + " cc dd ee ff gg hh|"});
  ASSERT_TRUE(FormatLines(1, 1));
  // The word of 60 can share its line with nothing, since a blank and one more letter would need
  // 62 of the 61 columns. The line before it is justified, and 61 columns less four letters leave
  // a gap of 57.
  EXPECT_EQ(Document(), (Vec{Cols(10, "aa") + std::string(57, ' ') + "bb", Cols(10, xs),
                             Cols(10, "cc dd ee ff gg hh|")}));
}

TEST_F(FormatTest, TheMarkerNeverMakesALineOfItsOwn) {
  struct Case {
    std::string text;
    Vec out;
  };
  const std::string head(30, 'a');   // columns 10 … 39
  const Case cases[] = {
      // last word in columns 41 … 69: the marker lands in column 70
      {head + " " + std::string(29, 'b') + "|", {Cols(10, head + " " + std::string(29, 'b') + "|")}},
      {head + " " + std::string(28, 'b') + "|", {Cols(10, head + " " + std::string(28, 'b') + "|")}},
      // a word ending in column 70 goes to the next line
      {head + " " + std::string(30, 'b') + "|", {Cols(10, head), Cols(10, std::string(30, 'b') + "|")}},
      // a last word of the full width: accepted, its marker in column 70
      {"aa " + std::string(60, 'w') + "|", {Cols(10, "aa"), Cols(10, std::string(60, 'w') + "|")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ASSERT_TRUE(editor::InitLineStore());
    Load({c.text});
    EXPECT_TRUE(FormatLines(1, 1));
    EXPECT_EQ(Document(), c.out);
  }
}

TEST_F(FormatTest, NoOutputLineBeginsWithABlankOrAMarker) {
  Load({"aa bb", "", "|", "   ", "cc|", "", "dd ee|"});
  ASSERT_TRUE(FormatLines(1, 7));
  EXPECT_EQ(Document(), (Vec{Cols(10, "aa bb cc dd ee|")}));
}

TEST_F(FormatTest, FailuresComeInOrderAndChangeNothing) {
  struct Case {
    const char* what;
    int left, right;
    Vec text;
    bool marked;
    Vec message;
  };
  // The longest word accepted has right - left characters, one less than the width, so that a last
  // word still has a column for its marker. With 10 and 70 that is 60, and 61 is refused.
  const Case cases[] = {
      {"a word one longer than the margins", 10, 70, {"aa " + std::string(61, 'w')}, true,
       {"Blockformatierung nicht möglich!", "In einer Zeile ist ein Wort größer als die Textbegrenzung!"}},
      {"no block", 10, 70, {"aa bb"}, false, {"Es ist kein Block markiert!"}},
      {"margins 19 apart", 30, 49, {"aa bb"}, true, {"Block ist zu schmal"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    messages.clear();
    ASSERT_TRUE(editor::InitLineStore());
    Margins(c.left, c.right);
    Load(c.text);
    if (c.marked) MarkLines(1, static_cast<int>(c.text.size()));
    editor::FormatMarkedBlock();
    EXPECT_EQ(messages, std::vector<Vec>{c.message});
    EXPECT_EQ(Document(), c.text);
  }
  messages.clear();
  Margins(30, 50);
  Load({"aa bb"});
  EXPECT_TRUE(FormatLines(1, 1));
  EXPECT_EQ(Text(1), Cols(30, "aa bb|"));
}

TEST_F(FormatTest, ShortHeapLimitsTheBlock) {
  Load({"aa", "bb", "cc", "dd", "ee", "ff"});
  // Measured after loading, so the text's own bytes count as used. The budget set next then leaves
  // exactly FormatHeapKeep free, which pays for no buffer at all.
  const std::int64_t used = platform::HeapBudget() - platform::HeapFree();
  platform::HeapSetBudget(used + editor::FormatHeapKeep);
  EXPECT_FALSE(FormatLines(1, 6));
  EXPECT_EQ(messages, (std::vector<Vec>{{"Keine Blockformatierung möglich!"}}));

  messages.clear();
  platform::HeapSetBudget(used + editor::FormatHeapKeep + 10 * editor::FormatBufferBytes);   // ten buffers
  EXPECT_FALSE(FormatLines(1, 6));
  EXPECT_EQ(messages, (std::vector<Vec>{{" ", "Der von Ihnen gewählte Block zur Formatierung ist zu groß !",
                                         "Der Block darf z.Z. nicht länger als   4 sein!"}}));
  EXPECT_EQ(Document(), (Vec{"aa", "bb", "cc", "dd", "ee", "ff"}));
  messages.clear();
  EXPECT_TRUE(FormatLines(1, 5));
}

TEST_F(FormatTest, TextNeedingMoreLinesThanBuffersIsRefusedWhole) {
  // Narrow margins and full lines: two input lines pass the estimate but need 15 output lines.
  std::string full;
  while (full.size() + 5 <= 140) full += "wort ";
  // Each line holds 28 words of four letters. The 21 columns take four words with their blanks, 19
  // in all, while a fifth would need 24, so the 56 words fill 14 lines.
  Load({full, full});
  Margins(10, 30);
  const std::int64_t used = platform::HeapBudget() - platform::HeapFree();
  platform::HeapSetBudget(used + editor::FormatHeapKeep + 10 * editor::FormatBufferBytes);
  EXPECT_FALSE(FormatLines(1, 2));
  EXPECT_EQ(messages.size(), 1u);
  EXPECT_EQ(Document(), (Vec{Shown(full), Shown(full)}));

  messages.clear();
  platform::HeapSetBudget(platform::DefaultHeapBudget);
  EXPECT_TRUE(FormatLines(1, 2));
  EXPECT_EQ(Doc().LastLine, 14);
}

TEST_F(FormatTest, ReflowNeverPushesTextPastTheLastLine) {
  // This is 64 characters long. Two copies and a blank make 129, more than the 122 that two lines
  // hold, and a third line would have number 10000.
  const std::string words = "eins zwei drei vier fuenf sechs sieben acht neun zehn elf zwoelf";
  editor::StoreLine(9998, words);
  editor::StoreLine(9999, words + "|");   // re-flowed they need three lines
  EXPECT_FALSE(FormatLines(9998, 9999));
  EXPECT_EQ(messages, (std::vector<Vec>{{"Der Text hätte mehr als 9999 Zeilen!"}}));
  EXPECT_EQ(Text(9998), words);
  EXPECT_EQ(Text(9999), words + "|");
}

TEST_F(FormatTest, ReflowKeepsEveryWordAndTheLineRules) {
  std::mt19937 random(7);
  for (int round = 0; round < 150; ++round) {
    ASSERT_TRUE(editor::InitLineStore());
    const int left = 1 + static_cast<int>(random() % 30);
    // The margins are at least 20 apart and the words generated below at most right - left long,
    // so neither refusal can occur and each round has to succeed.
    const int right = left + 20 + static_cast<int>(random() % 60);
    Margins(left, right);
    Vec text;
    const int lines = 1 + static_cast<int>(random() % 8);
    for (int i = 0; i < lines; ++i) {
      std::string line(random() % 20, ' ');
      while (line.size() < 120 && random() % 12 != 0) {
        line += std::string(1 + random() % (right - left), static_cast<char>('a' + random() % 26));
        line += std::string(1 + random() % 3, ' ');
      }
      if (random() % 4 == 0) line += '|';
      text.push_back(line);
    }
    Load(text);
    // Read back from the store rather than taken from text, because a generated line can be longer
    // than 140 characters and is cut when stored.
    const Vec before = Document();
    SCOPED_TRACE(testing::Message() << "round " << round << " margins " << left << "/" << right);
    ASSERT_TRUE(FormatLines(1, lines));
    const Vec out = Document();
    EXPECT_EQ(Words(out), Words(before));
    for (std::size_t i = 0; i < out.size(); ++i) {
      SCOPED_TRACE(out[i]);
      const bool last = i + 1 == out.size();
      EXPECT_LE(static_cast<int>(out[i].size()), right);
      // The marker ends the last line and appears nowhere else. For an empty line size() - 1
      // equals npos and this check would pass, so emptiness is tested separately below.
      EXPECT_EQ(out[i].find('|'), last ? out[i].size() - 1 : std::string::npos);
      if (!Words({out[i]}).empty()) {
        EXPECT_EQ(static_cast<int>(out[i].find_first_not_of(' ')), left - 1);
      }
      EXPECT_FALSE(out[i].empty());
    }
  }
}

TEST_F(FormatTest, LineCommandsNeverCutText) {
  Load({std::string(135, 'x')});
  Ed().CurLine = 1;
  editor::CompressCursorLine();   // from column 10 the word would pass column 140
  editor::CentreCursorLine();
  EXPECT_EQ(Text(1), std::string(135, 'x'));

  Load({"   aa   bb|"});
  editor::CompressCursorLine();
  EXPECT_EQ(Text(1), Cols(10, "aa bb|"));
  Load({"aa bb"});
  editor::JustifyCursorLine();
  EXPECT_EQ(Text(1), Cols(10, "aa") + std::string(57, ' ') + "bb");
}

TEST_F(FormatTest, BlockLineCommandsWorkOnWholeLinesOnlyWithABlock) {
  Load({"  aa   bb", "   cc", "  dd   ee"});
  editor::CompressBlockLines();   // no block: nothing
  EXPECT_EQ(Text(1), "  aa   bb");
  Doc().BlockBeginLine = 1;
  Doc().BlockEndLine = 2;
  Doc().BlockBeginCol = 5;
  Doc().BlockEndCol = 6;
  editor::CompressBlockLines();
  EXPECT_EQ(Document(), (Vec{Cols(10, "aa bb"), Cols(10, "cc"), "  dd   ee"}));
  editor::CentreBlockLines();
  // "aa bb" leaves 56 of 61 columns free and starts 28 behind column 10. "cc" leaves 59, of which
  // 30 go to the left, so it starts in column 40.
  EXPECT_EQ(Document(), (Vec{Cols(38, "aa bb"), Cols(40, "cc"), "  dd   ee"}));
  EXPECT_TRUE(messages.empty());
}

TEST_F(FormatTest, FormatParagraphDropsABlockMarkedElsewhereAndIgnoresEmptyLines) {
  Load({"aa", "bb|", "", "cc|"});
  MarkLines(4, 4);
  Ed().CurLine = 3;
  editor::FormatParagraph();   // empty line: nothing at all
  EXPECT_TRUE(editor::BlockExists());
  Ed().CurLine = 1;
  editor::FormatParagraph();
  EXPECT_FALSE(editor::BlockExists());
  EXPECT_EQ(Document(), (Vec{Cols(10, "aa bb|"), "", "cc|"}));
}

}  // namespace

namespace {

// The messages reach the user in the program's message box.
class FormatMessageTest : public support::HeadlessTest {
 protected:
  FormatMessageTest() {
    ui::BuildDialogs();
    editor::InitLineStore();
    editor::ResetEditorState();
    editor::ResetMessageHooks();
  }
  ~FormatMessageTest() override {
    editor::InitLineStore();
    ui::DropDialogs();
  }
};

TEST_F(FormatMessageTest, RefusalIsShownInTheMessageBox) {
  editor::StoreLine(1, "aa " + std::string(61, 'w'));
  editor::Doc().BlockBeginLine = editor::Doc().BlockEndLine = 1;
  editor::Doc().BlockBeginCol = 1;
  editor::Doc().BlockEndCol = 140;
  std::string shown;
  // Queued before the command, because the message box waits for a key while FormatMarkedBlock is
  // still running. The call dumps the screen with the box open, then Enter closes it.
  Keys({platform::Call([&] { shown = support::ScreenDump(); }), platform::Key(platform::KeyEnter)});
  editor::FormatMarkedBlock();
  EXPECT_NE(shown.find("Blockformatierung nicht möglich!"), std::string::npos) << shown;
  EXPECT_NE(shown.find("In einer Zeile ist ein Wort größer als die Textbegrenzung!"), std::string::npos) << shown;
  EXPECT_EQ(support::ScreenDump().find("Blockformatierung"), std::string::npos);   // closed again
}

TEST_F(FormatMessageTest, LongBlockShowsTheWaitBoxAndThenTheNewText) {
  std::string joined;
  for (int n = 1; n <= 20; ++n) {
    const std::string word(1, static_cast<char>('a' + n - 1));
    editor::StoreLine(n, word);
    joined += " " + word;
  }
  editor::Doc().BlockBeginLine = 1;
  editor::Doc().BlockEndLine = 20;
  editor::Doc().BlockBeginCol = 1;
  editor::Doc().BlockEndCol = 140;
  editor::RedrawText();   // the old lines fill the text window, the wait box opens over them
  bool waited = false;
  editor::MessageHooks().WaitOpen = [&](std::string_view text) {
    // Notes the text and passes it on, so that the real wait box still opens and has to be gone
    // from the screen afterwards.
    waited = text == "Bitte warten";
    ui::WaitBoxOpen(text);
  };
  editor::FormatMarkedBlock();
  EXPECT_TRUE(waited);
  EXPECT_EQ(support::TrimRight(support::RowText(3)), std::string(8, ' ') + joined + "«");
  for (int row = 4; row <= 24; ++row) EXPECT_EQ(support::TrimRight(support::RowText(row)), "") << row;
}

}  // namespace
