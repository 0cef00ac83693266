// Linux text on the byte level: which form a file is, UTF-8 decoding, cutting a paragraph at the
// margins and joining it again, and the whole-file conversions of the command line.
#include "files/utf8_text.hpp"

#include <gtest/gtest.h>

#include "editor/line_store.hpp"

namespace files_test {
namespace {

using editor::TextForm;
using files::FormGuess;

TEST(RecogniseFormTest, TellsDosFormFromLinuxText) {
  struct Case {
    std::string bytes;
    TextForm form;
    std::string lineEnd;
  };
  const std::string longLine(300, 'x');
  const Case cases[] = {
      {"Absatz\xFF\r\nZeile\r\n", TextForm::Dos, "\n"},          // the program's own form
      {"Zeile eins\r\nZeile zwei\r\n", TextForm::Dos, "\n"},     // plain CR LF text in code page 437
      {"Gr\x81\xE1" "e\r\n", TextForm::Dos, "\n"},               // code page 437 umlauts are no UTF-8
      {"eins\nzwei\n", TextForm::Linux, "\n"},
      {"Gr\xC3\xBC\xC3\x9F" "e\r\nzwei\r\n", TextForm::Linux, "\r\n"},   // UTF-8 letters with CR LF
      {"eins\r\nzwei\ndrei\nvier\n", TextForm::Linux, "\n"},     // mixed: LF lines are the most
      {"Gr\xC3\xBC\xC3\x9F" "e", TextForm::Linux, "\n"},         // one UTF-8 line without an end
      {longLine, TextForm::Linux, "\n"},                          // one line too long for a document line
      {"kurz", TextForm::Dos, "\n"},
      {"", TextForm::Dos, "\n"},
      {"Marke\xFF\r\nund\nLF\nLF\n", TextForm::Dos, "\n"},       // paragraph marks win
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes.substr(0, 40));
    const FormGuess guess = files::RecogniseForm(c.bytes);
    EXPECT_EQ(guess.form, c.form);
    if (c.form == TextForm::Linux) {
      EXPECT_EQ(guess.lineEnd, c.lineEnd);
    }
  }
}

TEST(Utf8Test, DecodesValidSequencesAndRefusesMalformedOnes) {
  struct Case {
    std::string bytes;
    std::optional<char32_t> codePoint;
    std::size_t length;
  };
  const Case cases[] = {
      {"A", U'A', 1},
      {"\xC3\xA4", U'\u00E4', 2},
      {"\xE2\x82\xAC", U'\u20AC', 3},
      {"\xF0\x9F\x98\x80", U'\U0001F600', 4},
      {"\xC0\xAF", std::nullopt, 1},           // overlong
      {"\xE0\x80\xAF", std::nullopt, 1},       // overlong
      {"\xED\xA0\x80", std::nullopt, 1},       // surrogate
      {"\xF4\x90\x80\x80", std::nullopt, 1},   // beyond U+10FFFF
      {"\xC3", std::nullopt, 1},               // cut off at the end
      {"\xC3(", std::nullopt, 1},              // no continuation byte
      {"\x81", std::nullopt, 1},               // a lone continuation byte
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    const files::Utf8Step step = files::NextUtf8(c.bytes, 0);
    EXPECT_EQ(step.codePoint, c.codePoint);
    EXPECT_EQ(step.length, c.length);
  }
}

TEST(Utf8Test, ScanListsCharactersWithoutACodeAndBadBytes) {
  const files::Utf8Scan scan = files::ScanUtf8("5 \xE2\x82\xAC\nGr\xC3\xBC\xC3\x9F" "e\n\xE2\x82\xAC und \xE2\x86\x92 \xFF\xC3\n");
  ASSERT_EQ(scan.lacking.size(), 2u);
  EXPECT_EQ(scan.lacking[0].codePoint, U'\u20AC');
  EXPECT_EQ(scan.lacking[0].count, 2);
  EXPECT_EQ(scan.lacking[0].firstLine, 1);
  EXPECT_EQ(scan.lacking[1].codePoint, U'\u2192');
  EXPECT_EQ(scan.lacking[1].firstLine, 3);
  EXPECT_EQ(scan.invalidBytes, 2);
  EXPECT_TRUE(files::ScanUtf8("Gr\xC3\xBC\xC3\x9F" "e\ttab\n").Clean());
  // A no-break space would become the paragraph mark, so it needs a stand-in too.
  EXPECT_EQ(files::ScanUtf8("z.\xC2\xA0" "B.").lacking.size(), 1u);
}

TEST(Utf8Test, LinesConvertBothWaysWithStandInsForWhatIsMissing) {
  EXPECT_EQ(files::Cp437FromLinuxLine("Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC\t\x01", '?', 100), "Gr\x81\xE1" "e ?\t\x01");
  EXPECT_EQ(files::Cp437FromLinuxLine("\x84\xFF", '#', 100), "\x84#") << "bad bytes as code page 437, never a mark";
  EXPECT_EQ(files::Cp437FromLinuxLine("abcdef", '?', 3), "abc");
  EXPECT_EQ(files::Utf8FromDocumentText("Gr\x81\xE1" "e\t\xFF"), "Gr\xC3\xBC\xC3\x9F" "e\t");
}

// The text cut into lines and joined again gives the text back.
void ExpectRoundTrip(const std::string& text, int left, int right, bool justify) {
  const files::LineSplit split = files::WrapParagraph(text, left, right, justify, editor::MaxLines);
  ASSERT_TRUE(split.complete);
  std::vector<std::string> stored;
  for (const std::string& line : split.lines) {
    std::string s = line.substr(0, line.find_last_not_of(' ') + 1);
    EXPECT_LE(s.size(), static_cast<std::size_t>(editor::MaxLineLen)) << s;
    stored.push_back(s);
  }
  EXPECT_EQ(stored.back().back(), editor::HardReturn);
  for (std::size_t i = 0; i + 1 < stored.size(); ++i) EXPECT_EQ(stored[i].find(editor::HardReturn), std::string::npos);
  EXPECT_EQ(files::JoinParagraph(stored, left, justify), text);
}

TEST(WrapParagraphTest, CutsAtTheMarginsAndJoinsBackExactly) {
  const std::string word130(130, 'w');
  const std::string cases[] = {
      "Ein kurzer Satz.",
      "Ein Absatz, der viel l\x84nger ist als eine Zeile zwischen den R\x84ndern und darum umbrochen wird, "
      "so wie es beim Tippen geschieht, ohne dass ein Zeichen verloren geht.",
      "   eingerückt und dann lang genug, dass er auf die n\x84" "chste Zeile umbrochen werden muss, ja wirklich.",
      word130 + " danach weiter mit Text",
      std::string(400, 'z'),
      "kurz " + std::string(200, 'y') + " kurz",
      std::string(1000, 'a').replace(100, 1, " ").replace(500, 1, " "),
      std::string(250, 'b') + " " + std::string(120, 'c'),   // a long last word runs past the margin
  };
  for (const std::string& text : cases) {
    SCOPED_TRACE(text.substr(0, 50));
    ExpectRoundTrip(text, 10, 70, false);
    ExpectRoundTrip(text, 1, 140, false);
  }
}

TEST(WrapParagraphTest, BreaksWhereTypingBreaksAndJustifiesAllButTheLastLine) {
  const files::LineSplit split =
      files::WrapParagraph("aa bb cc dd ee ff gg hh ii jj", 1, 12, true, editor::MaxLines);
  ASSERT_EQ(split.lines.size(), 3u);
  EXPECT_EQ(split.lines[0].substr(0, 13), "aa bb cc  dd ");
  EXPECT_EQ(split.lines[1].substr(0, 13), "ee ff gg  hh ");
  EXPECT_EQ(split.lines[2], "ii jj\xFF");
  // Justified lines join back with one blank between the words.
  std::vector<std::string> stored;
  for (const std::string& l : split.lines) stored.push_back(l.substr(0, l.find_last_not_of(' ') + 1));
  EXPECT_EQ(files::JoinParagraph(stored, 1, true), "aa bb cc dd ee ff gg hh ii jj");
}

TEST(WrapParagraphTest, StopsWhenTheLinesRunOut) {
  const files::LineSplit split = files::WrapParagraph(std::string(1000, 'q'), 1, 70, false, 3);
  EXPECT_FALSE(split.complete);
  EXPECT_EQ(split.lines.size(), 3u);
  EXPECT_TRUE(files::WrapParagraph("", 10, 70, false, 5).lines.empty());
}

TEST(ConversionTest, ExportJoinsParagraphsAndImportCutsThemAgain) {
  const std::string dos =
      "         Lieber Hans, dies ist ein Absatz, der \x81" "ber zwei Zeilen\r\n"
      "         geht.\xFF\r\n"
      "\r\n"
      "         Gr\x81\xE1" "e\xFF\r\n";
  const std::string linux = "Lieber Hans, dies ist ein Absatz, der \xC3\xBC" "ber zwei Zeilen geht.\n\nGr\xC3\xBC\xC3\x9F" "e\n";
  EXPECT_EQ(files::ExportUtf8(dos), linux);
  std::string back;
  ASSERT_EQ(files::ImportUtf8(linux, std::nullopt, back), files::ImportResult::Done);
  EXPECT_EQ(files::ExportUtf8(back), linux);
  EXPECT_EQ(back.substr(back.size() - 17), "         Gr\x81\xE1" "e\xFF\r\n");
}

TEST(ConversionTest, ImportRefusesMissingCharactersUnlessAStandInIsGiven) {
  std::string out;
  EXPECT_EQ(files::ImportUtf8("5 \xE2\x82\xAC\n", std::nullopt, out), files::ImportResult::NeedsStandIn);
  ASSERT_EQ(files::ImportUtf8("5 \xE2\x82\xAC\n", '?', out), files::ImportResult::Done);
  EXPECT_EQ(out, "         5 ?\xFF\r\n");
  std::string many;
  for (int i = 0; i < 10000; ++i) many += "x\n";
  EXPECT_EQ(files::ImportUtf8(many, std::nullopt, out), files::ImportResult::TooLong);
  std::string paragraph;
  for (int i = 0; i < 130000; ++i) paragraph += "wort ";   // about 11 000 lines at the margins
  EXPECT_EQ(files::ImportUtf8(paragraph, std::nullopt, out), files::ImportResult::TooLong)
      << "one paragraph too long for the document is refused, not cut";
}

}  // namespace
}  // namespace files_test
