// Shared helpers of the tests.
#include "support/test_support.hpp"

#include "platform/backend.hpp"
#include "platform/codepage.hpp"
#include "platform/text_util.hpp"
#include "platform/window_kit.hpp"
#include "ui/keyboard.hpp"

namespace support {

using platform::ScreenState;

namespace {
// Runs at both ends of a test, so neither earlier code nor this test leaves screen cells, open
// windows or key-reader state to the next one.
void FreshState() {
  platform::TheScreen() = ScreenState{};
  platform::ClearScreen();
  platform::ResetWindowKit();
  ui::ResetKeyboard();
}
}  // namespace

HeadlessTest::HeadlessTest() {
  platform::SetClock(&clock);
  platform::SetBackend(&backend);
  FreshState();
}

HeadlessTest::~HeadlessTest() {
  // The reset runs while backend and clock are still installed. The global pointers are cleared
  // afterwards, before the two members they point to are destroyed.
  FreshState();
  platform::SetBackend(nullptr);
  platform::SetClock(nullptr);
}

// Columns are clamped to the screen, while a row outside it gives an empty string. Box glyphs take
// several bytes in UTF-8, so an index into the result is not a column: "┌" alone fills three
// bytes.
std::string RowText(const ScreenState& screen, int row, int fromCol, int toCol) {
  std::string text;
  if (row < 1 || row > screen.rows) return text;
  for (int col = std::max(fromCol, 1); col <= std::min(toCol, platform::ScreenCols); ++col) {
    platform::AppendUtf8(text, platform::UnicodeFromCp437(screen.cells[row - 1][col - 1].ch));
  }
  return text;
}

std::string RowText(int row, int fromCol, int toCol) { return RowText(platform::TheScreen(), row, fromCol, toCol); }

// A row outside the screen still adds its line break, so the number of lines matches the height
// asked for.
std::string RectText(const ScreenState& screen, int left, int top, int right, int bottom) {
  std::string text;
  for (int row = top; row <= bottom; ++row) {
    if (row > top) text += '\n';
    text += RowText(screen, row, left, right);
  }
  return text;
}

std::string RectText(int left, int top, int right, int bottom) {
  return RectText(platform::TheScreen(), left, top, right, bottom);
}

std::string ScreenDump(const ScreenState& screen) {
  std::string text;
  // Trailing blanks are cut from each row, so a search text must not count on blanks at the end of
  // a row.
  for (int row = 1; row <= screen.rows; ++row) text += TrimRight(RowText(screen, row)) + '\n';
  return text;
}

std::string TrimRight(std::string text) { return std::string(platform::TrimRight(text)); }

platform::Attr AttrAt(int col, int row) { return platform::GetCell(col, row).attr; }

// An empty rectangle, with right before left or bottom above top, counts as true.
bool AllAttr(int left, int top, int right, int bottom, platform::Attr attr) {
  for (int row = top; row <= bottom; ++row)
    for (int col = left; col <= right; ++col)
      if (AttrAt(col, row) != attr) return false;
  return true;
}

std::string AttrGrid(int left, int top, int right, int bottom, const std::map<platform::Attr, char>& legend) {
  std::string text;
  for (int row = top; row <= bottom; ++row) {
    if (row > top) text += '\n';
    for (int col = left; col <= right; ++col) {
      auto it = legend.find(AttrAt(col, row));
      text += it == legend.end() ? '?' : it->second;
    }
  }
  return text;
}

}  // namespace support
