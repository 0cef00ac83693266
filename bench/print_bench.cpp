// Printing a full document (9999 lines of 140 characters with dot commands and umlauts) through
// the real engine to a file destination, with page numbers, header and footer on.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "editor/editor_state.hpp"
#include "editor/line_store.hpp"
#include "editor/page_layout.hpp"
#include "files/file_routines.hpp"
#include "platform/backend.hpp"
#include "platform/clock.hpp"
#include "platform/headless_backend.hpp"
#include "platform/heap_budget.hpp"
#include "print/drivers/ready_drivers.hpp"
#include "print/header_footer.hpp"
#include "print/print_engine.hpp"
#include "print/printer_driver.hpp"
#include "print/printer_status.hpp"
#include "ui/toolkit.hpp"

namespace {

namespace fs = std::filesystem;

// Sets up the editor, printer driver and document for the time of one benchmark, and takes them
// down again. It changes the working directory and global program state, so two of these must not
// exist at once.
class FullPrint {
 public:
  FullPrint() {
    home_ = fs::current_path();
    std::string pattern = (fs::temp_directory_path() / "wortmal-bench-XXXXXX").string();
    dir_ = ::mkdtemp(pattern.data());
    fs::current_path(dir_);
    platform::SetClock(&clock_);
    platform::SetBackend(&backend_);
    platform::HeapSetBudget(platform::DefaultHeapBudget);
    editor::InitLineStore();
    editor::ResetEditorState();
    ui::BuildDialogs();
    files::SaveStartDir();
    print::InitPrinterDriver(dir_.string());
    print::InitPrintEngine();
    for (const print::PrinterDriver& d : print::ReadyDrivers())
      if (d.Name == "ESCP24") print::TheDriver() = d;
    // Set after the driver has been copied, as the copy replaces the whole record including its
    // port.
    print::TheDriver().Port = print::PortCodeFile;   // ESCP24.ASC, with the codes
    print::OpenPrinterOutput();
    print::ClearKpfBuffers();
    // Header and footer texts are entered after the buffers have been cleared, so the clearing
    // cannot take them away.
    print::HeaderFooter().HeaderBuffer[0] = "Kopfzeile";
    print::HeaderFooter().FooterBuffer[0] = "Fusszeile";
    auto& layout = editor::Layout();
    layout.HeaderLines = layout.FooterLines = 1;
    layout.HeaderOn = layout.FooterOn = layout.PageNumOn = true;
    for (int n = 1; n <= editor::MaxLines; ++n) {
      std::string line(editor::MaxLineLen - 20, static_cast<char>('a' + n % 26));
      // The position is at most 99, so the 20 characters taken out lie within the 120 of the line.
      // The piece put in has 21 bytes, which leaves 121. Its place shifts by one from line to
      // line, so the commands do not stand in a fixed column.
      line.replace(static_cast<std::size_t>(n % 100), 20, ".BFfett\x84\x94\x81.EF und .BU");
      editor::StoreLine(n, line);
    }
  }
  // Output is closed before its directory is left and deleted, and the backend and clock are
  // detached while the members they point to still exist.
  ~FullPrint() {
    print::ClosePrinterDriver();
    ui::DropDialogs();
    editor::InitLineStore();
    platform::SetBackend(nullptr);
    platform::SetClock(nullptr);
    fs::current_path(home_);
    fs::remove_all(dir_);
  }

 private:
  platform::FakeClock clock_;
  // Needs `clock_` built first, so the order of these two declarations matters.
  platform::HeadlessBackend backend_{clock_};
  fs::path home_, dir_;
};

void BM_PrintFullDocumentToFile(benchmark::State& state) {
  FullPrint doc;
  for (auto _ : state) {
    print::OpenPrinterOutput();   // the file starts empty for every run
    if (!print::PrintText(false)) state.SkipWithError("print failed");
  }
  // Closed here, ahead of the destructor, so that the size check sees the finished file. The limit
  // is 1,199,880 bytes; a shorter file marks the run as failed.
  print::ClosePrinterDriver();
  if (files::FileSizeOf("ESCP24.ASC") < 9999u * 120u) state.SkipWithError("output incomplete");
}
BENCHMARK(BM_PrintFullDocumentToFile)->Unit(benchmark::kMillisecond);

}  // namespace
