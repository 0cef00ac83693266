// Typing rules on the cursor line. Every change goes through GetLine/StoreLine, so trailing blanks
// and the paragraph marker are normalised on each store.
#include "editor/typing.hpp"

#include <algorithm>
#include <string>
#include <string_view>

#include "editor/blocks.hpp"
#include "editor/editor_state.hpp"
#include "editor/format.hpp"
#include "editor/line_store.hpp"
#include "editor/line_text.hpp"
#include "editor/screen_view.hpp"
#include "platform/screen.hpp"
#include "platform/text_util.hpp"
#include "platform/window_kit.hpp"
#include "ui/line_input.hpp"
#include "ui/keyboard.hpp"
#include "ui/windows.hpp"

namespace editor {

namespace {

constexpr int TabWidth = 10;
constexpr int PageKeepRows = 5;              // a page key moves ScreenRows - 5 lines
constexpr int RowsSwitchPauseMs = 50;
constexpr int DateAdvance = 9;               // the cursor moves past the 8 characters and one more
constexpr unsigned char AsciiBlankCode = 255;

bool BlankUpTo(std::string_view line, int col) {
  return std::all_of(line.begin(), line.begin() + col, IsBlank);
}

// Inserts text at col; false (line unchanged) when a character would pass column 140.
// Done in place: this runs for every typed character.
bool InsertKeepingAll(TextLine& line, int col, std::string_view text) {
  line.resize(MaxLineLen, ' ');
  const std::size_t at = std::min(ColIndex(col), line.size());
  const std::size_t kept = std::min(text.size(), line.size() - at);   // characters of text that fit
  // What is pushed past column 140 (the line's last `kept` characters, and any rest of text).
  const auto pushedOut = line.end() - static_cast<std::ptrdiff_t>(kept);
  if (!std::all_of(pushedOut, line.end(), IsBlank) || !std::all_of(text.begin() + kept, text.end(), IsBlank))
    return false;
  std::copy_backward(line.begin() + static_cast<std::ptrdiff_t>(at), pushedOut, line.end());
  std::copy_n(text.begin(), kept, line.begin() + static_cast<std::ptrdiff_t>(at));
  return true;
}

int LastVisibleLine() { return Ed().TopLine + TextRows() - 1; }

void ShowCursorRow() {
  if (Ed().CurLine > LastVisibleLine()) {
    ScrollDown();
  } else {
    RedrawLine(Ed().CurLine);
  }
}

// Column of the paragraph-end marker in a line, 0 when the line has none.
int MarkerColumn(const TextLine& line) {
  const std::size_t at = line.find(HardReturn);
  return at == std::string::npos ? 0 : static_cast<int>(at) + 1;
}

// How the word being typed moves to a new line.
struct WrapPlan {
  bool needed = false;  // text stands left of the word: the word must go to a new line
  bool wraps = false;   // false: not needed, or the wrap could not keep all text
  int wordCol = 0;      // first column of the word being typed (k)
  bool markerAlone = false;   // the new line holds only the paragraph end
  TextLine above;       // the line left behind
  TextLine below;       // the new line: the word and what follows it, from LeftMargin
};

enum class WrapResult { NotNeeded, Wrapped, Refused };

WrapPlan PlanWrap(const TextLine& line, int curCol) {
  WrapPlan plan;
  const EditorState& ed = Ed();
  int k = std::min(curCol - 1, MaxLineLen);
  while (k > 0 && !IsBlank(line[ColIndex(k)])) --k;
  ++k;
  plan.wordCol = k;
  if (BlankUpTo(line, k - 1)) return plan;
  plan.needed = true;
  if (ed.CurLine >= MaxLines) return plan;   // no line 10000 to wrap into
  const int end = TextLength(line);
  const std::string tail = k <= end ? line.substr(ColIndex(k), static_cast<std::size_t>(end - k + 1)) : std::string();
  if (ed.LeftMargin - 1 + static_cast<int>(tail.size()) > MaxLineLen) return plan;
  plan.below = std::string(ColIndex(ed.LeftMargin), ' ') + tail;
  // A blank typed behind the paragraph end wraps with nothing to carry: the end goes along, and
  // the cursor behind it types into LeftMargin.
  plan.markerAlone = tail.empty() && line.find(HardReturn) != std::string::npos;
  if (plan.markerAlone) plan.below += HardReturn;
  plan.below.resize(MaxLineLen, ' ');
  plan.above = line;
  std::fill(plan.above.begin() + static_cast<std::ptrdiff_t>(ColIndex(k)), plan.above.end(), ' ');
  std::replace(plan.above.begin(), plan.above.end(), HardReturn, ' ');   // the paragraph goes on
  if (ed.Justify) {
    const TextLine justified = LineJustify(plan.above, ed.LeftMargin, ed.RightMargin);
    if (NonBlankCount(justified) == NonBlankCount(plan.above)) plan.above = justified;
  }
  plan.wraps = true;
  return plan;
}

WrapResult ApplyWrap(const WrapPlan& plan) {
  EditorState& ed = Ed();
  if (!plan.needed) return WrapResult::NotNeeded;
  // A full document has no line to open: the wrap is refused, as the character must be.
  if (!plan.wraps || !InsertLines(ed.CurLine + 1, 1)) return WrapResult::Refused;
  // The new line first: when memory is short nothing may be cut from the line above.
  if (!StoreLine(ed.CurLine + 1, plan.below) || !StoreLine(ed.CurLine, plan.above)) {
    DeleteLines(ed.CurLine + 1, 1);
    return WrapResult::Refused;
  }
  ++ed.CurLine;
  ed.CurCol = ed.CurCol + ed.LeftMargin - plan.wordCol + (plan.markerAlone ? 1 : 0);
  ed.WrappedThisPass = true;
  RedrawText();
  return WrapResult::Wrapped;
}

WrapResult WrapCursorLine() {
  const EditorState& ed = Ed();
  return ApplyWrap(PlanWrap(GetLine(ed.CurLine), ed.CurCol));
}

// The line without trailing blanks followed by next; false when the result passes column 140.
bool Joined(const TextLine& line, const TextLine& next, TextLine& result) {
  const std::string head = TextPart(line);
  const std::string tail = TextPart(next);
  // A marker inside the joined text turns into a blank and comes back at its end.
  const std::string joined = head + tail;
  std::string plain = joined;
  std::replace(plain.begin(), plain.end(), HardReturn, ' ');
  const int markerCols = joined.find(HardReturn) != std::string::npos ? 1 : 0;
  if (TextLength(plain) + markerCols > MaxLineLen) return false;
  result = joined;
  return true;
}

void RemoveCharAt(int col) {
  const EditorState& ed = Ed();
  TextLine line = GetLine(ed.CurLine);
  line.erase(ColIndex(col), 1);
  line += ' ';
  StoreLine(ed.CurLine, line);
  RedrawLine(ed.CurLine);
}

bool CursorOnText() {
  const EditorState& ed = Ed();
  return TextLength(GetLine(ed.CurLine)) >= ed.CurCol;
}

void InsertAtCursor(const std::string& text) {
  EditorState& ed = Ed();
  TextLine line = GetLine(ed.CurLine);
  if (!InsertKeepingAll(line, ed.CurCol, text)) {
    platform::WarnBeep();
    return;
  }
  if (!StoreLine(ed.CurLine, line)) return;
  ed.CurCol = std::min(ed.CurCol + DateAdvance, MaxLineLen);
  RedrawText();
}

}  // namespace

void TypeChar(char c) {
  EditorState& ed = Ed();
  ed.CurCol = std::clamp(ed.CurCol, 1, MaxLineLen);
  const int col = ed.CurCol;
  const TextLine before = GetLine(ed.CurLine);
  // Behind or onto the paragraph end the text goes on as if the marker were not there: its cell
  // is no extra blank, no character replaces it, and it comes back behind the last character.
  const int marker = MarkerColumn(before);
  const bool atEnd = marker != 0 && col >= marker;
  const int at = atEnd && col > marker ? col - 1 : col;   // where c lands
  TextLine typed = before;
  if (atEnd) typed[ColIndex(marker)] = ' ';
  if (ed.OverwriteMode) {
    typed[ColIndex(at)] = c;
  } else if (!InsertKeepingAll(typed, at, std::string(1, c))) {
    platform::WarnBeep();
    return;
  }
  if (atEnd) {
    const int end = TextLength(typed);
    if (end >= MaxLineLen) {   // no column left for the paragraph end
      platform::WarnBeep();
      return;
    }
    typed[ColIndex(end + 1)] = HardReturn;
  }
  const bool full = at == MaxLineLen;   // in column 140 the cursor could not move on
  const bool wrapColumn = at == ed.RightMargin;
  if (full && !(wrapColumn && PlanWrap(typed, at + 1).wraps)) {
    platform::WarnBeep();
    return;
  }
  if (!StoreLine(ed.CurLine, typed)) return;
  // At the paragraph end the cursor stands on the marker behind a typed character; a typed blank
  // is not stored there, so the cursor stands behind the marker, where the next character lands
  // one column further left.
  ed.CurCol = !atEnd ? col + 1 : c == ' ' ? at + 2 : at + 1;
  const WrapResult wrap = wrapColumn ? WrapCursorLine() : WrapResult::NotNeeded;
  if (wrap == WrapResult::Refused || (full && wrap != WrapResult::Wrapped)) {
    StoreLine(ed.CurLine, before);
    ed.CurCol = col;
    platform::WarnBeep();
    return;
  }
  ShowCursorRow();
}


void NewLine() {
  EditorState& ed = Ed();
  const int col = std::clamp(ed.CurCol, 1, MaxLineLen);
  TextLine line = GetLine(ed.CurLine);
  // On the last line there is no line to split into; with nothing to carry the line just ends.
  const bool split = !ed.OverwriteMode && ed.CurLine < MaxLines;
  if (!ed.OverwriteMode && ed.CurLine >= MaxLines) {
    if (TextLength(std::string_view(line).substr(ColIndex(col))) > 0) {
      platform::WarnBeep();
      return;
    }
    line.resize(ColIndex(col));
  }
  if (split) {
    const std::string tail = TextPart(std::string_view(line).substr(ColIndex(col)));
    if (!InsertLines(ed.CurLine + 1, 1)) {
      platform::WarnBeep();
      return;
    }
    // The split-off text starts at LeftMargin, further left only where it would not fit.
    const int start = std::min(ed.LeftMargin, MaxLineLen + 1 - static_cast<int>(tail.size()));
    if (!StoreLine(ed.CurLine + 1, std::string(ColIndex(start), ' ') + tail)) {
      DeleteLines(ed.CurLine + 1, 1);
      return;
    }
    line.resize(ColIndex(col));
  }
  std::replace(line.begin(), line.end(), HardReturn, ' ');
  if (!StoreLine(ed.CurLine, TextPart(line) + HardReturn)) {
    if (split) DeleteLines(ed.CurLine + 1, 1);   // the split-off copy goes again
    return;
  }
  ed.CurLine = std::min(ed.CurLine + 1, MaxLines);
  ed.CurCol = ed.LeftMargin;
  RedrawText();
}

void DeleteLeft() {
  EditorState& ed = Ed();
  if (ed.CurCol > 1) {
    --ed.CurCol;
    if (CursorOnText()) RemoveCharAt(ed.CurCol);
    return;
  }
  if (ed.CurLine <= 1) return;
  const TextLine previous = GetLine(ed.CurLine - 1);
  TextLine joined;
  if (!Joined(previous, GetLine(ed.CurLine), joined)) {
    platform::WarnBeep();
    return;
  }
  if (!StoreLine(ed.CurLine - 1, joined)) return;
  DeleteLines(ed.CurLine, 1);
  --ed.CurLine;
  ed.CurCol = std::min(TextLength(previous) + 1, MaxLineLen);
  RedrawText();
}

void DeleteHere() {
  if (CursorOnText()) {
    RemoveCharAt(Ed().CurCol);
  } else {
    JoinNext();
  }
}

void JoinNext() {
  const EditorState& ed = Ed();
  const TextLine line = GetLine(ed.CurLine);
  if (TextLength(line) == 0) {
    DeleteLines(ed.CurLine, 1);
  } else {
    TextLine joined;
    if (!Joined(line, GetLine(ed.CurLine + 1), joined)) {
      platform::WarnBeep();
      return;
    }
    if (!StoreLine(ed.CurLine, joined)) return;
    if (ed.CurLine < MaxLines) DeleteLines(ed.CurLine + 1, 1);
  }
  RedrawText();
}

void TabRight() {
  EditorState& ed = Ed();
  const int stop = std::min((ed.CurCol / TabWidth + 1) * TabWidth, MaxLineLen);
  if (ed.CurLine > 1) {
    const TextLine above = GetLine(ed.CurLine - 1);
    int col = ed.CurCol;
    while (col < MaxLineLen && !IsBlank(above[ColIndex(col)])) ++col;
    while (col < MaxLineLen && IsBlank(above[ColIndex(col)])) ++col;
    if (col < stop) {
      ed.CurCol = col;
      return;
    }
  }
  ed.CurCol = stop;
}

void PageUp() {
  EditorState& ed = Ed();
  const int page = platform::ScreenRows() - PageKeepRows;
  if (page < ed.TopLine) {
    ed.CurLine = std::max(ed.CurLine - page, 1);
    ed.TopLine -= page;
  } else {
    ed.CurCol = ed.LeftMargin;
    ed.CurLine = 1;
    ed.TopLine = 1;
  }
  RedrawText();
}

void PageDown() {
  EditorState& ed = Ed();
  if (ed.CurLine >= MaxLines - platform::ScreenRows()) return;
  const int page = platform::ScreenRows() - PageKeepRows;
  ed.CurLine += page;
  ed.TopLine += page;
  RedrawText();
}

void DeleteWordAtCursor() {
  const EditorState& ed = Ed();
  std::string line = GetLine(ed.CurLine);
  ui::DeleteWordRight(line, ed.CurCol);
  StoreLine(ed.CurLine, line);
  RedrawText();
}

void DeleteToLineEnd() {
  const EditorState& ed = Ed();
  TextLine line = GetLine(ed.CurLine);
  line.resize(ColIndex(std::clamp(ed.CurCol, 1, MaxLineLen)));
  StoreLine(ed.CurLine, line);
  RedrawLine(ed.CurLine);
}

void InsertDate() { InsertAtCursor(DateText()); }
void InsertTime() { InsertAtCursor(ui::ClockText()); }

void CaseWord(bool upper) {
  const EditorState& ed = Ed();
  TextLine line = GetLine(ed.CurLine);
  const WordSpan word = WordBounds(TextPart(line), ed.CurCol);
  if (word.start > 0) {
    for (int col = word.start; col <= word.end; ++col) {
      char& ch = line[ColIndex(col)];
      ch = upper ? platform::AsciiUpper(ch) : platform::AsciiLower(ch);
    }
  }
  StoreLine(ed.CurLine, line);
  RedrawText();
}

void TypeAsciiChar() {
  const std::uint8_t code = Ed().AsciiChar;
  TypeChar(code == AsciiBlankCode ? ' ' : static_cast<char>(code));
}

void ToggleRows() {
  const platform::Adapter adapter = platform::GetAdapter();
  if (adapter == platform::Adapter::Monochrome || adapter == platform::Adapter::Cga) return;
  const int wanted = platform::ScreenRows() == platform::StandardScreenRows
                         ? platform::MaxScreenRows   // the window kit falls back to 43 where 50 do not fit
                         : platform::StandardScreenRows;
  if (!platform::SetScreenRows(wanted)) return;
  EditorState& ed = Ed();
  ed.TopLine = CentreTop(ed.CurLine);
  ui::RebuildHintLine();
  RedrawText();
  DrawFrame();
  platform::PauseUnlessKey(RowsSwitchPauseMs);
}

}  // namespace editor
