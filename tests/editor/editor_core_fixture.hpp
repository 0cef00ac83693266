// A fresh document and editor state for the editor core tests. In the texts of these tests
// '|' stands for the hard-return marker.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "editor/editor_messages.hpp"
#include "editor/editor_state.hpp"
#include "editor/line_store.hpp"
#include "platform/heap_budget.hpp"

namespace editor_test {

// Test notation to stored bytes: '|' becomes the marker.
inline std::string Marked(std::string text) {
  std::replace(text.begin(), text.end(), '|', editor::HardReturn);
  return text;
}

class EditorCoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::HeapSetBudget(platform::DefaultHeapBudget);
    ASSERT_TRUE(editor::InitLineStore());
    editor::ResetEditorState();
    editor::ResetMessageHooks();
    editor::MessageHooks().Show = [this](const std::vector<std::string>& lines) {
      messages.push_back(lines);
    };
  }
  void TearDown() override {
    editor::InitLineStore();   // gives every line back to the budget
    editor::ResetMessageHooks();
    platform::HeapSetBudget(platform::DefaultHeapBudget);
  }

  // Shrinks the heap budget until exactly bytes are free (the line store's reserve is 10000).
  static void LeaveFree(std::int64_t bytes) {
    platform::HeapSetBudget(platform::HeapBudget() - platform::HeapFree() + bytes);
  }

  // Stores the texts as lines 1, 2, …
  void Load(const std::vector<std::string>& lines) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
      editor::StoreLine(static_cast<int>(i) + 1, Marked(lines[i]));
    }
  }
  // Line n without trailing blanks, the marker written as '|'.
  static std::string Text(int n) {
    std::string line = editor::GetLine(n);
    line.resize(static_cast<std::size_t>(editor::TextLength(line)));
    std::replace(line.begin(), line.end(), editor::HardReturn, '|');
    return line;
  }
  // Lines 1 … LastLine as Text.
  static std::vector<std::string> Document() {
    std::vector<std::string> lines;
    for (int n = 1; n <= editor::Doc().LastLine; ++n) lines.push_back(Text(n));
    return lines;
  }

  std::vector<std::vector<std::string>> messages;   // every message box shown, line by line
};

}  // namespace editor_test
