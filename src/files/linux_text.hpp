// Documents in Linux text form: read into the line store as paragraphs cut at the margins, and
// written back one line per paragraph. Each paragraph read keeps the bytes it came from, keyed by
// the document lines it became, so that a paragraph nobody changed is written back byte for byte
// (trailing blanks, several blanks, CR LF, stand-ins and all) wherever it moved.
#pragma once
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "files/text_file.hpp"
#include "files/utf8_text.hpp"

namespace files {

constexpr char DefaultStandIn = '?';

// The file bytes of one paragraph: its text and its line end.
struct LoadedParagraph {
  std::string text;
  std::string end;
};

struct LinuxTextState {
  std::string LineEnd = "\n";   // ends paragraphs written anew
  std::string Tail = "\n";      // follows the last paragraph of the document (its line end and
                                //   the empty lines after it; empty when the file had no end)
  int LoadLeft = 10;            // left margin the paragraphs were cut at
  int Generation = -1;          // Doc().DocumentsBegun of the document this memory belongs to
  std::unordered_map<std::string, std::vector<LoadedParagraph>> Loaded;   // by stored lines
};
LinuxTextState& LinuxText();
void ResetLinuxText();

// Asks before a Linux text that needs stand-ins or holds bytes that are not UTF-8 is read: the
// list of what is missing, "Abbrechen" or go on. True to go on. name: the file's name as shown.
bool ConfirmLinuxText(std::string_view name, const Utf8Scan& scan);

// Stores the paragraphs of a Linux text as document lines at, at + 1, … (insert: a blank line is
// opened for each one first), cut at the current margins. whole: the bytes are the document's
// file, so the line end and what follows the last paragraph are remembered too.
ReadOutcome ReadLinuxText(std::string_view bytes, int at, bool insert, bool whole, const std::string& lineEnd);

// Lines first … last as Linux text; wholeDocument: the last paragraph gets the remembered tail.
std::string EncodeLinuxText(int first, int last, bool wholeDocument);

// ^OU: the document changes between DOS form and Linux text; it then counts as changed.
void ToggleTextForm();

}  // namespace files
