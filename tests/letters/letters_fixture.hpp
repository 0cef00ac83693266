// A fresh program state for the letter screens: headless screen, dialogs, document, card engine
// (failures throw) and a scratch directory that is the current and the start directory.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "card_test_support.hpp"
#include "editor/editor_state.hpp"
#include "editor/line_store.hpp"
#include "files/file_picker.hpp"
#include "files/file_routines.hpp"
#include "files/text_file.hpp"
#include "letters/card_file.hpp"
#include "letters/card_form.hpp"
#include "letters/letter_settings.hpp"
#include "letters/letter_tools.hpp"
#include "platform/codepage.hpp"
#include "platform/heap_budget.hpp"
#include "support/test_support.hpp"
#include "ui/colours.hpp"
#include "ui/line_input.hpp"
#include "ui/menu.hpp"
#include "ui/text_area.hpp"
#include "ui/toolkit.hpp"

namespace letters_test {

namespace fs = std::filesystem;

class LettersTest : public support::HeadlessTest {
 protected:
  LettersTest() {
    home_ = fs::current_path();
    std::string pattern = (fs::temp_directory_path() / "wortmal-letters-XXXXXX").string();
    dir_ = ::mkdtemp(pattern.data());
    fs::current_path(dir_);
    files::SaveStartDir();
    platform::HeapSetBudget(platform::DefaultHeapBudget);
    editor::InitLineStore();
    editor::ResetEditorState();
    ui::ResetColours();
    ui::ResetLineInput();
    ui::BuildDialogs();
    ui::ResetMenus();
    ui::InitTextArea();
    files::ResetPicker();
    files::ResetTextFiles();
    letters::CardFormInit();
    letters::EngineInit();
    letters::SetEngineFailHandler([](std::uint16_t status) { throw letters::EngineFailure(status); });
    letters::CardFileStartup();
    letters::Cards().ListTopKey.clear();
    letters::Cards().MarkedCount = 0;
    letters::ResetLetterNames();
    letters::Hooks() = {};
  }
  ~LettersTest() override {
    letters::RecordFileDrop(letters::Cards().CardData);
    letters::RecordFileDrop(letters::Cards().CardIndex.file);
    letters::RecordFileDrop(letters::Cards().TagIndex.file);
    letters::SetEngineFailHandler({});
    letters::Hooks() = {};
    ui::DropDialogs();
    // The line store gives its memory back: the engine tests count the heap budget.
    editor::ClearDocument();
    platform::HeapGive(editor::LineSlotTableBytes);
    editor::Doc() = editor::LineStoreState{};
    fs::current_path(home_);
    std::error_code ignored;
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(dir_, ignored);
  }

  fs::path Path(const std::string& name) const { return dir_ / name; }
  void Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(Path(name), std::ios::binary) << bytes;
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  // The document: line n from texts[n - 1]; '|' stands for the paragraph-end marker.
  static void SetDocument(const std::vector<std::string>& lines) {
    editor::ClearDocument();
    for (std::size_t i = 0; i < lines.size(); ++i) {
      std::string line = lines[i];
      std::replace(line.begin(), line.end(), '|', editor::HardReturn);
      editor::StoreLine(static_cast<int>(i) + 1, line);
    }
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

  // A step of the key script that notes the screen; Shown looks for a text among the notes.
  platform::ScriptEntry Note() {
    return platform::Call([this] { screens.push_back(support::ScreenDump()); });
  }
  bool Shown(const std::string& utf8) const {
    return std::any_of(screens.begin(), screens.end(),
                       [&](const std::string& s) { return s.find(utf8) != std::string::npos; });
  }

  // The card file KUNDEN in the scratch directory, chosen.
  void MakeCards(const std::vector<std::string>& codes, const std::vector<std::string>& marked = {}) {
    cardtest::MakeCardFile("KUNDEN", codes, marked);
    letters::Cards().DataFileName = "KUNDEN";
  }

  std::vector<std::string> screens;

 private:
  fs::path home_;
  fs::path dir_;
};

}  // namespace letters_test
