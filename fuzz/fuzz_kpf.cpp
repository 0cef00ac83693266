// Header and footer files (.KPF, also the letterheads): the input's first two bytes set the page
// length and perforation, the rest up to the first 0x00 is the header file, the rest after it the
// footer file. Both are loaded as at start-up and printed on every page of a two-page document.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz_print_support.hpp"

namespace {

// Every slot holds exactly one padded line and no more lines count than the file gave.
void CheckBuffer(const print::KpfBuffer& buffer, int lines) {
  if (lines < 0 || lines > print::MaxKpfLines) std::abort();
  for (const std::string& slot : buffer)
    if (slot.size() != static_cast<std::size_t>(print::MaxKpfLineLen)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static fuzz_support::PrintSession session;
  if (size < 2) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 2, size - 2);
  const auto [header, footer] = fuzz_support::CutAt(bytes, '\0');

  session.Begin();
  print::PrintNames().HeaderFile = fuzz_support::WriteFile("KOPF.KPF", header);
  print::PrintNames().FooterFile = fuzz_support::WriteFile("FUSS.KPF", footer);
  print::PrinterDriver& driver = print::TheDriver();
  driver.PageLength = data[0];
  driver.Perforation = data[1];
  print::OpenPrinterOutput();
  print::LoadKpfFilesAtStart();
  const auto& layout = editor::Layout();
  CheckBuffer(print::HeaderFooter().HeaderBuffer, layout.HeaderLines);
  CheckBuffer(print::HeaderFooter().FooterBuffer, layout.FooterLines);
  print::SwitchHeader();
  print::SwitchFooter();
  print::SwitchPageNumbers();
  for (int n = 1; n <= 80; ++n) editor::StoreLine(n, "Zeile " + std::to_string(n));
  fuzz_support::PrintSession::PrintDocument();
  session.End();
  return 0;
}
