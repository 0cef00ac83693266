// The byte formats of documents on disk.
//
// Text file (".TXT"), one file line per document line, code page 437:
//   | bytes            | meaning                                                          |
//   |------------------|------------------------------------------------------------------|
//   | text             | the line's stored text, never with trailing blanks               |
//   | 0xFF (optional)  | the line ends a paragraph; without it the next line continues it |
//   | 0x0D 0x0A        | end of the line; no end-of-file byte is written                  |
// Reading accepts any text: a line ends at CR (an LF right after it belongs to the line end, a
// lone LF is an ordinary character), the text ends at the file's end or at the first Ctrl-Z
// (0x1A, the DOS end-of-file mark), and a line over 140 characters keeps its first 140.
//
// Flowing file (".ASC"): one file line per paragraph, so that other programs re-flow it. Every
// document line loses its leading blanks; a line with the marker ends with it and CR LF, any
// other line is followed by one blank and runs on into the next.
#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace files {

constexpr char CarriageReturn = '\x0D';
constexpr char LineFeed = '\x0A';
constexpr char DosEndOfFile = '\x1A';
constexpr std::string_view LineEnd = "\r\n";

// Hands out the lines of a text file's bytes one after another.
class TextReader {
 public:
  explicit TextReader(std::string_view bytes) : bytes_(bytes) {}
  // True when another line follows (not at the end of the bytes nor at a Ctrl-Z).
  bool HasMore() const;
  // The next line, at most 140 characters; the rest of a longer line is skipped.
  std::string_view Next();
  // True when the line Next gave last was longer and lost its rest.
  bool LastWasCut() const { return lastCut_; }

 private:
  std::string_view bytes_;
  std::size_t pos_ = 0;
  bool lastCut_ = false;
};

// One document line as a text-file line: its text without trailing blanks, then CR LF.
void AppendTextLine(std::string& out, std::string_view line);
// One document line in flowing form; compress: single blanks between the words.
void AppendFlowingLine(std::string& out, std::string_view line, bool compress);

// Lines first … last of the document in the chosen form.
std::string EncodeDocument(int first, int last, bool flowing, bool compress);
// The same bytes in pieces: each call appends the lines that follow to piece until it holds
// DocumentPieceBytes or more; nothing once line last is out.
constexpr std::size_t DocumentPieceBytes = 65536;
std::function<void(std::string& piece)> DocumentPieces(int first, int last, bool flowing, bool compress);

}  // namespace files
