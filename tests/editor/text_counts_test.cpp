// Counting words, characters, lines, paragraphs and printed pages of the document or a block.
#include "editor/text_counts.hpp"

#include "editor/blocks.hpp"
#include "editor/page_layout.hpp"
#include "editor_core_fixture.hpp"
#include "platform/keys.hpp"

namespace editor_test {
namespace {

class TextCountsTest : public EditorCoreTest {
 protected:
  void SetUp() override {
    EditorCoreTest::SetUp();
    editor::ResetPageLayout();
    // Two paragraphs with markers, a line without one before a blank line, and a last line: four
    // paragraphs, 13 words, 61 characters.
    Load({"         Ein  kurzer Absatz, der",   // spread blanks count once between words
          "         weitergeht.|",
          "",
          "         Gr\x81\xE1" "e aus K\x94ln|",
          "         eine Zeile ohne Marke",
          "",
          "         x"});
  }
};

TEST_F(TextCountsTest, CountsTheDocument) {
  const editor::TextCounts c = editor::CountText(1, editor::Doc().LastLine, 1, editor::MaxLineLen);
  EXPECT_EQ(c.words, 13);
  EXPECT_EQ(c.characters, 61);
  EXPECT_EQ(c.withBlanks, 61 + 4 + 2 + 3);   // one blank between neighbouring words of a paragraph
  EXPECT_EQ(c.lines, 7);
  EXPECT_EQ(c.paragraphs, 4);
  EXPECT_EQ(c.pages, 1);
}

TEST_F(TextCountsTest, CountsAColumnBlockAndPagesByThePrintedPageLength) {
  const editor::TextCounts c = editor::CountText(1, 4, 10, 12);   // "Ein", "wei", "Gr\x81"
  EXPECT_EQ(c.words, 3);
  EXPECT_EQ(c.characters, 9);
  EXPECT_EQ(c.lines, 4);
  EXPECT_EQ(c.paragraphs, 2);

  editor::StoreLine(200, "         Seite vier");
  editor::Layout().HeaderOn = true, editor::Layout().HeaderLines = 10;   // 56 lines a page
  EXPECT_EQ(editor::CountText(1, 200, 1, editor::MaxLineLen).pages, 4);
  EXPECT_EQ(editor::CountText(57, 112, 1, editor::MaxLineLen).pages, 1);
  editor::ClearDocument();
  const editor::TextCounts empty = editor::CountText(1, 1, 1, editor::MaxLineLen);
  EXPECT_EQ(empty.lines, 0);
  EXPECT_EQ(empty.pages, 0);
}

TEST_F(TextCountsTest, TheCommandShowsTheBlockWhenOneIsMarked) {
  editor::ShowCounts();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0][0], "Dokument");
  EXPECT_EQ(messages[0][2], "Wörter" + std::string(27, ' ') + "13");
  EXPECT_EQ(messages[0][6], "Absätze" + std::string(27, ' ') + "4");

  editor::Doc().BlockBeginLine = 4, editor::Doc().BlockEndLine = 5;
  editor::Doc().BlockBeginCol = 1, editor::Doc().BlockEndCol = editor::MaxLineLen;
  editor::ShowCounts();
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[1][0], "Markierter Block (Zeilen 4-5)");
  EXPECT_EQ(messages[1][2], "Wörter" + std::string(28, ' ') + "7");
}

}  // namespace
}  // namespace editor_test
