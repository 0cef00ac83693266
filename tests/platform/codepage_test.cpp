/*
 * Checks the conversion between Unicode and code page 437 for strings and for single characters.
 * The two are not mirror images: strings turn the glyphs of control bytes back into those bytes,
 * while Cp437FromUnicode gives no value for them.
 */
#include "platform/codepage.hpp"

#include <gtest/gtest.h>

#include <set>

namespace platform {
namespace {

TEST(Codepage, GermanLettersAndSymbolsBothWays) {
  // Gr\x81\xE1 is split from e! because a hex escape would take the e as one more digit.
  struct Case { const char* utf8; const char* cp437; } cases[] = {
      {"äöüÄÖÜß", "\x84\x94\x81\x8E\x99\x9A\xE1"},
      {"Grüße!", "Gr\x81\xE1" "e!"},
      {"é½°", "\x82\xAB\xF8"},
      {"╔═╗║", "\xC9\xCD\xBB\xBA"},
      {"\u00A0", "\xFF"},
      {"►◄↑↓♥⌂", "\x10\x11\x18\x19\x03\x7F"},   // glyphs of control bytes, in the program's texts
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.utf8);
    EXPECT_EQ(Cp437FromUtf8(c.utf8), c.cp437);
    EXPECT_EQ(Utf8FromCp437(c.cp437), c.utf8);
  }
}

TEST(Codepage, MissingCharactersAndBadUtf8BecomeQuestionMarks) {
  // A valid character missing from the code page gives one mark, though it has three bytes; the
  // overlong form below gives one for each byte.
  EXPECT_EQ(Cp437FromUtf8("5 €"), "5 ?");
  EXPECT_EQ(Cp437FromUtf8("a\xC3"), "a?");        // cut-off sequence
  EXPECT_EQ(Cp437FromUtf8("\xFF" "b"), "?b");     // not UTF-8 at all
  EXPECT_EQ(Cp437FromUtf8("\xC0\xAF"), "??");     // overlong form
  EXPECT_EQ(Cp437FromUtf8("\r\n\x1B"), "\r\n\x1B");
}

TEST(Codepage, ControlGlyphsShowButNeverMapBack) {
  EXPECT_EQ(UnicodeFromCp437(0x00), U' ');
  EXPECT_EQ(UnicodeFromCp437(0x03), U'\u2665');
  EXPECT_EQ(UnicodeFromCp437(0x7F), U'\u2302');
  EXPECT_EQ(Cp437FromUnicode(U'\u2665'), std::nullopt);
  EXPECT_EQ(Cp437FromUnicode(U'\u2302'), std::nullopt);
  EXPECT_EQ(Cp437FromUnicode(U'\u20AC'), std::nullopt);
  // The control character itself has no value here either, although the string conversion above
  // passes CR, LF and Esc through.
  EXPECT_EQ(Cp437FromUnicode(0x07), std::nullopt);
}

TEST(Codepage, EveryPrintableByteRoundTripsAndGlyphsAreDistinct) {
  std::set<char32_t> seen;
  for (int b = 0; b < 256; ++b) {
    char32_t cp = UnicodeFromCp437(static_cast<std::uint8_t>(b));
    // Byte 0 shows as a blank, which would clash with byte 0x20.
    if (b != 0) {
      EXPECT_TRUE(seen.insert(cp).second) << "duplicate glyph for byte " << b;
    }
    if (b >= 0x20 && b != 0x7F) {
      EXPECT_EQ(Cp437FromUnicode(cp), b) << "byte " << b;
    }
  }
}

}  // namespace
}  // namespace platform
