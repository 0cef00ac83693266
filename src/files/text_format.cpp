// The byte formats of documents on disk.
#include "files/text_format.hpp"

#include "editor/line_store.hpp"
#include "platform/text_util.hpp"

namespace files {

namespace {

// Words one blank apart, no blanks around them.
std::string CompressWords(std::string_view text) {
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t start = text.find_first_not_of(' ', i);
    if (start == std::string_view::npos) break;
    std::size_t end = text.find(' ', start);
    if (end == std::string_view::npos) end = text.size();
    // The blank goes in front of a word, and only once out holds something, so neither end gets
    // one: "  a   b " becomes "a b".
    if (!out.empty()) out.push_back(' ');
    out.append(text.substr(start, end - start));
    i = end;
  }
  return out;
}

}  // namespace

bool TextReader::HasMore() const { return pos_ < bytes_.size() && bytes_[pos_] != DosEndOfFile; }

std::string_view TextReader::Next() {
  std::size_t start = pos_;
  std::size_t end = start;
  while (end < bytes_.size() && bytes_[end] != CarriageReturn && bytes_[end] != DosEndOfFile) ++end;
  // A Ctrl-Z is not stepped over, so HasMore stays false from here on and bytes behind it are
  // never handed out.
  pos_ = end;
  if (pos_ < bytes_.size() && bytes_[pos_] == CarriageReturn) {
    ++pos_;
    // Without this step the LF of a CR LF pair would become the first character of the next line.
    if (pos_ < bytes_.size() && bytes_[pos_] == LineFeed) ++pos_;
  }
  std::size_t length = end - start;
  lastCut_ = length > static_cast<std::size_t>(editor::MaxLineLen);
  // Only the returned view is shortened. pos_ already stands behind the whole line, so the rest
  // does not come back as a line of its own.
  if (lastCut_) length = editor::MaxLineLen;
  return bytes_.substr(start, length);
}

void AppendTextLine(std::string& out, std::string_view line) {
  out.append(platform::TrimRight(line));
  out.append(LineEnd);
}

void AppendFlowingLine(std::string& out, std::string_view line, bool compress) {
  std::string_view text = platform::Trim(line);
  std::string compressed;
  if (compress) {
    compressed = CompressWords(text);
    // text now points into compressed, which is therefore declared outside the if block and lives
    // until the append.
    text = compressed;
  }
  out.append(text);
  if (text.find(editor::HardReturn) != std::string_view::npos)
    out.append(LineEnd);
  else
    out.push_back(' ');
}

std::string EncodeDocument(int first, int last, bool flowing, bool compress) {
  // Room for exactly the text form (the flowing form is never longer): a buffer that had to
  // grow on the way would hold the document twice for a moment.
  std::size_t size = 0;
  for (int n = first; n <= last; ++n) size += editor::LineText(n).size() + LineEnd.size();
  std::string out;
  out.reserve(size);
  for (int n = first; n <= last; ++n) {
    const std::string_view line = editor::LineText(n);
    if (flowing)
      AppendFlowingLine(out, line, compress);
    else
      AppendTextLine(out, line);
  }
  return out;
}

std::function<void(std::string& piece)> DocumentPieces(int first, int last, bool flowing, bool compress) {
  // n belongs to the function object, so each call goes on where the last one stopped. The lines
  // are fetched from the store during the call, not when the object is made.
  return [n = first, last, flowing, compress](std::string& piece) mutable {
    // The size is tested before a line is added, so a piece may pass the limit by part of a line.
    // A piece that arrives full gets nothing: the caller has to empty it between calls.
    for (; n <= last && piece.size() < DocumentPieceBytes; ++n) {
      const std::string_view line = editor::LineText(n);
      if (flowing)
        AppendFlowingLine(piece, line, compress);
      else
        AppendTextLine(piece, line);
    }
  };
}

}  // namespace files
