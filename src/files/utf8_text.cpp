// Linux text files: form recognition, UTF-8 and code page 437, paragraphs cut and joined.
#include "files/utf8_text.hpp"

#include <algorithm>
#include <unordered_map>

#include "editor/format.hpp"
#include "editor/line_store.hpp"
#include "files/text_format.hpp"
#include "platform/codepage.hpp"

namespace files {

namespace {

constexpr char Blank = ' ';
constexpr char32_t NoBreakSpace = 0xA0;
constexpr char32_t Delete = 0x7F;
constexpr int ImportLeftMargin = 10, ImportRightMargin = 70;
constexpr int FullLine = editor::MaxLineLen;
// The last line of a paragraph must leave room for the marker.
constexpr int LastLineLimit = editor::MaxLineLen - 1;

bool Continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Gives the text's size instead of npos when only blanks follow, so the result can be used
// directly as a position or a length.
std::size_t FirstNonBlank(std::string_view text, std::size_t from) {
  std::size_t i = text.find_first_not_of(Blank, from);
  return i == std::string_view::npos ? text.size() : i;
}

// The index behind the last character that is not a blank. It is 0 for an empty text and for
// blanks only, which WrapParagraph uses to tell such a text apart.
std::size_t EndOfText(std::string_view text) {
  std::size_t i = text.find_last_not_of(Blank);
  return i == std::string_view::npos ? 0 : i + 1;
}

std::string CompressBlanks(std::string_view text) {
  std::string out;
  bool blank = false;
  for (char c : text) {
    if (c == Blank) {
      blank = true;
      continue;
    }
    // A run of blanks is only remembered until the next other character arrives, so leading and
    // trailing runs leave nothing behind.
    if (blank && !out.empty()) out.push_back(Blank);
    blank = false;
    out.push_back(c);
  }
  return out;
}

// The break of a line that holds text[p …] behind indent blanks: the text index of the blank
// where the line ends, or npos when the line must be cut inside a word. Lines that end at a
// blank never reach column 140, so a full line always means a word cut in two.
std::size_t FindBreak(std::string_view text, std::size_t p, std::size_t end, int indent, int right) {
  // Blanks in front of the first word are the paragraph's own indent. A break there would give a
  // line without text, so the search stays behind this position.
  const std::size_t word = FirstNonBlank(text, p);
  // With indent 9 and right margin 70 this is 61: the text may fill columns 10 to 70, and the
  // blank that ends the line may stand at p + 61 at the latest.
  const auto widest = static_cast<std::size_t>(std::min(right, LastLineLimit) - indent);
  // The last blank that lets the word before it end by the right margin …
  for (std::size_t i = std::min(p + widest, end - 1); i > word; --i)
    if (text[i] == Blank) return i;
  // … else the first blank behind a word that runs past it (typing lets such a word run on).
  const std::size_t longest = p + static_cast<std::size_t>(LastLineLimit - indent);
  // Starts just behind the range searched above. With indent 9 the blank may stand as far as p +
  // 130, which makes a line of 139 characters, still one short of a full line.
  for (std::size_t i = std::max(word + 1, p + widest + 1); i < end && i <= longest; ++i)
    if (text[i] == Blank) return i;
  return std::string_view::npos;
}

}  // namespace

FormGuess RecogniseForm(std::string_view bytes) {
  int crlf = 0, lonelf = 0;
  bool carriageReturn = false;
  // find_first_of reads this array as a C string, hence the closing zero; the zero itself is not
  // searched for.
  constexpr char LineEnds[] = {CarriageReturn, LineFeed, '\0'};
  for (std::size_t i = bytes.find_first_of(LineEnds); i != std::string_view::npos;
       i = bytes.find_first_of(LineEnds, i + 1)) {
    if (bytes[i] == LineFeed) {
      (i > 0 && bytes[i - 1] == CarriageReturn ? crlf : lonelf)++;
      continue;
    }
    // Set for a lone CR as well, which keeps a file with CR line ends out of the last rule below.
    carriageReturn = true;
    // A paragraph marker before a line end: a document of this program, whatever else it holds.
    if (i > 0 && bytes[i - 1] == editor::HardReturn) return {};
  }
  bool multibyte = false, valid = true;
  // One invalid sequence settles the question, so the loop ends there. Plain ASCII reads the same
  // in both forms and therefore never sets multibyte.
  for (std::size_t i = 0; i < bytes.size() && valid;) {
    if (static_cast<unsigned char>(bytes[i]) < 0x80) {   // plain ASCII: the common case, kept quick
      ++i;
      continue;
    }
    Utf8Step step = NextUtf8(bytes, i);
    valid = step.codePoint.has_value();
    multibyte = multibyte || step.length > 1;
    i += step.length;
  }
  const bool utf8 = multibyte && valid;
  FormGuess guess;
  // Most line ends win. With 3 lone LF and 3 CR LF the first test fails, and the file counts as
  // Linux only if it holds valid multibyte UTF-8. A file without CR or LF needs such characters or
  // more than one document line of bytes; an empty file stays DOS.
  if (lonelf > crlf) guess.form = editor::TextForm::Linux;
  else if (crlf > 0 && utf8) guess.form = editor::TextForm::Linux, guess.lineEnd = "\r\n";
  else if (crlf == 0 && lonelf == 0 && !carriageReturn && (utf8 || bytes.size() > FullLine))
    guess.form = editor::TextForm::Linux;
  return guess;
}

// pos must lie inside bytes. Every failure returns the default step with length 1, so a caller
// that adds length always moves forward and tries again at the next byte.
Utf8Step NextUtf8(std::string_view bytes, std::size_t pos) {
  const auto lead = static_cast<unsigned char>(bytes[pos]);
  if (lead < 0x80) return {lead, 1};
  // 0xC0 and 0xC1 could only start overlong forms, and leads above 0xF4 would pass U+10FFFF. They
  // get 0 here, as does a stray continuation byte.
  int extra = lead >= 0xC2 && lead <= 0xDF ? 1 : lead >= 0xE0 && lead <= 0xEF ? 2 : lead >= 0xF0 && lead <= 0xF4 ? 3 : 0;
  if (extra == 0 || bytes.size() - pos <= static_cast<std::size_t>(extra)) return {};
  // The mask keeps the lead's payload bits: 5, 4 or 3 of them for 1, 2 or 3 further bytes. For C3
  // A9 this gives 3, and the loop makes 3 << 6 | 0x29 = 0xE9.
  char32_t cp = lead & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    const auto next = static_cast<unsigned char>(bytes[pos + static_cast<std::size_t>(k)]);
    if (!Continuation(next)) return {};
    cp = (cp << 6) | (next & 0x3F);
  }
  static constexpr char32_t Smallest[] = {0, 0x80, 0x800, 0x10000};
  // The length must be the shortest possible one: E0 80 80 decodes to 0, which is below 0x800, and
  // is refused.
  if (cp < Smallest[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return {};
  return {cp, static_cast<std::size_t>(extra) + 1};
}

std::optional<std::uint8_t> DocumentByte(char32_t codePoint) {
  // Decided ahead of the code page conversion, so that a tab or Delete keeps its own value.
  if (codePoint < 0x20 || codePoint == Delete) return static_cast<std::uint8_t>(codePoint);
  if (codePoint == NoBreakSpace) return std::nullopt;
  return platform::Cp437FromUnicode(codePoint);
}

Utf8Scan ScanUtf8(std::string_view bytes) {
  Utf8Scan scan;
  std::unordered_map<char32_t, std::size_t> seen;
  int line = 1;
  for (std::size_t i = 0; i < bytes.size();) {
    // LF is ASCII too but has to reach the branch below that counts lines.
    if (static_cast<unsigned char>(bytes[i]) < 0x80 && bytes[i] != LineFeed) {   // ASCII has a byte
      ++i;
      continue;
    }
    Utf8Step step = NextUtf8(bytes, i);
    if (!step.codePoint) {
      ++scan.invalidBytes;
    } else if (*step.codePoint == LineFeed) {
      ++line;
    } else if (!DocumentByte(*step.codePoint)) {
      // seen maps a code point to its index in lacking. The vector keeps the order of appearance,
      // and the map spares a search through it for each character.
      auto [at, added] = seen.emplace(*step.codePoint, scan.lacking.size());
      // Entered with count 0, because the next line counts new and known characters alike.
      if (added) scan.lacking.push_back({*step.codePoint, 0, line});
      ++scan.lacking[at->second].count;
    }
    i += step.length;
  }
  return scan;
}

std::string Cp437FromLinuxLine(std::string_view bytes, char standIn, std::size_t limit) {
  std::string out;
  out.reserve(std::min(bytes.size(), limit));
  for (std::size_t i = 0; i < bytes.size() && out.size() < limit;) {
    Utf8Step step = NextUtf8(bytes, i);
    if (step.codePoint) {
      std::optional<std::uint8_t> byte = DocumentByte(*step.codePoint);
      out.push_back(byte ? static_cast<char>(*byte) : standIn);
    } else {
      // An invalid sequence is consumed byte by byte: E2 82 followed by "A" gives two code page
      // characters and then "A". A raw 0xFF must not pass, since it would end the paragraph in the
      // document.
      out.push_back(bytes[i] == editor::HardReturn ? standIn : bytes[i]);
    }
    i += step.length;
  }
  return out;
}

std::string Utf8FromDocumentText(std::string_view cp437) {
  std::string out;
  // An estimate only: characters outside ASCII take two or more bytes, and the string grows if
  // there are many of them.
  out.reserve(cp437.size() + cp437.size() / 8);
  for (char c : cp437) {
    const auto byte = static_cast<std::uint8_t>(c);
    if (c == editor::HardReturn) continue;
    if (byte < 0x20 || byte == Delete) out.push_back(c);
    else platform::AppendUtf8(out, platform::UnicodeFromCp437(byte));
  }
  return out;
}

// The views point into bytes, which must outlive the result. An LF at the very end opens no
// further line, while "a\n\nb" gives three lines, the middle one empty.
std::vector<FileLine> SplitLinuxLines(std::string_view bytes) {
  std::vector<FileLine> lines;
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t lf = bytes.find(LineFeed, start);
    if (lf == std::string_view::npos) {
      // Without an LF a CR at the end remains part of the text.
      lines.push_back({bytes.substr(start), {}});
      break;
    }
    std::size_t textEnd = lf > start && bytes[lf - 1] == CarriageReturn ? lf - 1 : lf;
    lines.push_back({bytes.substr(start, textEnd - start), bytes.substr(textEnd, lf + 1 - textEnd)});
    start = lf + 1;
  }
  return lines;
}

// p marks the start of the text not yet placed. Each turn of the loop places one line or skips
// blanks, until the rest fits and goes out with the marker. left must be at least 1, as the margin
// is left − 1 blanks.
LineSplit WrapParagraph(std::string_view text, int left, int right, bool justify, int maxLines) {
  LineSplit split;
  const int indent = left - 1;
  const std::string margin(static_cast<std::size_t>(indent), Blank);
  const std::size_t end = EndOfText(text);
  if (text.empty()) return split;
  if (end == 0) {   // blanks only: a line holding the marker
    split.lines.push_back(std::string(text) + editor::HardReturn);
    return split;
  }
  std::size_t p = 0;
  while (true) {
    // Tested before a line is added, so a paragraph that needs exactly maxLines lines is still
    // complete.
    if (static_cast<int>(split.lines.size()) >= maxLines) {
      split.complete = false;
      return split;
    }
    // At margins 10 and 70 a rest of up to 61 characters ends here. It is not justified, being the
    // last line.
    if (indent + static_cast<int>(end - p) <= std::min(right, LastLineLimit)) {
      split.lines.push_back(margin + std::string(text.substr(p, end - p)) + editor::HardReturn);
      return split;
    }
    const std::size_t at = FindBreak(text, p, end, indent, right);
    if (at == std::string_view::npos && indent + static_cast<int>(end - p) <= LastLineLimit) {
      // a long last word runs on past the margin, as typing lets it
      split.lines.push_back(margin + std::string(text.substr(p, end - p)) + editor::HardReturn);
      return split;
    }
    if (at == std::string_view::npos) {   // a word longer than a line: cut at column 140
      const auto width = static_cast<std::size_t>(FullLine - indent);
      if (FirstNonBlank(text, p) >= p + width) {   // a line of blanks only would end the paragraph
        p = FirstNonBlank(text, p);
        continue;
      }
      split.lines.push_back(margin + std::string(text.substr(p, width)));
      // p can now equal end: at left 10 a word of 131 characters fills its line to column 140. The
      // next turn then adds a line with only the margin and the marker.
      p += width;
      continue;
    }
    std::string line = margin + std::string(text.substr(p, at - p));
    // Only lines that end at a blank get here; last lines and cut words have been stored above as
    // they are.
    if (justify) line = editor::LineJustify(line, left, right);
    split.lines.push_back(std::move(line));
    // The whole run of blanks at the break is dropped. JoinParagraph puts back a single one, so a
    // wider gap at this place does not survive the round trip.
    p = FirstNonBlank(text, at);
  }
}

std::string JoinParagraph(const std::vector<std::string>& lines, int left, bool compress) {
  std::string out;
  bool afterFull = true;   // the first line is handled like one behind a cut word
  for (std::size_t k = 0; k < lines.size(); ++k) {
    std::string text = lines[k];
    // The marker has to go first, otherwise blanks in front of it would not count as trailing.
    text.erase(std::remove(text.begin(), text.end(), editor::HardReturn), text.end());
    text.resize(EndOfText(text));
    const std::size_t lead = FirstNonBlank(text, 0);
    // With left 10 and 12 leading blanks, 9 are taken as margin and 3 stay as the paragraph's
    // indent. Behind a cut word the blanks beyond the margin belong to the text in the same way;
    // elsewhere they all go.
    const std::size_t strip = afterFull ? std::min(lead, static_cast<std::size_t>(std::max(left - 1, 0))) : lead;
    std::string_view kept = std::string_view(text).substr(strip);
    std::string compressed;
    // Justified gaps occur only in lines before the last, so the last line keeps its own blanks.
    // The indent left over from the strip is kept apart from the compression.
    if (compress && k + 1 < lines.size()) {
      const std::size_t ownLead = FirstNonBlank(kept, 0);
      compressed = std::string(kept.substr(0, ownLead)) + CompressBlanks(kept.substr(ownLead));
      kept = compressed;
    }
    if (k > 0 && !afterFull) out.push_back(Blank);
    out.append(kept);
    // Measured on the line as it came in, not on the trimmed text. WrapParagraph makes a line this
    // long only by cutting a word, so the next one is joined without a blank.
    afterFull = static_cast<int>(lines[k].size()) >= FullLine;
  }
  return out;
}

std::string ExportUtf8(std::string_view dosBytes) {
  std::string out;
  std::vector<std::string> paragraph;
  auto flush = [&] {
    if (paragraph.empty()) return;
    out += Utf8FromDocumentText(JoinParagraph(paragraph, ImportLeftMargin, true));
    out.push_back(LineFeed);
    paragraph.clear();
  };
  TextReader reader(dosBytes);
  while (reader.HasMore()) {
    std::string line(reader.Next());
    line.resize(static_cast<std::size_t>(editor::TextLength(line)));
    // An empty line closes a paragraph that lacks its marker and then stands for itself: "abc" and
    // an empty line give "abc\n\n".
    if (line.empty()) {
      flush();
      out.push_back(LineFeed);
      continue;
    }
    paragraph.push_back(line);
    if (line.find(editor::HardReturn) != std::string::npos) flush();
  }
  // A document may end without a marker; its last lines are still waiting here.
  flush();
  return out;
}

ImportResult ImportUtf8(std::string_view linuxBytes, std::optional<char> standIn, std::string& dosBytes) {
  // Checked before dosBytes is cleared, so the caller's string is untouched on this result. After
  // TooLong it may hold the lines written so far.
  if (!standIn && !ScanUtf8(linuxBytes).lacking.empty()) return ImportResult::NeedsStandIn;
  dosBytes.clear();
  int count = 0;
  for (const FileLine& line : SplitLinuxLines(linuxBytes)) {
    const int room = editor::MaxLines - count;
    const auto limit = static_cast<std::size_t>(std::max(room, 0)) * editor::MaxLineLen + 1;
    const std::string text = Cp437FromLinuxLine(line.text, standIn.value_or('?'), limit);
    LineSplit split = WrapParagraph(text, ImportLeftMargin, ImportRightMargin, true, std::max(room, 1));
    if (!split.complete) return ImportResult::TooLong;
    // WrapParagraph gives no lines for an empty text, yet an empty file line has to remain as an
    // empty document line.
    if (split.lines.empty()) split.lines.emplace_back();
    for (const std::string& l : split.lines) {
      if (++count > editor::MaxLines) return ImportResult::TooLong;
      AppendTextLine(dosBytes, l);
    }
  }
  return ImportResult::Done;
}

}  // namespace files
