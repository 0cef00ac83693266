// The printer check before every printed line: the status of the destination, the red error box
// that waits until the printer is ready again or the user gives up with Esc, and the abort state
// that makes the rest of such a job skip its lines.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace print {

struct PrinterStatusState {
  bool NoStat = false;        // "/NOSTAT" on the command line: the status is never read
  bool PrintAborted = false;  // Esc in the error box: the rest of the job is skipped
  int BoxPauseMs = 200;       // how long the error box waits between two status reads
};

PrinterStatusState& PrinterPortState();
// A fresh state (tests).
void ResetPrinterStatus();

// Start-up: NoStat when an argument, upper-cased, is "/NOSTAT".
void ScanNoStat(const std::vector<std::string>& args);
// 144 when the output is a file or NoStat is set; else the status of the LPT destination
// (144 ready, 8 off-line).
std::uint8_t PrinterStatus();
// True: send the line; false: skip it. Shows the error box while the printer is off-line or out
// of paper (Esc there sets PrintAborted; the waiting line is still sent). A file output that
// could not be created is reported once and aborts the job.
bool CheckPrinter();
void ClearAbort();
bool PrintAborted();

}  // namespace print
