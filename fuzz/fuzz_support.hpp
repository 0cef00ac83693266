// Helpers of the fuzz targets that drive screens and files: a scratch directory the process works
// in, a headless screen with a fake clock, and a key script that ends every box with Esc.
#pragma once
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.hpp"
#include "platform/heap_budget.hpp"
#include "platform/headless_backend.hpp"
#include "platform/keys.hpp"
#include "platform/screen.hpp"
#include "platform/window_kit.hpp"
#include "ui/keyboard.hpp"

namespace fuzz_support {

// The process moves into a directory of its own the first time; every file a target writes or
// a driver port creates lands there.
inline const std::filesystem::path& Scratch() {
  static const std::filesystem::path dir = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "wortmal-fuzz-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    std::filesystem::current_path(pattern);
    return std::filesystem::path(pattern);
  }();
  return dir;
}

inline std::string WriteFile(const std::string& name, std::string_view bytes) {
  const std::filesystem::path path = Scratch() / name;
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return path.string();
}

// The input cut at the first occurrence of a separator byte: [0, cut) and the rest after it.
inline std::pair<std::string_view, std::string_view> CutAt(std::string_view bytes, char separator) {
  const std::size_t cut = bytes.find(separator);
  if (cut == std::string_view::npos) return {bytes, {}};
  return {bytes.substr(0, cut), bytes.substr(cut + 1)};
}

// A headless screen, fake clock and the program's heap budget for the whole run; Fresh() gives
// each input a blank screen, an empty window kit, fresh key-reader state and a script of Esc keys
// (a box that still waits when they run out throws platform::ScriptEnded).
class Headless {
 public:
  Headless() {
    platform::SetClock(&clock_);
    platform::HeapSetBudget(platform::DefaultHeapBudget);
  }
  void Fresh(int escapes = 64) {
    platform::TheScreen() = platform::ScreenState{};
    platform::ClearScreen();
    platform::ResetWindowKit();
    ui::ResetKeyboard();
    platform::SetBackend(nullptr);
    backend_.emplace(clock_);
    platform::SetBackend(&*backend_);
    std::vector<platform::ScriptEntry> keys(static_cast<std::size_t>(escapes), platform::Key(platform::KeyEsc));
    backend_->Script(std::move(keys));
  }
  platform::HeadlessBackend& Backend() { return *backend_; }
  platform::FakeClock& Clock() { return clock_; }

 private:
  platform::FakeClock clock_;
  std::optional<platform::HeadlessBackend> backend_;
};

}  // namespace fuzz_support
