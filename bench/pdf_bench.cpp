// A full document of 9999 lines of 140 characters with dot commands laid into sheets of 72 rows
// (66 lines and 6 of perforation) and rendered as a PDF.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "print/pdf_writer.hpp"
#include "print/print_pages.hpp"

namespace {

// Fills the command table with 15 names and flags each as having codes. The test document uses six
// of them: .BF, .EF, .BI, .EI, .BU and .EU.
print::DotCommands Commands() {
  print::DotCommands c;
  const char* names[] = {".BN", ".BE", ".EE", ".BG", ".EG", ".BS", ".ES", ".BF", ".EF", ".BD", ".ED", ".BI", ".EI", ".BU", ".EU"};
  for (int k = 0; k < 15; ++k) {
    c.Command[k] = names[k];
    c.HasCodes[k] = true;
  }
  return c;
}

std::vector<std::string> Document() {
  std::vector<std::string> lines;
  for (int n = 1; n <= 9999; ++n) {
    // The literal is split before the last e because a hex escape takes in as many hex digits as
    // follow; unsplit, the e would become part of the \xe1 escape.
    std::string line = "Zeile " + std::to_string(n) + " .BFfett.EF und .BIkursiv.EI, .BUunterstrichen.EU: Gr\x94\xe1" "e ";
    while (line.size() < 140) line += "Text ";
    line.resize(140);
    lines.push_back(line);
  }
  return lines;
}

void BM_FullDocumentToPdf(benchmark::State& state) {
  const std::vector<std::string> doc = Document();
  for (auto _ : state) {
    print::PageCollector pages(72, 0, Commands());
    for (std::size_t i = 0; i < doc.size(); ++i) {
      pages.Line(doc[i]);
      // After 66 text lines, 6 empty ones complete the 72 rows of a sheet. 9999 lines make 151
      // full sheets and a last one with 33 lines and no padding.
      if ((i + 1) % 66 == 0)
        for (int k = 0; k < 6; ++k) pages.Line("");
    }
    std::string pdf;
    benchmark::DoNotOptimize(print::RenderPdf(pages.Pages(), pages.PageLength(), pdf));
    state.counters["bytes"] = static_cast<double>(pdf.size());
  }
}
BENCHMARK(BM_FullDocumentToPdf)->Unit(benchmark::kMillisecond);

}  // namespace
