// The document byte formats: reading any text file, writing text and flowing form.
#include "files/text_format.hpp"

#include "files_fixture.hpp"

namespace files_test {
namespace {

// Drains the reader until HasMore() is false and copies each line, so a case compares the content
// and the number of lines in one step.
std::vector<std::string> Lines(std::string_view bytes) {
  files::TextReader reader(bytes);
  std::vector<std::string> lines;
  while (reader.HasMore()) lines.emplace_back(reader.Next());
  return lines;
}

TEST(TextReader, SplitsLinesAsTheLoaderReadsThem) {
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<std::string> lines;
  };
  // A CR ends a line and takes an LF right after it along, so "a\r\r\nb" gives "a", an empty line
  // and "b". An end at the very end of the bytes opens no further line. What exceeds 140
  // characters is dropped up to the line end, not carried into the next line. The literal "\x1A"
  // "abc" is split because the hex escape would otherwise swallow the letters.
  const Case cases[] = {
      {"CR LF ends lines", "abc\r\ndef\r\n", {"abc", "def"}},
      {"last line without end", "abc\r\ndef", {"abc", "def"}},
      {"lone LF is a character", "a\nb\r\nc", {"a\nb", "c"}},
      {"lone CR ends a line", "a\rb", {"a", "b"}},
      {"Ctrl-Z ends the text", "a\r\nb\x1A\r\nc\r\n", {"a", "b"}},
      {"Ctrl-Z first", "\x1A" "abc", {}},
      {"empty file", "", {}},
      {"empty lines", "\r\n\r\n", {"", ""}},
      {"CR CR LF", "a\r\r\nb", {"a", "", "b"}},
      {"marker kept", "ab\xFF\r\n", {"ab\xFF"}},
      {"200 characters keep 140", std::string(200, 'x') + "\r\nnext", {std::string(140, 'x'), "next"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Lines(c.bytes), c.lines);
  }
}

class TextFormatTest : public FilesTest {};

TEST_F(TextFormatTest, TextFormRoundTripsByteExact) {
  const std::string bytes = "Sehr geehrte Damen,\xFF\r\n\r\n    dies ist ein\r\nAbsatz.\xFF\r\n";
  // The '|' comes out as byte 0xFF, the paragraph mark. The three blanks after "ein" are not in
  // the bytes: encoding drops them, so the document read back lacks them too.
  SetDocument({"Sehr geehrte Damen,|", "", "    dies ist ein   ", "Absatz.|"});
  EXPECT_EQ(files::EncodeDocument(1, 4, false, false), bytes);

  // Emptied first, so that the four lines found below can only come from reading the bytes.
  editor::ClearDocument();
  files::ReadOutcome read = files::ReadIntoDocument(bytes, 1, false);
  EXPECT_TRUE(read.complete);
  EXPECT_EQ(read.lines, 4);
  EXPECT_EQ(Document(), (std::vector<std::string>{"Sehr geehrte Damen,|", "", "    dies ist ein", "Absatz.|"}));
  EXPECT_EQ(files::EncodeDocument(1, 4, false, false), bytes);
}

TEST_F(TextFormatTest, FlowingFormJoinsAParagraphIntoOneLine) {
  // The empty fourth line has no mark, so it belongs to the paragraph that "Zweiter." ends and
  // leaves one blank in front of it.
  SetDocument({"  Dies ist", "ein   Absatz", "aus drei Zeilen.|", "", "Zweiter.|"});
  EXPECT_EQ(files::EncodeDocument(1, 5, true, false),
            "Dies ist ein   Absatz aus drei Zeilen.\xFF\r\n Zweiter.\xFF\r\n");
  // With the last argument true, the three blanks inside the second line shrink to one as well.
  EXPECT_EQ(files::EncodeDocument(1, 5, true, true),
            "Dies ist ein Absatz aus drei Zeilen.\xFF\r\n Zweiter.\xFF\r\n");
}

// A document of several pieces: the pieces together are the encoded document, byte for byte.
TEST_F(TextFormatTest, PiecesOfALargeDocumentMakeTheEncodedBytes) {
  std::vector<std::string> lines;
  for (int i = 0; i < 3000; ++i)
    lines.push_back(std::string(static_cast<std::size_t>(i % 70), static_cast<char>('a' + i % 26)) + (i % 5 ? "  " : "|"));
  SetDocument(lines);
  for (const bool flowing : {false, true}) {
    SCOPED_TRACE(flowing ? "flowing" : "text");
    // The range leaves out the first and the last line, so the pieces must respect both bounds.
    const auto next = files::DocumentPieces(2, 2999, flowing, true);
    std::string joined, piece;
    int pieces = 0;
    // An empty piece means the end, so the string is cleared before the next call.
    for (next(piece); !piece.empty(); next(piece)) {
      joined += piece;
      piece.clear();
      ++pieces;
    }
    // With a single piece, the comparison below would not cover a seam.
    EXPECT_GE(pieces, 2);
    EXPECT_EQ(joined, files::EncodeDocument(2, 2999, flowing, true));
  }
}

}  // namespace
}  // namespace files_test
