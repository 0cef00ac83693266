// Speed of the editor core: filling and shifting the line store, re-flowing paragraphs and typing
// on a full-size document.
#include <benchmark/benchmark.h>

#include <string>

#include "editor/editor_loop.hpp"
#include "editor/editor_state.hpp"
#include "editor/format.hpp"
#include "editor/line_store.hpp"
#include "editor/typing.hpp"
#include "platform/clock.hpp"
#include "platform/headless_backend.hpp"
#include "platform/heap_budget.hpp"
#include "ui/keyboard.hpp"

namespace {

const std::string Words = "der Hund und die Katze laufen ueber den Hof der Nachbarn und der Bauern ";

void FreshStore() {
  platform::HeapSetBudget(platform::DefaultHeapBudget);
  editor::InitLineStore();
  editor::ResetEditorState();
}

std::string LineOf(std::size_t length) {
  std::string line;
  while (line.size() < length) line += Words;
  line.resize(length);
  if (line.back() == ' ') line.back() = 'x';
  return line;
}

void BM_LoadFullDocument(benchmark::State& state) {
  const std::string line = LineOf(editor::MaxLineLen);
  for (auto _ : state) {
    FreshStore();
    for (int n = 1; n <= editor::MaxLines; ++n) editor::StoreLine(n, line);
    benchmark::DoNotOptimize(editor::Doc().LastLine);
  }
  state.SetItemsProcessed(state.iterations() * editor::MaxLines);
}
BENCHMARK(BM_LoadFullDocument)->Unit(benchmark::kMillisecond);

// Inserting at line 1 moves 9998 slot references; the delete puts the document back.
void BM_InsertLineAtTopOfFullDocument(benchmark::State& state) {
  FreshStore();
  const std::string line = LineOf(editor::MaxLineLen);
  for (int n = 1; n < editor::MaxLines; ++n) editor::StoreLine(n, line);
  for (auto _ : state) {
    benchmark::DoNotOptimize(editor::InsertLines(1, 1));
    editor::DeleteLines(1, 1);
  }
}
BENCHMARK(BM_InsertLineAtTopOfFullDocument)->Unit(benchmark::kMicrosecond);

// With all 9999 lines holding text the insertion is refused; this is the cost of finding out.
void BM_InsertLineRefusedOnFullDocument(benchmark::State& state) {
  FreshStore();
  const std::string line = LineOf(editor::MaxLineLen);
  for (int n = 1; n <= editor::MaxLines; ++n) editor::StoreLine(n, line);
  for (auto _ : state) benchmark::DoNotOptimize(editor::InsertLines(1, 1));
}
BENCHMARK(BM_InsertLineRefusedOnFullDocument)->Unit(benchmark::kMicrosecond);

// Re-flows a paragraph of short lines between the margins; the longest paragraph the buffers
// take at each pair of margins (Arg: lines).
void BM_FormatBlock(benchmark::State& state) {
  FreshStore();
  const int lines = static_cast<int>(state.range(0));
  const bool wide = state.range(1) != 0;
  editor::Ed().LeftMargin = wide ? 1 : 10;
  editor::Ed().RightMargin = wide ? 140 : 70;
  const std::string line = LineOf(wide ? 130 : 55);
  for (int n = 1; n <= lines; ++n) editor::StoreLine(n, n == lines ? line + editor::HardReturn : line);
  int last = lines;   // the paragraph's last line as the previous re-flow left it
  for (auto _ : state) {
    int beginCol = 1, beginLine = 1, endCol = editor::MaxLineLen, endLine = last;
    if (!editor::FormatBlock(beginCol, beginLine, endCol, endLine, false, true)) {
      state.SkipWithError("block refused");
      break;
    }
    last = endLine;
  }
}
BENCHMARK(BM_FormatBlock)->Args({86, 0})->Args({199, 1})->Unit(benchmark::kMicrosecond);

// A document of 9000 lines of 70 characters in paragraphs of 60 justified lines; the cursor
// behind the last word of the paragraph ending at line 4500, with AutoForm on.
void SetUpTyping() {
  static const std::string body = editor::LineJustify(LineOf(58), 10, 70);
  static const std::string end = "         und so weiter";
  FreshStore();
  for (int n = 1; n <= 9000; ++n) editor::StoreLine(n, n % 60 == 0 ? end + editor::HardReturn : body);
  editor::Ed().AutoForm = true;
  editor::Ed().CurLine = editor::Ed().PrevLine = 4500;
  editor::Ed().CurCol = static_cast<int>(end.size()) + 1;
  editor::Ed().TopLine = 4490;
}

const std::string Typed = "schreiben, ";   // a word wraps every few characters
constexpr std::size_t CharsPerSetUp = 2000;

void BM_TypeCharAtParagraphEnd(benchmark::State& state) {
  SetUpTyping();
  std::size_t i = 0;
  for (auto _ : state) {
    editor::TypeChar(Typed[i++ % Typed.size()]);
    if (i % CharsPerSetUp == 0) {
      state.PauseTiming();
      SetUpTyping();
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_TypeCharAtParagraphEnd)->Unit(benchmark::kMicrosecond);

// The same through a whole editor loop pass: key reading, typing, the automatic re-flow of the
// paragraph after a wrap, the status line and the redraws on the virtual screen.
void BM_TypedKeyPassWithAutoForm(benchmark::State& state) {
  platform::FakeClock clock;
  platform::HeadlessBackend backend(clock);
  platform::SetClock(&clock);
  platform::SetBackend(&backend);
  ui::ResetKeyboard();
  SetUpTyping();
  std::size_t i = 0;
  for (auto _ : state) {
    backend.Script(platform::Typed(static_cast<platform::KeyCode>(Typed[i++ % Typed.size()])));
    editor::EditorPass();
    if (i % CharsPerSetUp == 0) {
      state.PauseTiming();
      SetUpTyping();
      state.ResumeTiming();
    }
  }
  platform::SetBackend(nullptr);
  platform::SetClock(nullptr);
}
BENCHMARK(BM_TypedKeyPassWithAutoForm)->Unit(benchmark::kMicrosecond);

}  // namespace
