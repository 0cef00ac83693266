// The print engine: the document page by page with header, footer and page numbers, the marked
// block, and files named on the command line. Every printed line goes through one replaceable
// print-line routine (PrintLine unless a destination that collects lines put in its own).
#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "platform/version.hpp"

namespace print {

// One printed line, its text as stored (dot commands, 0xFF marker and all).
using PrintLineProc = std::function<void(std::string_view text)>;

struct PrintEngineState {
  PrintLineProc PrintLineRoutine;               // every print path calls lines through this
  int JobDepth = 0;                             // nested BeginPrintJob calls still open
  std::string Banner = platform::VersionBanner(); // shown on the hint line while "/P" prints
};

PrintEngineState& Engine();
// Start-up: the print-line routine := PrintLine.
void InitPrintEngine();

// Sends one line through the print-line routine.
void PrintThrough(std::string_view text);

// A print job: a command destination gets the whole job as one input, handed over at its end.
// Jobs nest (a form-letter run around its letters); only the outermost end hands over. A job that
// did not reach its command whole is reported unless the user cancelled it.
void BeginPrintJob();
void EndPrintJob();

// The codes of entry k (1 … 21); empty for the text file port or when no driver is loaded.
std::string DriverCodes(int k);
// The characters of a line, translated, with dot commands replaced by their codes and control
// characters between the ".BA" and ".EA" codes; no line end.
void SendTranslated(std::string_view text);
// The driver-aware line writer: NUL bytes removed, the printer check, a form feed alone or
// PrintStart blanks, the translated line and CR LF.
void PrintLine(std::string_view text);

// Document lines per page (shared with the screen view's page display).
int LinesPerPage();
// True when a page holds text lines; otherwise "Nicht genügend Platz auf dem Papier".
bool PaperCheck();

// The whole document. ask: "Text auf Drucker ausgeben?" first. False when declined, or cancelled
// with Esc (here or in the printer error box).
bool PrintText(bool ask);
// The marked block's columns, line by line, without pages.
void PrintBlock();
// Every ordinary file matching the pattern (a name or a DOS mask, with or without a directory)
// becomes the document and is printed. Returns the number of files found.
int PrintFiles(std::string_view pattern);

}  // namespace print
