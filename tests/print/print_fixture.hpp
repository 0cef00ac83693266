// A fresh document, dialog set, printer driver and scratch directory for the print tests. The
// test runs inside the scratch directory; LPT1 and LPT2 point to files in it unless a test sets
// them otherwise. In document texts '|' stands for the hard-return marker.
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
#include "support/test_support.hpp"
#include "ui/colours.hpp"
#include "ui/toolkit.hpp"

namespace print_test {

namespace fs = std::filesystem;

inline std::string Marked(std::string text) {
  std::replace(text.begin(), text.end(), '|', editor::HardReturn);
  return text;
}

class PrintTest : public support::HeadlessTest {
 protected:
  PrintTest() {
    home_ = fs::current_path();
    std::string pattern = (fs::temp_directory_path() / "wortmal-print-XXXXXX").string();
    dir_ = ::mkdtemp(pattern.data());
    fs::current_path(dir_);
    ::setenv(platform::Lpt1Variable, (dir_ / "lpt1.out").c_str(), 1);
    ::unsetenv(platform::Lpt2Variable);
    files::SaveStartDir();
    platform::HeapSetBudget(platform::DefaultHeapBudget);
    editor::InitLineStore();
    editor::ResetEditorState();
    editor::ResetPageLayout();
    ui::ResetColours();
    ui::BuildDialogs();
    files::ResetPicker();
    print::InitPrinterDriver((dir_ / "programdir").string());
    print::InitPrintEngine();
    print::Engine().JobDepth = 0;
    print::ResetPrinterStatus();
    print::PrinterPortState().BoxPauseMs = 0;
    print::ClearKpfBuffers();
  }
  ~PrintTest() override {
    print::ClosePrinterDriver();
    ui::DropDialogs();
    editor::InitLineStore();
    ::unsetenv(platform::Lpt1Variable);
    fs::current_path(home_);
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }

  fs::path Path(const std::string& name) const { return dir_ / name; }
  void Write(const std::string& name, const std::string& bytes) const {
    fs::create_directories(Path(name).parent_path());
    std::ofstream(Path(name), std::ios::binary) << bytes;
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  bool Exists(const std::string& name) const { return fs::exists(Path(name)); }

  // The document: lines 1, 2, … from the texts.
  void SetDocument(const std::vector<std::string>& lines) {
    editor::ClearDocument();
    for (std::size_t i = 0; i < lines.size(); ++i) editor::StoreLine(static_cast<int>(i) + 1, Marked(lines[i]));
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

  // Keys that note the screen (while a box waits).
  platform::ScriptEntry Note() {
    return platform::Call([this] { screens.push_back(support::ScreenDump()); });
  }
  bool Shown(const std::string& utf8) const {
    return std::any_of(screens.begin(), screens.end(),
                       [&](const std::string& s) { return s.find(utf8) != std::string::npos; });
  }

  std::vector<std::string> screens;   // screens noted by Note()

 private:
  fs::path home_;
  fs::path dir_;
};

}  // namespace print_test
