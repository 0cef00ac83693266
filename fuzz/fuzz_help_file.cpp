// The help file: the input's first byte picks the menu, the second the item, the next two are 16
// page keys (a set bit PgDn, a clear one PgUp); the rest is the file. The topic and then the whole
// file are shown with those keys and closed with Esc; the box must leave the screen as it found it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.hpp"
#include "ui/colours.hpp"
#include "ui/help_viewer.hpp"
#include "ui/toolkit.hpp"

namespace {

std::vector<platform::ScriptEntry> PageKeys(unsigned bits) {
  std::vector<platform::ScriptEntry> keys;
  for (int k = 0; k < 16; ++k) keys.push_back(platform::Key((bits >> k) & 1 ? platform::KeyPgDn : platform::KeyPgUp));
  keys.push_back(platform::Key(platform::KeyEsc));
  return keys;
}

void Show(ui::HelpBox& box, int menu, int item, unsigned bits, fuzz_support::Headless& screen) {
  const platform::ScreenState before = platform::TheScreen();
  screen.Backend().Script(PageKeys(bits));
  try {
    box.ShowHelpPage(menu, item);
  } catch (const platform::ScriptEnded&) {
    std::abort();   // every page answers Esc
  }
  const platform::ScreenState& after = platform::TheScreen();
  if (after.cells != before.cells) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static fuzz_support::Headless screen;
  if (size < 4) return 0;
  screen.Fresh(0);
  ui::ResetColours();
  ui::BuildDialogs();
  const std::string_view file(reinterpret_cast<const char*>(data) + 4, size - 4);
  ui::HelpBox& box = ui::TheHelpBox();
  box.SetHelpFile(fuzz_support::WriteFile("WORTMAL.HLP", file));
  const unsigned bits = data[2] | (data[3] << 8);
  Show(box, data[0] % 100, data[1] % 100, bits, screen);
  Show(box, 0, 0, bits, screen);
  ui::DropDialogs();
  return 0;
}
