// A fresh program state and scratch directory for the file tests (see support::ProgramTest).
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
#include "files/recovery_file.hpp"
#include "files/safe_write.hpp"
#include "files/text_file.hpp"
#include "platform/heap_budget.hpp"
#include "support/program_fixture.hpp"
#include "support/test_support.hpp"
#include "ui/colours.hpp"
#include "ui/popup_menu.hpp"
#include "ui/toolkit.hpp"

namespace files_test {

namespace fs = std::filesystem;

// Turns '|' into the hard return, so that expected lines stay readable; a text with a real bar
// cannot be written this way.
inline std::string Marked(std::string text) {
  std::replace(text.begin(), text.end(), '|', editor::HardReturn);
  return text;
}

class FilesTest : public support::ProgramTest {
 protected:
  FilesTest() : ProgramTest("files") {}
  // The state reset here belongs to the whole process and would reach the next test, for instance
  // a write function put in to make saving fail. It runs before the destructor of ProgramTest,
  // also after a failed ASSERT.
  ~FilesTest() override {
    files::ResetDocumentGuard();
    files::ResetRecovery();
    files::SetWriteFunction(nullptr);
    ui::DropDialogs();
    editor::InitLineStore();
  }
};

}  // namespace files_test
