// Printed lines as a printer lays them out: the dot commands of the driver turned into their
// meaning (bold, italic, underline, pitch …) and the lines gathered into pages of PageLength
// rows. The PDF destination and the page preview both read these pages.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace print {

constexpr int CommandEntries = 21;
constexpr std::uint8_t FormFeedByte = 12;

// The fixed meanings of the entries 1 … 17; 18 … 21 are the user's own and change nothing here.
enum CommandMeaning : int {
  CmdNormal = 1,
  CmdEliteOn, CmdEliteOff,
  CmdDoubleStrikeOn, CmdDoubleStrikeOff,
  CmdCondensedOn, CmdCondensedOff,
  CmdBoldOn, CmdBoldOff,
  CmdDoubleWidthOn, CmdDoubleWidthOff,
  CmdItalicOn, CmdItalicOff,
  CmdUnderlineOn, CmdUnderlineOff,
  CmdControlOn, CmdControlOff,
};

struct PrintStyle {
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  bool DoubleStrike = false;
  bool Condensed = false;     // 17 characters per inch
  bool Elite = false;         // 12 characters per inch
  bool DoubleWidth = false;   // every character twice as wide
  friend bool operator==(const PrintStyle&, const PrintStyle&) = default;
};

// Characters per inch of a style before double width: 17, 12 or 10.
double StylePitch(const PrintStyle& style);

// A stretch of one line in one style; text in code page 437, control bytes kept.
struct StyledRun {
  PrintStyle Style;
  std::string Text;
  friend bool operator==(const StyledRun&, const StyledRun&) = default;
};
using StyledLine = std::vector<StyledRun>;

// The plain text of a styled line.
std::string LineText(const StyledLine& line);

// What the printer would make of the commands: the command text of each entry (trailing blanks
// removed; only three-character commands are ever recognised), whether the entry sends codes
// (an entry without codes leaves its command in the text, as the printer would print it), and
// the translation table on whose characters commands are recognised.
struct DotCommands {
  std::array<std::string, CommandEntries> Command;   // entry k at index k − 1
  std::array<bool, CommandEntries> HasCodes{};
  std::array<std::uint8_t, 256> Translation{};

  DotCommands();   // no commands, identity translation
};

// Turns printed lines into styled lines. The printer's state (bold on …) lasts from line to line
// until a command changes it, as on paper.
class LineStyler {
 public:
  explicit LineStyler(DotCommands commands) : commands_(std::move(commands)) {}
  StyledLine Style(std::string_view text);
  const PrintStyle& State() const { return state_; }

 private:
  // The entry whose command the pending text ends with (highest entry wins), or 0.
  int MatchCommand(std::string_view pending) const;
  void Apply(int entry);

  DotCommands commands_;
  PrintStyle state_;
};

// One sheet: row r of the paper is Lines[r − 1]; rows behind the last line stay empty.
struct PrintedPage {
  std::vector<StyledLine> Lines;
};

// Gathers what the print-line routine receives into pages of PageLength rows: a full page starts
// the next one at its next line, and a line beginning with a form feed ends the page (a page with
// nothing on it is never started by a form feed).
class PageCollector {
 public:
  PageCollector(int pageLength, int printStart, DotCommands commands);
  // Takes one line as the print-line routine gets it: without indent, untranslated.
  void Line(std::string_view text);
  const std::vector<PrintedPage>& Pages() const { return pages_; }
  int PageLength() const { return pageLength_; }

 private:
  int pageLength_;
  int printStart_;
  bool pageClosed_ = true;   // the next line starts a new page
  LineStyler styler_;
  std::vector<PrintedPage> pages_;
};

}  // namespace print
