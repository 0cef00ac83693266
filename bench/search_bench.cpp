// Search, replace and block speed on a full document: 9999 lines of 70 characters.
#include <benchmark/benchmark.h>

#include <string>

#include "editor/blocks.hpp"
#include "editor/editor_loop.hpp"
#include "editor/editor_state.hpp"
#include "editor/line_store.hpp"
#include "editor/search.hpp"
#include "platform/clock.hpp"
#include "platform/headless_backend.hpp"
#include "platform/heap_budget.hpp"
#include "platform/screen.hpp"
#include "ui/keyboard.hpp"

namespace {

constexpr const char* SampleLine = "der Hund und die Katze laufen ueber den Hof der Nachbarn und der Bauern";

void FillDocument() {
  platform::HeapSetBudget(platform::DefaultHeapBudget);
  editor::InitLineStore();
  editor::ResetEditorState();
  const std::string line = std::string(SampleLine).substr(0, 70);
  for (int n = 1; n <= editor::MaxLines; ++n) editor::StoreLine(n, line);
}

void BM_FindMissingWord(benchmark::State& state) {
  FillDocument();
  editor::Search().FindText = "Zebrafink";
  const bool ignoreCase = state.range(0) != 0;
  for (auto _ : state) {
    editor::Search().FindOptions = ignoreCase ? "GU" : "G";
    int col = 1, line = 1;
    editor::RunSearch(col, line);
    benchmark::DoNotOptimize(line);
  }
}
BENCHMARK(BM_FindMissingWord)->Arg(0)->Arg(1)->ArgNames({"ignoreCase"})->Unit(benchmark::kMicrosecond);

// Every line holds "der" three times: about 30000 replacements per run, back and forth.
void BM_ReplaceFrequentWordNoAsk(benchmark::State& state) {
  FillDocument();
  bool forth = true;
  for (auto _ : state) {
    editor::Search().ReplaceText = forth ? "der" : "DAS";
    editor::Search().ReplaceBy = forth ? "DAS" : "der";
    editor::Search().ReplaceOptions = "GN";
    editor::ReplaceAll([](int, int) { return editor::ReplaceAnswer::Stop; });
    forth = !forth;
  }
}
BENCHMARK(BM_ReplaceFrequentWordNoAsk)->Unit(benchmark::kMillisecond);

// A column block as wide as the text over the whole document, moved one cell right and back.
void BM_MoveColumnBlockWholeDocument(benchmark::State& state) {
  FillDocument();
  int shift = 1;
  for (auto _ : state) {
    editor::BlockPlace place{shift > 0 ? 1 : 2, 1, shift > 0 ? 70 : 71, editor::MaxLines, 0, 1};
    place.curCol = place.beginCol + shift;
    editor::TransferBlock(place, true);
    shift = -shift;
  }
}
BENCHMARK(BM_MoveColumnBlockWholeDocument)->Unit(benchmark::kMillisecond);

// One editor loop pass per key (reading, executing, clamping, the status line and the redraws on
// the virtual screen) on the full document; the keys alternate so the document stays the same.
using PassKeys = std::vector<std::vector<platform::ScriptEntry>>;

void RunKeys(benchmark::State& state, const PassKeys& keys) {
  FillDocument();
  platform::FakeClock clock;
  platform::HeadlessBackend backend(clock);
  platform::SetClock(&clock);
  platform::SetBackend(&backend);
  ui::ResetKeyboard();
  editor::Ed().CurLine = 5000;
  editor::Ed().TopLine = 4990;
  std::size_t next = 0;
  for (auto _ : state) {
    backend.Script(keys[next]);
    next = (next + 1) % keys.size();
    editor::EditorPass();
  }
  platform::SetBackend(nullptr);
  platform::SetClock(nullptr);
}

void BM_KeyTypeAndBackspace(benchmark::State& state) {
  RunKeys(state, {{platform::Typed('x')}, {platform::Key(platform::KeyBackspace)}});
}
BENCHMARK(BM_KeyTypeAndBackspace)->Unit(benchmark::kMicrosecond);

void BM_KeyDownAndUp(benchmark::State& state) {
  RunKeys(state, {{platform::Key(platform::KeyDown)}, {platform::Key(platform::KeyUp)}});
}
BENCHMARK(BM_KeyDownAndUp)->Unit(benchmark::kMicrosecond);

// ^QC and ^QR: both prefix keys and their letters, the view recentred and redrawn.
void BM_KeyDocumentEndAndStart(benchmark::State& state) {
  RunKeys(state, {{platform::Key(platform::KeyCtrlQ), platform::Typed('C')},
                  {platform::Key(platform::KeyCtrlQ), platform::Typed('R')}});
}
BENCHMARK(BM_KeyDocumentEndAndStart)->Unit(benchmark::kMicrosecond);

// ^L for a word that does not occur: the whole document is searched in one keystroke.
void BM_KeyFindAgainMissing(benchmark::State& state) {
  editor::Search() = editor::SearchState{"Zebrafink", "", "", "", ""};
  RunKeys(state, {{platform::Key(platform::KeyCtrlL)}, {platform::Key(platform::KeyCtrlHome)}});
}
BENCHMARK(BM_KeyFindAgainMissing)->Unit(benchmark::kMicrosecond);

}  // namespace
