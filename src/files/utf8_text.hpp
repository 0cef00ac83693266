// Linux text files beside the program's own form: recognising a file's form, UTF-8 to and from
// code page 437, and a text line cut into document lines at the margins and joined again.
//
// Linux text (".TXT" as well), one file line per paragraph:
//   | bytes          | meaning                                                              |
//   |----------------|----------------------------------------------------------------------|
//   | UTF-8 text     | the paragraph; control bytes (tab, …) stand for themselves           |
//   | 0x0A           | end of the line (0x0D 0x0A where the file uses it); the last line    |
//   |                | may lack it                                                          |
// A byte that is not part of valid UTF-8 is read as the code page 437 character of that byte.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/editor_state.hpp"

namespace files {

// What a file's bytes say about its form.
struct FormGuess {
  editor::TextForm form = editor::TextForm::Dos;
  std::string lineEnd = "\n";   // Linux: the line end that most lines of the file use
};
// DOS form for files with paragraph marks before CR LF and for plain CR LF text in code page
// 437; Linux form for files with LF line ends, for CR LF files holding UTF-8 letters and for a
// file of one line too long for a document line.
FormGuess RecogniseForm(std::string_view bytes);

// One step through UTF-8: the code point at bytes[pos] and its length; nothing (length 1) for a
// byte that starts no valid sequence (overlong forms and surrogates included).
struct Utf8Step {
  std::optional<char32_t> codePoint;
  std::size_t length = 1;
};
Utf8Step NextUtf8(std::string_view bytes, std::size_t pos);

// The document byte for a code point; nothing when code page 437 lacks it. Control characters
// stand for themselves; U+00A0 has no byte (0xFF marks paragraph ends in a document).
std::optional<std::uint8_t> DocumentByte(char32_t codePoint);

// Characters of a Linux text that have no document byte, and bytes that are not UTF-8.
struct Lacking {
  char32_t codePoint = 0;
  int count = 0;
  int firstLine = 0;   // file line (1-based) where it first stands
};
struct Utf8Scan {
  std::vector<Lacking> lacking;   // in the order of first appearance
  int invalidBytes = 0;
  bool Clean() const { return lacking.empty() && invalidBytes == 0; }
};
Utf8Scan ScanUtf8(std::string_view bytes);

// One file line (without its line end) as code page 437: characters without a byte become
// standIn, invalid bytes their own character (0xFF the stand-in); at most limit characters.
std::string Cp437FromLinuxLine(std::string_view bytes, char standIn, std::size_t limit);
// Code page 437 text as UTF-8 (control bytes as themselves, the marker left out).
std::string Utf8FromDocumentText(std::string_view cp437);

// The lines a file line splits into: [begin, end) of the split text per line.
struct LineSplit {
  std::vector<std::string> lines;   // document lines (the last one carries the marker)
  bool complete = true;             // false when maxLines ran out first
};
// Cuts a paragraph into document lines as typing wraps it: text from column left, a break at
// the last blank that lets the word end at or before column right (the blank stays behind), a
// word longer than a line runs on to column 140 and goes on in the next; when justify is set
// every line but the last is spread between the margins. An empty text gives no lines.
LineSplit WrapParagraph(std::string_view text, int left, int right, bool justify, int maxLines);
// The paragraph's text from its document lines (trimmed as stored): the first line loses at most
// left − 1 leading blanks, the others all; lines are joined by one blank (none after a full line
// of 140); compress: the words of every line but the last one blank apart.
std::string JoinParagraph(const std::vector<std::string>& lines, int left, bool compress);

// The lines of a Linux text: each line's text and the bytes that ended it ("\n", "\r\n", or
// nothing for a last line without a line end).
struct FileLine {
  std::string_view text;
  std::string_view end;
};
std::vector<FileLine> SplitLinuxLines(std::string_view bytes);

// Whole files for the command line. Export: a DOS-form document as Linux text (paragraphs
// joined, UTF-8, LF). Import: Linux text as a DOS-form document at the margins 10 and 70,
// justified. NeedsStandIn when characters lack a byte and no stand-in is given; TooLong when the
// document would pass 9999 lines.
std::string ExportUtf8(std::string_view dosBytes);
enum class ImportResult { Done, NeedsStandIn, TooLong };
ImportResult ImportUtf8(std::string_view linuxBytes, std::optional<char> standIn, std::string& dosBytes);

}  // namespace files
