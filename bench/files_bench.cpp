// Loading and saving a full document: 9999 lines of 140 characters, through the real operations
// (file reading, line store, pick list, safe write with back-up) on the headless screen.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "editor/editor_state.hpp"
#include "editor/line_store.hpp"
#include "files/file_routines.hpp"
#include "files/text_file.hpp"
#include "platform/backend.hpp"
#include "platform/clock.hpp"
#include "platform/headless_backend.hpp"
#include "platform/heap_budget.hpp"
#include "platform/window_kit.hpp"
#include "ui/toolkit.hpp"

namespace {

namespace fs = std::filesystem;

// A scratch directory holding the document, with the program's state set up around it.
class FullDocument {
 public:
  FullDocument() {
    home_ = fs::current_path();
    std::string pattern = (fs::temp_directory_path() / "wortmal-bench-XXXXXX").string();
    dir_ = ::mkdtemp(pattern.data());
    fs::current_path(dir_);
    platform::SetClock(&clock_);
    platform::SetBackend(&backend_);
    platform::HeapSetBudget(platform::DefaultHeapBudget);
    editor::InitLineStore();
    editor::ResetEditorState();
    ui::BuildDialogs();
    files::SaveStartDir();
    std::ofstream out("VOLL.TXT", std::ios::binary);
    for (int n = 1; n <= editor::MaxLines; ++n) {
      std::string line(editor::MaxLineLen, static_cast<char>('a' + n % 26));
      line[n % 100 + 1] = ' ';
      out << line << "\r\n";
    }
    out.close();
    editor::Ed().DocName = "VOLL.TXT";
    files::LoadText(false);   // the document now in the pick list: no prompt on later saves
  }
  ~FullDocument() {
    ui::DropDialogs();
    editor::InitLineStore();
    platform::SetBackend(nullptr);
    platform::SetClock(nullptr);
    fs::current_path(home_);
    fs::remove_all(dir_);
  }

 private:
  platform::FakeClock clock_;
  platform::HeadlessBackend backend_{clock_};
  fs::path home_, dir_;
};

void BM_LoadFullDocument(benchmark::State& state) {
  FullDocument doc;
  for (auto _ : state) {
    editor::Ed().DocName = "VOLL.TXT";
    files::LoadText(false);
    benchmark::DoNotOptimize(editor::Doc().LastLine);
  }
  if (editor::Doc().LastLine != editor::MaxLines) state.SkipWithError("document not loaded whole");
}
BENCHMARK(BM_LoadFullDocument)->Unit(benchmark::kMillisecond);

void BM_SaveFullDocument(benchmark::State& state) {
  FullDocument doc;
  for (auto _ : state) {
    editor::Doc().TextSaved = false;
    if (!files::QuickSave()) state.SkipWithError("save failed");
  }
}
BENCHMARK(BM_SaveFullDocument)->Unit(benchmark::kMillisecond);

}  // namespace
