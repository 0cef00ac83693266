// The PDF destination of a printer port ("pdf:NAME#.pdf" or "pdf:|command" in WORTMAL_LPT1 or
// WORTMAL_LPT2): for the length of a print job it takes the place of the print-line routine,
// lays the lines into pages with the driver's dot commands by meaning, and at the job's end
// hands one PDF to the file or the command.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "print/print_pages.hpp"
#include "print/printer_driver.hpp"

namespace print {

constexpr std::string_view PdfMark = "pdf:";
constexpr char JobNumberMark = '#';

struct PdfTarget {
  std::string FilePattern;          // a file in the current directory, "#" for the job number
  std::vector<std::string> Argv;    // or a command that reads the PDF (started without a shell)
  bool Refused = false;             // a path, a hidden name, an empty or unsplittable command
};

// The target of a port setting, or nothing when the setting is not a PDF destination.
std::optional<PdfTarget> ParsePdfTarget(std::string_view setting);
// The PDF target of LPT1 (lpt 1) or LPT2 (lpt 2) from the environment, or nothing.
std::optional<PdfTarget> LptPdfTarget(int lpt);
// The file name of job n: every "#" becomes n. Empty when the name is refused: it holds "/" or
// starts with "." (after the replacement), or an existing directory has that name.
std::string PdfFileName(std::string_view pattern, int job);

// What the printer would make of the driver's commands (see LineStyler): the commands that are
// exactly three characters long, whether each entry sends codes, the translation table.
DotCommands DotCommandsOf(const PrinterDriver& driver);

// The pages the print engine gives for one job through the print-line routine, with the page
// geometry and commands of the loaded driver. run prints (PrintText, PrintBlock …).
std::vector<PrintedPage> CollectPages(const std::function<void()>& run);

// Job boundaries, called by the print engine for the outermost job. Begin takes the print-line
// routine when the driver's port is an LPT whose setting is a usable PDF target (a refused one
// is left to the port, which reports it off-line); End renders and hands over the PDF and tells
// the user when that failed. Both do nothing while pages are collected for the preview.
void BeginPdfJob();
void EndPdfJob();
bool PdfJobActive();
// The number of the last PDF job of this run (0 before the first).
int PdfJobNumber();
// A fresh state (tests).
void ResetPdfDestination();

}  // namespace print
