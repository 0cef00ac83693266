// The letter tools: the DIN letterhead, the placeholders filled from the chosen address, and the
// sender line.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace letters {

// What the letters need from printing; the application fills the slots at start-up.
struct LetterHooks {
  // The lines of the loaded letterhead (at most 9, code page 437); none when the slot is empty.
  std::function<std::vector<std::string>()> HeaderText;
  // Prints the document without asking; false when the user cancelled it with Esc.
  std::function<bool()> PrintLetter;
  // Around a whole form-letter run: the letters go to the printer as one job.
  std::function<void()> BeginPrintRun;
  std::function<void()> EndPrintRun;
};
LetterHooks& Hooks();

// Placeholders in the order they are tested; a later one wins where several occur in a line.
constexpr int PlaceholderCount = 10;

// Writes the letterhead into the first lines of the document.
void BuildLetterhead();
// Replaces every placeholder by the field of CurrentAddress; ask: warn and ask first.
void FillPlaceholders(bool ask);
// Edits the sender line; Esc restores it.
void EditSenderLine();
// Formats the paragraph of line n as Alt-F would, the cursor line kept.
void FormatParagraphOf(int n);

}  // namespace letters
