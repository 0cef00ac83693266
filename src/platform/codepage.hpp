// Code page 437: the byte set of the screen, the files and the keyboard, and its mapping to Unicode.
// Bytes 0x01–0x1F and 0x7F map to their screen glyphs (☺ ♥ ⌂ …); 0x00 shows as a space.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The Unicode code point shown for a code page 437 byte.
char32_t UnicodeFromCp437(std::uint8_t byte);

// The code page 437 byte for a code point, or nothing when the code page lacks it.
// Only printable characters map back (0x20–0x7E, 0x80–0xFF): the glyphs of the control bytes
// (☺ ♥ ⌂ …) do not, so typed or pasted glyphs never turn into control keys. 0xFF is U+00A0.
std::optional<std::uint8_t> Cp437FromUnicode(char32_t codePoint);

// The byte whose screen glyph is the code point, the glyphs of the control bytes included
// (♥ gives 3, ► gives 0x10, ⌂ gives 0x7F); for the program's own texts, never for typed keys.
std::optional<std::uint8_t> Cp437GlyphFromUnicode(char32_t codePoint);

// UTF-8 text to code page 437 for the program's own texts; characters the code page lacks (and
// bad UTF-8) become '?'. Control characters (U+0000–U+001F, U+007F) pass through as the same
// byte, and the glyphs of the control bytes become those bytes.
std::string Cp437FromUtf8(std::string_view utf8);

// Code page 437 bytes to UTF-8, every byte through its glyph (0x00 as a space).
std::string Utf8FromCp437(std::string_view cp437);

// The code points of UTF-8 text; a malformed sequence gives U+FFFD.
std::u32string CodePointsFromUtf8(std::string_view utf8);

// Appends the UTF-8 form of one code point.
void AppendUtf8(std::string& out, char32_t codePoint);

}  // namespace platform
