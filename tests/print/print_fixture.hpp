// A fresh program state, printer driver and scratch directory for the print tests (see
// support::ProgramTest). LPT1 points to a file in the scratch directory and LPT2 nowhere unless a
// test sets them otherwise.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "editor/editor_state.hpp"
#include "editor/line_store.hpp"
#include "editor/page_layout.hpp"
#include "files/file_picker.hpp"
#include "files/file_routines.hpp"
#include "platform/heap_budget.hpp"
#include "print/header_footer.hpp"
#include "print/print_engine.hpp"
#include "print/printer_driver.hpp"
#include "print/printer_status.hpp"
#include "support/program_fixture.hpp"
#include "support/test_support.hpp"
#include "ui/colours.hpp"
#include "ui/toolkit.hpp"

namespace print_test {

namespace fs = std::filesystem;

class PrintTest : public support::ProgramTest {
 protected:
  PrintTest() : ProgramTest("print") {
    ::setenv(platform::Lpt1Variable, Path("lpt1.out").c_str(), 1);
    ::unsetenv(platform::Lpt2Variable);
    print::InitPrinterDriver(Path("programdir").string());
    print::PrinterPortState().BoxPauseMs = 0;
  }
  ~PrintTest() override {
    print::ClosePrinterDriver();
    ui::DropDialogs();
    editor::InitLineStore();
    ::unsetenv(platform::Lpt1Variable);
  }

  // A driver with a name (so that its codes count) on LPT1, the page geometry taken over.
  static print::PrinterDriver& UseDriver(int pageLength = 72, int perforation = 6, int printStart = 0) {
    print::PrinterDriver& d = print::TheDriver();
    d.Name = "TEST";
    d.Port = print::PortLpt1;
    d.PageLength = static_cast<std::uint8_t>(pageLength);
    d.Perforation = static_cast<std::uint8_t>(perforation);
    d.PrintStart = static_cast<std::uint8_t>(printStart);
    print::OpenPrinterOutput();
    return d;
  }
  static void SetCodes(int k, const std::string& codes) {
    print::CodeEntry& e = print::TheDriver().Entry(k);
    std::copy(codes.begin(), codes.end(), e.CodeBytes.begin());
    e.CodeCount = static_cast<std::uint8_t>(codes.size());
  }
  // What reached LPT1 so far (the job handed over).
  std::string Printed() {
    print::Driver().PrinterOutput.Flush();
    return Read("lpt1.out");
  }
};

}  // namespace print_test
