// The print module on a headless screen for the fuzz targets: LPT1 goes to a file in the scratch
// directory, the printer error box never pauses, and every file a run made is removed after it.
#pragma once
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "editor/editor_state.hpp"
#include "editor/line_store.hpp"
#include "editor/page_layout.hpp"
#include "files/file_picker.hpp"
#include "files/file_routines.hpp"
#include "fuzz_support.hpp"
#include "platform/heap_budget.hpp"
#include "platform/printer_port.hpp"
#include "print/header_footer.hpp"
#include "print/print_engine.hpp"
#include "print/print_settings.hpp"
#include "print/printer_driver.hpp"
#include "print/printer_status.hpp"
#include "ui/colours.hpp"
#include "ui/toolkit.hpp"

namespace fuzz_support {

class PrintSession {
 public:
  PrintSession() {
    Scratch();
    ::setenv(platform::Lpt1Variable, (Scratch() / "lpt1.out").c_str(), 1);
    ::unsetenv(platform::Lpt2Variable);
    files::SaveStartDir();
    platform::HeapSetBudget(platform::DefaultHeapBudget);
  }

  // The state of a fresh start of the program for one input.
  void Begin() {
    screen_.Fresh();
    editor::InitLineStore();
    editor::ResetEditorState();
    editor::ResetPageLayout();
    ui::ResetColours();
    ui::BuildDialogs();
    files::ResetPicker();
    print::ResetPrintNames();
    print::InitPrinterDriver((Scratch() / "programdir").string());
    print::InitPrintEngine();
    print::Engine().JobDepth = 0;
    print::ResetPrinterStatus();
    print::PrinterPortState().BoxPauseMs = 0;
    print::ClearKpfBuffers();
  }

  // Leaves nothing of the input behind: output closed, dialogs dropped, the scratch files gone.
  void End() {
    print::ClosePrinterDriver();
    ui::DropDialogs();
    editor::InitLineStore();
    print::ClearKpfBuffers();
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(Scratch(), ignored))
      std::filesystem::remove_all(entry.path(), ignored);
  }

  // The whole document printed; a box that still waits when the Esc keys ran out ends the print.
  static void PrintDocument() {
    try {
      print::PrintText(false);
    } catch (const platform::ScriptEnded&) {
    }
  }

 private:
  Headless screen_;
};

}  // namespace fuzz_support
