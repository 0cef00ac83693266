// Card-file engine on a card file of 30000 cards: random lookups, a full walk in key order,
// marking and unmarking, and the import of the whole file.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "letters/card_file.hpp"
#include "letters/engine_fail.hpp"
#include "letters/index_file.hpp"
#include "letters/kartei/csv.hpp"
#include "letters/kartei/kartei.hpp"

namespace {

constexpr int Cards = 30000;

// Card file and source data shared by the benchmarks below. The CSV text is kept after the first
// import because BM_Import30000 runs the same import again to a different name.
struct BenchFiles {
  std::string dir;
  std::string base;
  std::string csv;
  std::vector<std::string> keys;   // code page 437 MatchCodes in import order

  BenchFiles() {
    std::string pattern = (std::filesystem::temp_directory_path() / "cardbench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    dir = pattern;
    base = dir + "/KUNDEN";
    std::mt19937 rng(42);
    // This local shares its name with the namespace, yet letters:: still works below: a name in
    // front of :: is looked up among namespaces and types, not variables.
    const std::string letters = "ABCDEFGHIJKLMNOPRSTUVWZ";
    std::vector<std::string> header;
    for (const letters::FieldLayout& f : letters::AddressLayout) header.emplace_back(f.name);
    csv = letters::kartei::CsvLine(header);
    for (int n = 0; n < Cards; ++n) {
      std::string key;
      for (int i = 0; i < 8; ++i) key += letters[rng() % letters.size()];
      key += std::to_string(n);
      keys.push_back(key);
      // One cell per column of the header, so the numbers below are positions in AddressLayout.
      // Cells not assigned stay empty.
      std::vector<std::string> row(header.size());
      // Letters and digits are plain ASCII, so the key has the same bytes in the CSV text and in
      // code page 437, and `keys` can be used for lookups unconverted.
      row[0] = key;
      row[1] = "Name " + key;
      row[2] = "Vorname";
      row[5] = "Hauptstraße " + std::to_string(n % 200);
      row[6] = "12345 Musterstadt";
      row[18] = "12.5";
      row[20] = n % 7 == 0 ? "*" : "";
      csv += letters::kartei::CsvLine(row);
    }
    letters::EngineInit();
    Import(base);
  }
  ~BenchFiles() { std::filesystem::remove_all(dir); }

  // Parses the CSV text into cards, then writes them as a card file. A non-empty result from
  // PrepareImport counts as failure, and either failure aborts, as figures from a partial file
  // would mean nothing.
  void Import(const std::string& to) const {
    std::vector<letters::kartei::ImportCard> cards;
    if (!letters::kartei::PrepareImport(csv, cards).empty()) std::abort();
    std::string message;
    if (!letters::kartei::WriteCardFile(to, cards, message)) std::abort();
  }
};

// Created on first use, outside the timed loops, and then shared, so a benchmark has to leave the
// KUNDEN files as it found them.
BenchFiles& Files() {
  static BenchFiles files;
  return files;
}

void BM_IndexFindRandom(benchmark::State& state) {
  BenchFiles& f = Files();
  letters::EngineInit();
  letters::IndexFile index;
  letters::IndexFileOpen(index, f.base + ".ADR", letters::CardKeyLength);
  std::mt19937 rng(1);
  std::int32_t ref = 0;
  for (auto _ : state) {
    // Works on a copy, which keeps the key list out of reach of the call.
    std::string key = f.keys[rng() % f.keys.size()];
    letters::IndexFind(index, ref, key);
    benchmark::DoNotOptimize(ref);
  }
  letters::IndexFileClose(index);
}
BENCHMARK(BM_IndexFindRandom);

void BM_IndexNextFullWalk(benchmark::State& state) {
  BenchFiles& f = Files();
  letters::EngineInit();
  letters::IndexFile index;
  letters::IndexFileOpen(index, f.base + ".ADR", letters::CardKeyLength);
  std::int32_t ref = 0;
  std::string key;
  for (auto _ : state) {
    letters::IndexRewind(index);
    int count = 0;
    // The walk ends when IndexNext leaves EngineOk false. That flag does not tell the end from an
    // error, hence the count check: fewer or more than 30000 keys marks the run as failed.
    for (letters::IndexNext(index, ref, key); letters::Engine().EngineOk; letters::IndexNext(index, ref, key)) ++count;
    if (count != Cards) state.SkipWithError("walk incomplete");
  }
  state.SetItemsProcessed(state.iterations() * Cards);
  letters::IndexFileClose(index);
}
BENCHMARK(BM_IndexNextFullWalk)->Unit(benchmark::kMillisecond);

// Each card is switched to the opposite state and back, so an iteration makes 2000 changes and
// ends with the marks it began with. That also holds for a card drawn more than once.
void BM_MarkUnmark1000(benchmark::State& state) {
  BenchFiles& f = Files();
  letters::EngineInit();
  letters::Cards().DataFileName = f.base;
  letters::CardFileOpen();
  std::mt19937 rng(2);
  std::vector<letters::AddressRecord> cards(1000);
  for (letters::AddressRecord& card : cards) {
    // The lookup goes by the MatchCode set here. It is done before timing starts, so the loop
    // measures marking alone.
    card.Set(letters::AddressField::MatchCode, f.keys[rng() % f.keys.size()]);
    letters::CardFind(card, true);
  }
  for (auto _ : state) {
    for (letters::AddressRecord& card : cards) {
      if (letters::IsMarked(card)) {
        letters::UnmarkCard(card);
        letters::MarkCard(card);
      } else {
        letters::MarkCard(card);
        letters::UnmarkCard(card);
      }
    }
  }
  letters::CardFileClose();
}
BENCHMARK(BM_MarkUnmark1000)->Unit(benchmark::kMillisecond);

void BM_Import30000(benchmark::State& state) {
  BenchFiles& f = Files();
  const std::string to = f.dir + "/IMPORT";
  for (auto _ : state) {
    state.PauseTiming();
    // Deleting the previous result is kept out of the measured time. On the first pass there is
    // nothing to delete, which remove reports by its return value and not as an error.
    for (const char* ext : {".DAT", ".ADR", ".TAG"}) std::filesystem::remove(to + ext);
    letters::EngineInit();
    state.ResumeTiming();
    f.Import(to);
  }
}
BENCHMARK(BM_Import30000)->Unit(benchmark::kMillisecond);

}  // namespace
