// The word processor's reaction to an engine failure: the engine's error window, one key read
// straight from the keyboard, then the end of the program (the exit path restores the terminal).
#include <cstdio>
#include <cstdlib>
#include <string>

#include "letters/engine_fail.hpp"
#include "platform/backend.hpp"
#include "platform/window_kit.hpp"

namespace letters {

namespace {

constexpr int FailLeft = 5, FailTop = 13, FailRight = 36, FailBottom = 16;
constexpr int FailFore = 15, FailBack = 0;
constexpr int KeyPollMs = 250;

[[noreturn]] void ScreenEngineFail(std::uint16_t status) {
  if (!platform::HasBackend()) {   // no screen yet: the message goes where it can be read
    std::fprintf(stderr, "%u: E!\n", static_cast<unsigned>(status));
    std::exit(0);
  }
  platform::WarnBeep();
  platform::WindowSpec window;
  window.left = FailLeft;
  window.top = FailTop;
  window.right = FailRight;
  window.bottom = FailBottom;
  window.fore = FailFore;
  window.back = FailBack;
  window.frameStyle = platform::FrameDouble;
  window.title = "TA E!";
  window.clearInside = true;
  window.shadow = true;
  const bool opened = platform::WindowOpen(window);
  if (opened) platform::WindowPut(2, 2, std::to_string(status) + ": E!", platform::MakeAttr(FailFore, FailBack));
  platform::Backend& backend = platform::TheBackend();
  backend.Present(platform::TheScreen());
  while (!backend.ReadKey(KeyPollMs)) {
  }
  if (opened) platform::WindowClose();
  std::exit(0);
}

}  // namespace

void InstallScreenEngineFail() { SetEngineFailHandler(ScreenEngineFail); }

}  // namespace letters
