// A fresh document, dialog set and scratch directory for the file tests. The test runs inside the
// scratch directory (it is also the start directory); in document texts '|' stands for the
// hard-return marker.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "editor/editor_state.hpp"
#include "editor/line_store.hpp"
#include "files/document_guard.hpp"
#include "files/file_picker.hpp"
#include "files/file_routines.hpp"
#include "files/pick_list.hpp"
#include "files/popup_menu.hpp"
#include "files/recovery_file.hpp"
#include "files/safe_write.hpp"
#include "files/text_file.hpp"
#include "platform/heap_budget.hpp"
#include "support/test_support.hpp"
#include "ui/colours.hpp"
#include "ui/toolkit.hpp"

namespace files_test {

namespace fs = std::filesystem;

inline std::string Marked(std::string text) {
  std::replace(text.begin(), text.end(), '|', editor::HardReturn);
  return text;
}

class FilesTest : public support::HeadlessTest {
 protected:
  FilesTest() {
    home_ = fs::current_path();
    std::string pattern = (fs::temp_directory_path() / "wortmal-files-XXXXXX").string();
    dir_ = ::mkdtemp(pattern.data());
    fs::current_path(dir_);
    files::SaveStartDir();
    platform::HeapSetBudget(platform::DefaultHeapBudget);
    editor::InitLineStore();
    editor::ResetEditorState();
    ui::ResetColours();
    ui::BuildDialogs();
    files::ResetPicker();
    files::PopupInit();
    files::PickMenuPosition() = {};
    files::ResetTextFiles();
    files::ResetDocumentGuard();
    files::ResetRecovery();
  }
  ~FilesTest() override {
    files::ResetDocumentGuard();
    files::ResetRecovery();
    files::SetWriteFunction(nullptr);
    ui::DropDialogs();
    editor::InitLineStore();
    fs::current_path(home_);
    std::error_code ignored;
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ignored);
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
  std::string Dir() const { return dir_.string() + "/"; }

  // The document as stored texts; lines 1, 2, … from the texts.
  void SetDocument(const std::vector<std::string>& lines) {
    editor::ClearDocument();
    for (std::size_t i = 0; i < lines.size(); ++i) editor::StoreLine(static_cast<int>(i) + 1, Marked(lines[i]));
  }
  static std::vector<std::string> Document() {
    std::vector<std::string> lines;
    for (int n = 1; n <= editor::Doc().LastLine; ++n) {
      std::string line = editor::GetLine(n);
      line.resize(static_cast<std::size_t>(editor::TextLength(line)));
      std::replace(line.begin(), line.end(), editor::HardReturn, '|');
      lines.push_back(line);
    }
    return lines;
  }

  // Keys that note the screen (while a box waits) and then press Enter to close it.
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

}  // namespace files_test
