// A fresh program state for the letter screens (see support::ProgramTest), the card form's text
// area settings and a card engine whose failures throw.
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
#include "support/program_fixture.hpp"
#include "support/test_support.hpp"
#include "ui/colours.hpp"
#include "ui/line_input.hpp"
#include "ui/menu.hpp"
#include "ui/text_area.hpp"
#include "ui/toolkit.hpp"

namespace letters_test {

namespace fs = std::filesystem;

class LettersTest : public support::ProgramTest {
 protected:
  LettersTest() : ProgramTest("letters") {
    letters::CardFormInit();
    letters::SetEngineFailHandler([](std::uint16_t status) { throw letters::EngineFailure(status); });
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
  }

  // The card file KUNDEN in the scratch directory, chosen.
  void MakeCards(const std::vector<std::string>& codes, const std::vector<std::string>& marked = {}) {
    cardtest::MakeCardFile("KUNDEN", codes, marked);
    letters::Cards().DataFileName = "KUNDEN";
  }
};

}  // namespace letters_test
