// The names the print subsystem keeps between runs: header and footer files and the printer
// driver. The profile reads and writes them; the print commands use them.
#pragma once
#include <cstddef>
#include <string>

namespace print {

constexpr std::size_t MaxKpfNameLen = 79;      // header and footer file names
constexpr std::size_t MaxPrinterNameLen = 8;   // driver base name, without ".PRN"

struct PrintSettings {
  std::string HeaderFile;    // header file (.KPF) with its directory; empty: none
  std::string FooterFile;    // footer file (.KPF) with its directory; empty: none
  std::string PrinterName;   // base name of the driver file, upper-case; empty: none
};

// The settings of the run.
PrintSettings& PrintNames();
// Back to a fresh start: every name empty (tests).
void ResetPrintNames();

}  // namespace print
