// A test program for the terminal tests: opens the terminal backend, shows every KeyCode the key
// reader returns, and ends on F10. F9 throws an exception nobody catches, to test the crash path;
// F8 starts work that reads no key and only looks for a termination signal.
#include <unistd.h>

#include <cstdio>
#include <stdexcept>
#include <string>

#include "platform/backend.hpp"
#include "platform/codepage.hpp"
#include "platform/screen.hpp"
#include "platform/terminal_backend.hpp"
#include "platform/window_kit.hpp"
#include "ui/keyboard.hpp"

namespace {

using namespace platform;

constexpr Attr TextAttr = MakeAttr(15, 1);    // white on blue
constexpr Attr GlyphAttr = MakeAttr(14, 4);   // yellow on red

void Show(int row, const std::string& utf8, Attr attr = TextAttr) { ScreenPut(1, row, Cp437FromUtf8(utf8), attr); }

int Run() {
  auto terminal = TerminalBackend::Open();
  SetBackend(terminal.get());
  ClearScreen(TextAttr);
  ui::KeyboardInit();
  Show(1, "KEY ECHO bereit");
  Show(2, "╔═╗ äöüß ♥ ░▒▓ ►", GlyphAttr);
  TerminalSize size = TheBackend().Size();
  Show(3, "Terminal " + std::to_string(size.cols) + "x" + std::to_string(size.rows) +
              (TheBackend().HasColours() ? " Farbe" : " mono") + (TheBackend().HasMouse() ? " Maus" : ""));
  Show(4, "PID " + std::to_string(getpid()));
  std::string history;
  for (int count = 1;; ++count) {
    KeyCode code = ui::ReadKeyCode();
    std::string text = "Taste " + std::to_string(count) + ": " + std::to_string(code) + (ui::KeyTyped() ? " getippt" : "");
    Show(5, text + std::string(40, ' '));
    history += std::to_string(code) + " ";
    if (history.size() > 78) history.erase(0, history.size() - 78);
    Show(6, history);
    if (code == KeyF10) break;
    if (code == KeyF9) throw std::logic_error("F9 pressed");
    if (code == KeyF8) {
      Show(7, "Schleife ohne Tastenabfrage");
      TheBackend().Present(TheScreen());
      for (;;) {
        CheckTermination();
        usleep(1000);
      }
    }
  }
  SetBackend(nullptr);
  return 0;
}

}  // namespace

int main() {
  std::printf("KEY ECHO BANNER\n");
  std::fflush(stdout);
  try {
    return Run();
  } catch (const TerminationRequest& request) {
    RestoreTerminal();
    std::printf("beendet durch Signal %d\n", request.Signal());
    return 0;
  } catch (const TerminalError& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
}
