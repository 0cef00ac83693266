// Search and replace: the remembered words and options of ^QF, ^L and ^QA, and the searches
// over the 140-column view of each line (blanks behind the text and the hard-return marker are
// ordinary characters to them).
#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace editor {

constexpr int SearchWordMax = 50;   // longest search or replacement word
constexpr int OptionsMax = 4;       // option letters kept

// Option letters (upper case).
constexpr char OptionFromTop = 'G';     // start at line 1
constexpr char OptionIgnoreCase = 'U';  // a..z match A..Z (umlauts are not folded)
constexpr char OptionNoAsk = 'N';       // replace without asking

struct SearchState {
  std::string FindText;        // word of ^QF and ^L
  std::string FindOptions;     // their options; G is dropped once applied
  std::string ReplaceText;     // word that ^QA replaces
  std::string ReplaceBy;       // its replacement
  std::string ReplaceOptions;  // options of ^QA; G stays
};

// The one search state of the program (lives as long as it runs, never saved).
SearchState& Search();
void ResetSearchState();

// Option text as kept: upper-cased (ASCII letters) and cut to four characters.
std::string NormaliseOptions(std::string_view options);

// Column (1-based) of the first occurrence of word in the 140-column view at or behind column
// from; 0 when there is none. An empty word is never found.
int FindInLine(std::string_view view, std::string_view word, int from, bool ignoreCase);

// The search of ^QF and ^L on FindText and FindOptions: from line `line` (line 1 with G, which is
// then removed from the options) down to LastLine. Found: line and col are the occurrence;
// otherwise line is one past the lines searched (at most 9999) and col stays.
void RunSearch(int& col, int& line);

// ^QF: asks for the word and the options when ask is set (Esc changes nothing), then searches.
void Find(int& col, int& line, bool ask);

// How the user answered "Wort ersetzen? (J/N/ESC)".
enum class ReplaceAnswer { Replace, Skip, Stop };
using ReplaceQuestion = std::function<ReplaceAnswer(int line, int col)>;

// Replaces ReplaceText by ReplaceBy from the cursor line (line 1 with G) to LastLine, asking
// `ask` for every occurrence unless the options hold N. Inserted text is never searched again;
// a replacement that would push text past column 140 is left out with a beep. A replacement the
// store refuses for lack of memory ends the run ("Textspeicher voll!").
void ReplaceAll(const ReplaceQuestion& ask);

// ^QA: asks for the word, the replacement and the options (Esc in any ends it), then replaces,
// asking on the screen at every occurrence unless N is given; redraws the bottom line.
void FindReplace();

}  // namespace editor
