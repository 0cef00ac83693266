/*
 * Turns printed lines into styled runs and gathers them into pages. A line given to the collector
 * loses its NUL bytes, may end the page with a leading form feed, and otherwise gets its indent
 * and goes through the styler. The one styler carries its style from line to line and page to
 * page, so lines have to arrive in print order.
 */
#include "print/print_pages.hpp"

#include <algorithm>

namespace print {

namespace {
constexpr int CommandLength = 3;
constexpr std::uint8_t FirstPrintable = 32;
}  // namespace

double StylePitch(const PrintStyle& style) {
  // Both pitch flags can be set at once; condensed then wins, and switching it off brings back 12
  // if elite is still on.
  if (style.Condensed) return 17.0;
  if (style.Elite) return 12.0;
  return 10.0;
}

std::string LineText(const StyledLine& line) {
  std::string text;
  for (const StyledRun& run : line) text += run.Text;
  return text;
}

DotCommands::DotCommands() {
  for (int b = 0; b < 256; ++b) Translation[b] = static_cast<std::uint8_t>(b);
}

int LineStyler::MatchCommand(std::string_view pending) const {
  if (pending.size() < CommandLength) return 0;
  const std::string_view tail = pending.substr(pending.size() - CommandLength);
  // Counts down so that, of two entries with the same command, the higher one is found first.
  for (int k = CommandEntries; k >= 1; --k) {
    if (commands_.Command[k - 1] == tail) return k;
  }
  return 0;
}

void LineStyler::Apply(int entry) {
  PrintStyle& s = state_;
  switch (entry) {
    case CmdNormal: s = PrintStyle{}; break;
    case CmdEliteOn: s.Elite = true; break;
    case CmdEliteOff: s.Elite = false; break;
    case CmdDoubleStrikeOn: s.DoubleStrike = true; break;
    case CmdDoubleStrikeOff: s.DoubleStrike = false; break;
    case CmdCondensedOn: s.Condensed = true; break;
    case CmdCondensedOff: s.Condensed = false; break;
    case CmdBoldOn: s.Bold = true; break;
    case CmdBoldOff: s.Bold = false; break;
    case CmdDoubleWidthOn: s.DoubleWidth = true; break;
    case CmdDoubleWidthOff: s.DoubleWidth = false; break;
    case CmdItalicOn: s.Italic = true; break;
    case CmdItalicOff: s.Italic = false; break;
    case CmdUnderlineOn: s.Underline = true; break;
    case CmdUnderlineOff: s.Underline = false; break;
    default: break;   // the control-character brackets and the free entries change no style
  }
}

// Walks the line as the printer driver does: commands are recognised on translated characters
// the moment their third character arrives, and a control character ends the pending text.
StyledLine LineStyler::Style(std::string_view text) {
  StyledLine line;
  std::string pending;
  auto append = [&](char ch) {
    if (line.empty() || !(line.back().Style == state_)) line.push_back({state_, {}});
    line.back().Text += ch;
  };
  for (char ch : text) {
    const auto byte = static_cast<std::uint8_t>(ch);
    // The run keeps the untranslated character; only the command search works on the translation.
    append(ch);
    const std::uint8_t translated = commands_.Translation[byte];
    if (translated < FirstPrintable) {
      pending.clear();
      continue;
    }
    pending += static_cast<char>(translated);
    const int k = MatchCommand(pending);
    // A command without codes stays in the text, and its characters stay pending because they may
    // begin another command.
    if (k == 0 || !commands_.HasCodes[k - 1]) continue;
    // The command's three characters all went into the last run: no style changed since the
    // pending text began.
    std::string& last = line.back().Text;
    last.resize(last.size() - CommandLength);
    // Dropping an emptied run keeps runs without text out of the line. With ".BF" as entry 8 and
    // codes present, "ab.BFcd" becomes "ab" plain and "cd" bold.
    if (last.empty()) line.pop_back();
    pending.clear();
    Apply(k);
  }
  return line;
}

PageCollector::PageCollector(int pageLength, int printStart, DotCommands commands)
    : pageLength_(std::max(pageLength, 1)), printStart_(std::max(printStart, 0)), styler_(std::move(commands)) {}

void PageCollector::Line(std::string_view text) {
  std::string clean(text);
  std::erase(clean, '\0');
  if (!clean.empty() && static_cast<std::uint8_t>(clean.front()) == FormFeedByte) {
    // Only marks the page as ended, so repeated form feeds add no blank pages. The rest of this
    // line is dropped and never reaches the styler.
    pageClosed_ = true;
    return;
  }
  // True at the start as well, so a page exists before pages_.back() is used below.
  if (pageClosed_) {
    pages_.emplace_back();
    pageClosed_ = false;
  }
  StyledLine line;
  // Read before the line is styled: the indent has the style left by the previous line, whatever
  // commands this line contains.
  if (printStart_ > 0) line.push_back({styler_.State(), std::string(printStart_, ' ')});
  StyledLine styled = styler_.Style(clean);
  // Joins indent and text of equal style into one run: an indent of 5 and "abc" give one run of 8
  // characters.
  if (!line.empty() && !styled.empty() && styled.front().Style == line.front().Style) {
    line.front().Text += styled.front().Text;
    styled.erase(styled.begin());
  }
  line.insert(line.end(), styled.begin(), styled.end());
  PrintedPage& page = pages_.back();
  page.Lines.push_back(std::move(line));
  if (static_cast<int>(page.Lines.size()) >= pageLength_) pageClosed_ = true;
}

}  // namespace print
