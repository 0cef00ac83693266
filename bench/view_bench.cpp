// Speed of the editor screen: redrawing every text row of a 25- and a 50-row screen, and the one
// row that a typed character changes. Each iteration ends with Present, so the figures include
// what the terminal backend sends. The backend runs against a pseudo-terminal, whose bytes are
// counted ("bytes" per iteration); "cells" counts the cells that differ from the screen shown
// before. Without a pseudo-terminal only the cells are counted.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "editor/editor_state.hpp"
#include "editor/line_store.hpp"
#include "editor/screen_view.hpp"
#include "platform/backend.hpp"
#include "platform/heap_budget.hpp"
#include "platform/screen.hpp"
#include "platform/terminal_backend.hpp"
#include "platform/window_kit.hpp"
#include "ui/colours.hpp"

namespace {

const std::string Words = "Sehr geehrte Damen und Herren, wir danken Ihnen fuer Ihre Anfrage vom ";

// Counts the cells that differ from the last presented screen; the fallback backend.
class CellCounter final : public platform::Backend {
 public:
  explicit CellCounter(int rows) : rows_(rows) {}
  void Present(const platform::ScreenState& screen) override {
    for (int r = 0; r < screen.rows; ++r)
      for (int c = 0; c < platform::ScreenCols; ++c)
        if (!(screen.cells[r][c] == shown_.cells[r][c])) ++changed;
    shown_ = screen;
  }
  std::optional<platform::KeyEvent> ReadKey(int) override { return std::nullopt; }
  bool KeyWaiting() override { return false; }
  void FlushKeys() override {}
  void Beep() override {}
  platform::TerminalSize Size() override { return {platform::ScreenCols, rows_}; }
  bool HasColours() override { return true; }
  void Invalidate() override {}
  bool HasMouse() override { return false; }

  std::int64_t changed = 0;

 private:
  int rows_;
  platform::ScreenState shown_;
};

// The terminal backend on a pseudo-terminal of the given size, with standard input and output
// moved onto it for the life of the object; a thread counts the bytes it receives.
class PtyTerminal {
 public:
  explicit PtyTerminal(int rows) {
    winsize size{static_cast<unsigned short>(rows), platform::ScreenCols, 0, 0};
    if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) return;
    std::fflush(stdout);
    savedIn_ = dup(STDIN_FILENO);
    savedOut_ = dup(STDOUT_FILENO);
    dup2(slave_, STDIN_FILENO);
    dup2(slave_, STDOUT_FILENO);
    setenv("TERM", "xterm-256color", 1);
    reader_ = std::thread([this] { Drain(); });
    try {
      backend_ = platform::TerminalBackend::Open();
    } catch (const std::exception&) {
      backend_.reset();
    }
  }
  ~PtyTerminal() {
    backend_.reset();
    std::fflush(stdout);
    if (savedOut_ >= 0) {
      dup2(savedIn_, STDIN_FILENO);
      dup2(savedOut_, STDOUT_FILENO);
      close(savedIn_);
      close(savedOut_);
    }
    stop_ = true;
    if (reader_.joinable()) reader_.join();
    if (slave_ >= 0) close(slave_);
    if (master_ >= 0) close(master_);
  }
  platform::Backend* Backend() { return backend_.get(); }
  // Bytes received so far, once the terminal has been quiet for a moment.
  std::int64_t Settled() {
    std::int64_t last = -1;
    while (last != bytes_.load()) {
      last = bytes_.load();
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return last;
  }

 private:
  void Drain() {
    char buffer[65536];
    while (!stop_) {
      pollfd p{master_, POLLIN, 0};
      if (poll(&p, 1, 10) <= 0) continue;
      const ssize_t n = read(master_, buffer, sizeof buffer);
      if (n > 0) bytes_ += n;
    }
  }

  int master_ = -1, slave_ = -1, savedIn_ = -1, savedOut_ = -1;
  std::unique_ptr<platform::TerminalBackend> backend_;
  std::thread reader_;
  std::atomic<bool> stop_{false};
  std::atomic<std::int64_t> bytes_{0};
};

// A full document and an editor screen of the given rows, shown once.
class ViewFixture {
 public:
  explicit ViewFixture(int rows) : pty_(rows), counter_(rows) {
    platform::SetBackend(pty_.Backend() ? pty_.Backend() : &counter_);
    platform::TheScreen() = platform::ScreenState{};
    platform::ResetWindowKit();
    platform::SetScreenRows(rows);
    platform::HeapSetBudget(platform::DefaultHeapBudget);
    editor::InitLineStore();
    editor::ResetEditorState();
    ui::ResetColours();
    // Lines from 101 on are upper case, so that every cell differs between the two halves.
    for (int n = 1; n <= 200; ++n) {
      std::string line = std::to_string(n) + " " + Words + Words;
      line.resize(79);
      if (n > 100)
        for (char& c : line) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      editor::StoreLine(n, line);
    }
    editor::DrawFrame();
    editor::RedrawText();
    editor::DrawStatus();
    Present();
    startBytes_ = Bytes();
    counter_.changed = 0;
  }
  ~ViewFixture() {
    platform::SetBackend(nullptr);
    editor::InitLineStore();
  }
  void Present() { platform::TheBackend().Present(platform::TheScreen()); }
  bool HasPty() { return pty_.Backend() != nullptr; }
  std::int64_t Bytes() { return HasPty() ? pty_.Settled() : 0; }
  // Per-iteration figures of the loop that just ran.
  void Report(benchmark::State& state) {
    const double n = static_cast<double>(state.iterations());
    if (HasPty()) state.counters["bytes"] = static_cast<double>(Bytes() - startBytes_) / n;
    else state.counters["cells"] = static_cast<double>(counter_.changed) / n;
  }

 private:
  PtyTerminal pty_;
  CellCounter counter_;
  std::int64_t startBytes_ = 0;
};

// Every text row changes: the view alternates between two halves of the document.
void BM_RedrawTextFullScreen(benchmark::State& state) {
  ViewFixture view(static_cast<int>(state.range(0)));
  int top = 1;
  for (auto _ : state) {
    top = top == 1 ? 101 : 1;
    editor::Ed().TopLine = top;
    editor::RedrawText();
    view.Present();
  }
  view.Report(state);
}
BENCHMARK(BM_RedrawTextFullScreen)->Arg(25)->Arg(50)->Unit(benchmark::kMicrosecond);

// Nothing changed on the screen: the repaint sends (almost) nothing.
void BM_RedrawTextUnchanged(benchmark::State& state) {
  ViewFixture view(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    editor::RedrawText();
    view.Present();
  }
  view.Report(state);
}
BENCHMARK(BM_RedrawTextUnchanged)->Arg(25)->Arg(50)->Unit(benchmark::kMicrosecond);

// One typed character: the cursor line changes and only its row is drawn again.
void BM_TypedCharacterRedraw(benchmark::State& state) {
  ViewFixture view(static_cast<int>(state.range(0)));
  editor::Ed().CurLine = 10;
  editor::Ed().CurCol = 5;
  char typed = 'a';
  for (auto _ : state) {
    typed = typed == 'a' ? 'b' : 'a';
    editor::SetChar(editor::Ed().CurCol, editor::Ed().CurLine, typed);
    editor::RedrawLine(editor::Ed().CurLine);
    editor::DrawStatus();
    view.Present();
  }
  view.Report(state);
}
BENCHMARK(BM_TypedCharacterRedraw)->Arg(25)->Arg(50)->Unit(benchmark::kMicrosecond);

}  // namespace
