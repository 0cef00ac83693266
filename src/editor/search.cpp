// Search and replace over the line store.
#include "editor/search.hpp"

#include <algorithm>
#include <array>
#include <optional>

#include "editor/editor_loop.hpp"
#include "editor/editor_state.hpp"
#include "editor/line_store.hpp"
#include "editor/screen_view.hpp"
#include "platform/codepage.hpp"
#include "platform/text_util.hpp"
#include "platform/window_kit.hpp"
#include "ui/dialogs.hpp"
#include "ui/line_input.hpp"
#include "ui/toolkit.hpp"

namespace editor {

namespace {

// Finds and replaces words line by line, with the last words and option letters kept in one shared
// state. Both searches go through FindInLine and pass over blank lines that cannot match.
// RunSearch hands a hit back through its arguments, while ReplaceAll builds a new line, stores it
// and goes on in the line as read back. The question before a replacement is a callback, which
// FindReplace fills with AskOnScreen. Options have to pass NormaliseOptions before they are used,
// since their letters are compared in upper case.
constexpr std::string_view PromptWord = "Suchwort";
constexpr std::string_view PromptReplaceBy = "Ersatzwort";
constexpr std::string_view PromptFindOptions = "Optionen (G,U)";
constexpr std::string_view PromptReplaceOptions = "Optionen (G,U,N)";
constexpr std::string_view ReplaceQuestionText = "Wort ersetzen? (J/N/ESC)";
const std::string WordPicture(SearchWordMax, 'X');
const std::string OptionsPicture(OptionsMax, 'X');

bool HasOption(std::string_view options, char letter) { return options.find(letter) != std::string_view::npos; }

// A blank line matches only a word made of blanks, so it need not be fetched otherwise.
bool CanSkipBlankLine(int n, std::string_view word) {
  return LineIsBlank(n) && word.find_first_not_of(' ') != std::string_view::npos;
}

// Edits value in the input box; false (value unchanged) when left with Esc.
bool Prompt(std::string_view prompt, const std::string& picture, std::string& value) {
  // Ask edits value in place, so the old text is kept for putting back after Esc.
  const std::string before = value;
  ui::InputBox().Ask(std::string(prompt), picture, value);
  if (ui::LastExit() == ui::ExitEsc) {
    value = before;
    return false;
  }
  return true;
}

bool PromptOptions(std::string_view prompt, std::string& options) {
  if (!Prompt(prompt, OptionsPicture, options)) return false;
  options = NormaliseOptions(options);
  return true;
}

// The question at an occurrence, with the cursor on it.
ReplaceAnswer AskOnScreen(int line, int col) {
  EditorState& ed = Ed();
  ed.CurLine = line;
  ed.CurCol = col;
  ed.TopLine = CentreTop(line);
  // UpdateScrollCol works from CurCol, so the cursor is set before it. It may redraw the frame and
  // with it the bottom row, so the question is shown last.
  UpdateScrollCol();
  RedrawText();
  ui::HintShow(ReplaceQuestionText);
  for (;;) {
    switch (EditorReadKey()) {
      case 'J': case 'j': return ReplaceAnswer::Replace;
      case 'N': case 'n': return ReplaceAnswer::Skip;
      case platform::KeyEsc: return ReplaceAnswer::Stop;
      default: break;
    }
  }
}

// The line with the occurrence at col replaced; empty when text would pass column 140.
std::optional<TextLine> Replaced(const TextLine& view, int col, std::size_t wordLength, const std::string& by) {
  TextLine line = view;
  // The blanks appended keep the width before by goes in. Replacing 3 characters by 5 takes a
  // 140-column view to 137, 140 and then 145, and the resize may cut the last 5 only because the
  // length check found no text there.
  line.erase(static_cast<std::size_t>(col - 1), wordLength);
  line.append(wordLength, ' ');
  line.insert(static_cast<std::size_t>(col - 1), by);
  if (TextLength(line) > MaxLineLen) return std::nullopt;
  line.resize(MaxLineLen);
  return line;
}

}  // namespace

SearchState& Search() {
  static SearchState state;
  return state;
}

// Assigns into the same object, so references obtained from Search() stay valid.
void ResetSearchState() { Search() = SearchState{}; }

std::string NormaliseOptions(std::string_view options) {
  return platform::UpperCase(options.substr(0, OptionsMax));
}

int FindInLine(std::string_view view, std::string_view word, int from, bool ignoreCase) {
  // A from behind the view's end counts as no hit, so callers may step past the last column
  // without a check of their own.
  if (word.empty() || from < 1 || static_cast<std::size_t>(from) > view.size()) return 0;
  if (!ignoreCase) {
    const std::size_t at = view.find(word, static_cast<std::size_t>(from - 1));
    return at == std::string_view::npos ? 0 : static_cast<int>(at) + 1;
  }
  // Both folded into buffers of their own, then the plain search.
  std::array<char, MaxLineLen> line{};
  std::array<char, SearchWordMax> folded{};
  // Input too long for the buffers is compared character by character instead, with the same
  // result.
  if (view.size() > line.size() || word.size() > folded.size()) {
    const auto it = std::search(view.begin() + (from - 1), view.end(), word.begin(), word.end(),
                                [](char a, char b) { return platform::AsciiUpper(a) == platform::AsciiUpper(b); });
    return it == view.end() ? 0 : static_cast<int>(it - view.begin()) + 1;
  }
  std::transform(view.begin(), view.end(), line.begin(), platform::AsciiUpper);
  std::transform(word.begin(), word.end(), folded.begin(), platform::AsciiUpper);
  return FindInLine(std::string_view(line.data(), view.size()), std::string_view(folded.data(), word.size()), from,
                    false);
}

void RunSearch(int& col, int& line) {
  SearchState& s = Search();
  int start = line;
  if (const auto g = s.FindOptions.find(OptionFromTop); g != std::string::npos) {
    start = 1;
    s.FindOptions.erase(g, 1);
  }
  const bool ignoreCase = HasOption(s.FindOptions, OptionIgnoreCase);
  // n is raised before its line is read, so it starts one line early and still names the right
  // line when a hit ends the loop.
  int n = start - 1;
  int found = 0;
  while (n <= Doc().LastLine && found == 0) {
    ++n;
    if (CanSkipBlankLine(n, s.FindText)) continue;
    // Looks from column 1 even in the starting line; the col passed in plays no part.
    found = FindInLine(GetLine(n), s.FindText, 1, ignoreCase);
  }
  // With LastLine 5 and no hit, n ends at 6 and so does line; the limit matters when the document
  // fills all lines.
  line = std::min(n, MaxLines);
  if (found != 0) col = found;
}

void Find(int& col, int& line, bool ask) {
  SearchState& s = Search();
  if (ask) {
    if (!Prompt(PromptWord, WordPicture, s.FindText)) return;
    if (!PromptOptions(PromptFindOptions, s.FindOptions)) return;
  }
  RunSearch(col, line);
}

void ReplaceAll(const ReplaceQuestion& ask) {
  const SearchState& s = Search();
  const std::string& word = s.ReplaceText;
  if (word.empty()) return;
  const bool ignoreCase = HasOption(s.ReplaceOptions, OptionIgnoreCase);
  const bool noAsk = HasOption(s.ReplaceOptions, OptionNoAsk);
  // The cursor line is read once at the start. AskOnScreen moves CurLine later, but n counts on by
  // itself.
  for (int n = HasOption(s.ReplaceOptions, OptionFromTop) ? 1 : Ed().CurLine; n <= Doc().LastLine; ++n) {
    if (CanSkipBlankLine(n, word)) continue;
    TextLine view = GetLine(n);
    int from = 1;
    while (const int col = FindInLine(view, word, from, ignoreCase)) {
      // First column after the occurrence. Skipping "aa" at column 1 of "aaa" goes on at column 3,
      // so the overlapping one at column 2 is not offered.
      const int behind = col + static_cast<int>(word.size());
      if (!noAsk) {
        const ReplaceAnswer answer = ask(n, col);
        // Replacements already stored stay in the document.
        if (answer == ReplaceAnswer::Stop) return;
        if (answer == ReplaceAnswer::Skip) {
          from = behind;
          continue;
        }
      }
      const std::optional<TextLine> replaced = Replaced(view, col, word.size(), s.ReplaceBy);
      if (!replaced) {
        platform::WarnBeep();
        from = behind;
        continue;
      }
      // The inserted text is never searched again; an empty replacement that changed nothing
      // (blanks replaced in the blanks behind the text) must not be found over and over.
      from = col + static_cast<int>(s.ReplaceBy.size());
      // Otherwise an empty replacement leaves from at col, where the following text has moved up:
      // removing "x" from "xx" finds the second one at column 1 again.
      if (*replaced == view && s.ReplaceBy.empty()) from = behind;
      if (!StoreLine(n, *replaced)) return;   // memory is short: the store has said so, the run ends
      // Storing normalises trailing blanks and the paragraph marker, so the next search needs the
      // line as the store now holds it.
      view = GetLine(n);
    }
  }
}

void FindReplace() {
  SearchState& s = Search();
  if (!Prompt(PromptWord, WordPicture, s.ReplaceText)) return;
  if (!Prompt(PromptReplaceBy, WordPicture, s.ReplaceBy)) return;
  if (!PromptOptions(PromptReplaceOptions, s.ReplaceOptions)) return;
  ReplaceAll(AskOnScreen);
  // Puts the bottom row back where the question stood.
  DrawFrame();
}

}  // namespace editor
