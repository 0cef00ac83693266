// The letter screens on a card file of 30000 cards: opening it and showing the list, one
// type-ahead key, and a run of 1000 form letters from a data file printed to a file destination.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "editor/editor_state.hpp"
#include "editor/line_store.hpp"
#include "files/file_routines.hpp"
#include "letters/card_file.hpp"
#include "letters/card_list.hpp"
#include "letters/engine_fail.hpp"
#include "letters/kartei/kartei.hpp"
#include "letters/letter_settings.hpp"
#include "letters/letter_tools.hpp"
#include "letters/mail_merge.hpp"
#include "platform/clock.hpp"
#include "platform/headless_backend.hpp"
#include "platform/heap_budget.hpp"
#include "platform/printer_port.hpp"
#include "print/print_engine.hpp"
#include "print/printer_driver.hpp"
#include "ui/text_area.hpp"
#include "ui/toolkit.hpp"

namespace {

constexpr int CardCount = 30000;

// Shared working state of the benchmarks in this group: a scratch directory with a card file of
// CardCount cards, plus the fake clock and headless backend that the screens run on. `keys` holds
// the MatchCodes in the order the cards were made, so a benchmark can draw one that surely exists.
struct Setting {
  platform::FakeClock clock;
  // Must stay below `clock`: members are built in declaration order, and the backend is given the
  // clock on construction.
  platform::HeadlessBackend backend{clock};
  std::string dir;
  std::vector<std::string> keys;

  Setting() {
    // mkdtemp replaces the six X characters in this same string, so afterwards `pattern` is the
    // name of the new directory.
    std::string pattern = (std::filesystem::temp_directory_path() / "letterbench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    dir = pattern;
    // The relative names used from here on, KUNDEN, DATEN.TXT and BRIEFE.PRN, resolve inside the
    // scratch directory.
    std::filesystem::current_path(dir);
    files::SaveStartDir();
    platform::SetClock(&clock);
    platform::SetBackend(&backend);
    platform::HeapSetBudget(platform::DefaultHeapBudget);
    editor::InitLineStore();
    ui::BuildDialogs();
    ui::InitTextArea();
    letters::EngineInit();
    // A fixed seed yields the same keys on each run, which keeps the figures comparable.
    std::mt19937 rng(42);
    const std::string alphabet = "ABCDEFGHIJKLMNOPRSTUVWZ";
    std::vector<letters::kartei::ImportCard> cards(CardCount);
    for (int n = 0; n < CardCount; ++n) {
      std::string key;
      for (int i = 0; i < 8; ++i) key += alphabet[rng() % alphabet.size()];
      // The alphabet has no digits, so the appended number makes each key unique even if two cards
      // draw the same eight letters. Keys are 9 characters long for card 0 and 13 for card 29999.
      key += std::to_string(n);
      keys.push_back(key);
      cards[n].record.Set(letters::AddressField::MatchCode, key);
      cards[n].record.Set(letters::AddressField::Ort, "12345 Musterstadt");
      // Cards 0, 7, 14 and so on up to 29995 are marked, 4286 in total. The flag and the
      // Markierung field are set from the same value and must agree.
      cards[n].marked = n % 7 == 0;
      cards[n].record.Set(letters::AddressField::Markierung, cards[n].marked ? "*" : " ");
    }
    std::string message;
    if (!letters::kartei::WriteCardFile("KUNDEN", cards, message)) std::abort();
    letters::Cards().DataFileName = "KUNDEN";
  }
  // Runs at program exit, since the object is a function static. The backend and clock are
  // detached before the members they point to are destroyed, and the directory is left before it
  // is removed.
  ~Setting() {
    platform::SetBackend(nullptr);
    platform::SetClock(nullptr);
    std::filesystem::current_path("/");
    std::filesystem::remove_all(dir);
  }
};

// Builds the setting on the first call. Benchmarks call this ahead of their timed loop, so writing
// the 30000 cards is not measured; later ones find the state their predecessors left.
Setting& TheSetting() {
  static Setting setting;
  return setting;
}

// Open the card file, show the list (leaving it with Esc at once), close it.
void BM_OpenAndShowList(benchmark::State& state) {
  Setting& s = TheSetting();
  std::mt19937 rng(1);
  for (auto _ : state) {
    letters::Cards().ListTopKey = s.keys[rng() % s.keys.size()];
    // Queued before CardList runs, so that the key is already there when the list asks for one.
    s.backend.Script({platform::Key(platform::KeyEsc)});
    letters::CardFileOpen();
    letters::CardList();
    letters::CardFileClose();
  }
}
BENCHMARK(BM_OpenAndShowList)->Unit(benchmark::kMillisecond);

// One type-ahead key with the list open: the search, the new page and its drawing.
void BM_TypeAheadKey(benchmark::State& state) {
  Setting& s = TheSetting();
  letters::CardFileOpen();
  std::mt19937 rng(2);
  for (auto _ : state) {
    const std::string& key = s.keys[rng() % s.keys.size()];
    // Sets the search text anew, so it cannot grow from one iteration to the next. For a key
    // starting ABC the text is AB, and the C follows as the typed key; with at least 9 characters
    // in a key, index 2 is valid.
    letters::CardListData().SearchText = key.substr(0, 2);
    letters::ListKey(static_cast<platform::KeyCode>(key[2]), true);
    letters::DrawListRows();
  }
  letters::CardFileClose();
}
BENCHMARK(BM_TypeAheadKey)->Unit(benchmark::kMicrosecond);

// 1000 letters of 30 lines from a data file of 2000 lines (two fields a letter), printed by the
// print engine to a file destination.
void BM_Merge1000Letters(benchmark::State& state) {
  Setting& s = TheSetting();
  ::setenv(platform::Lpt1Variable, (s.dir + "/BRIEFE.PRN").c_str(), 1);
  print::InitPrinterDriver(s.dir);
  print::InitPrintEngine();
  // The temporary stream is destroyed at the end of this statement, so the data is written out and
  // the file closed before the merge reads it. Two lines go to each letter: Wert 0 and Wert 1
  // belong to the first.
  std::ofstream("DATEN.TXT") << [] {
    std::string data;
    for (int n = 0; n < 2000; ++n) data += "Wert " + std::to_string(n) + "\r\n";
    return data;
  }();
  letters::LetterNames().MergeDataFile = "DATEN.TXT";
  // The letters code reaches the print engine through these hooks; they are emptied again after
  // the loop so that they do not outlast this benchmark.
  letters::Hooks().PrintLetter = [] { return print::PrintText(false); };
  letters::Hooks().BeginPrintRun = print::BeginPrintJob;
  letters::Hooks().EndPrintRun = print::EndPrintJob;
  for (auto _ : state) {
    // The letter is rebuilt for each run, so both && places are there again whatever the previous
    // merge left in the document.
    editor::ClearDocument();
    editor::StoreLine(1, "         Sehr geehrte(r) &&,");
    for (int n = 2; n < 30; ++n) editor::StoreLine(n, "         eine Zeile des Briefes, die gleich bleibt, Nummer " + std::to_string(n));
    editor::StoreLine(30, "         Ihr Zeichen: &&");
    letters::MergeDataLetters();
  }
  letters::Hooks() = {};
  print::ClosePrinterDriver();
  // Taken after the driver is closed, so that the size covers the finished output.
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size("BRIEFE.PRN"));
}
// The count is fixed at three passes instead of letting the library choose it by elapsed time.
BENCHMARK(BM_Merge1000Letters)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
