// Shared helpers of the tests: a fixture with a fresh headless backend, fake clock and screen,
// and readers that turn screen cells into UTF-8 text and attribute grids.
#pragma once
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/clock.hpp"
#include "platform/headless_backend.hpp"
#include "platform/screen.hpp"

namespace support {

// Installs a headless backend and a fake clock (Wednesday 16.12.2026 09:30:00), and starts from a
// blank 25-row screen, an empty window kit and fresh key-reader state; removes them afterwards.
class HeadlessTest : public ::testing::Test {
 protected:
  HeadlessTest();
  ~HeadlessTest() override;

  // Appends entries to the key script (platform::Key, Typed, Bytes, Wait, Call, TypedText).
  void Keys(std::vector<platform::ScriptEntry> entries) { backend.Script(std::move(entries)); }

  platform::FakeClock clock;
  platform::HeadlessBackend backend{clock};
};

// Text of the virtual screen (default) or of a given screen, as UTF-8 glyphs. Columns and rows are
// 1-based and inclusive.
std::string RowText(int row, int fromCol = 1, int toCol = platform::ScreenCols);
std::string RowText(const platform::ScreenState& screen, int row, int fromCol = 1, int toCol = platform::ScreenCols);
// The rows of a rectangle joined by '\n' (no '\n' after the last one).
std::string RectText(int left, int top, int right, int bottom);
std::string RectText(const platform::ScreenState& screen, int left, int top, int right, int bottom);
// The whole screen, one line per row, for failure messages.
std::string ScreenDump(const platform::ScreenState& screen = platform::TheScreen());
// Text without trailing blanks.
std::string TrimRight(std::string text);

platform::Attr AttrAt(int col, int row);
// True when every cell of the rectangle has the attribute.
bool AllAttr(int left, int top, int right, int bottom, platform::Attr attr);
// The attributes of a rectangle as characters by the legend (others as '?'), rows joined by '\n'.
std::string AttrGrid(int left, int top, int right, int bottom, const std::map<platform::Attr, char>& legend);

}  // namespace support
