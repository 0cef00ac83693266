// Printer drivers (.PRN) of both sizes: a record read back from its own bytes must be the same
// driver, and a loaded driver prints a page that uses every one of its dot commands and every
// character through its translation table.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz_print_support.hpp"

namespace {

// Lines that call every entry of the driver, control characters and every upper character.
void SetDocument(const print::PrinterDriver& driver) {
  editor::ClearDocument();
  std::string commands;
  for (const print::CodeEntry& entry : driver.Entries) commands += entry.Command + "Wort ";
  std::string controls, upper;
  for (int c = 1; c < 32; ++c) controls += static_cast<char>(c);
  for (int c = 128; c < 255; ++c) upper += static_cast<char>(c);
  const std::string lines[] = {commands, controls, upper.substr(0, 70), upper.substr(70),
                               std::string(1, static_cast<char>(editor::HardReturn))};
  int n = 0;
  for (const std::string& line : lines) {
    for (std::size_t at = 0; at < line.size(); at += editor::MaxLineLen)
      editor::StoreLine(++n, line.substr(at, editor::MaxLineLen));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static fuzz_support::PrintSession session;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const auto driver = print::DecodeDriver(bytes);
  if (driver) {
    const auto again = print::DecodeDriver(print::EncodeDriver(*driver));
    if (!again || !(*again == *driver)) std::abort();
  }

  session.Begin();
  fuzz_support::WriteFile("FUZZ.PRN", bytes);
  if (print::LoadDriver("FUZZ") != driver.has_value()) std::abort();
  if (driver) {
    SetDocument(*driver);
    fuzz_support::PrintSession::PrintDocument();
  }
  session.End();
  return 0;
}
