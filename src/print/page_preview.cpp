/*
 * Shows printed pages as a full-screen sheet of text that can be paged and scrolled by key or
 * mouse. PagePreview collects the pages from a print run and hands them with the driver's page
 * length to ShowPages, which opens a window over the whole screen and runs the viewer in it. The
 * viewer alternates between drawing everything and reading one key, which either ends it or moves
 * the page, top row or left column. The next drawing depends on these three positions, so key
 * handling keeps them within the sheet.
 */
#include "print/page_preview.hpp"

#include <algorithm>
#include <string>

#include "platform/codepage.hpp"
#include "platform/keys.hpp"
#include "platform/window_kit.hpp"
#include "print/pdf_destination.hpp"
#include "print/print_engine.hpp"
#include "print/printer_driver.hpp"
#include "ui/colours.hpp"
#include "ui/keyboard.hpp"

namespace print {

namespace {

using platform::Attr;
using platform::MakeAttr;

constexpr int ColumnStep = 10;
constexpr int MaxPageColumns = 255 + 140 + 1;   // the widest indent and line, with the marker

// Colours of the sheet: the terminal shows bright foregrounds bold and, on a monochrome
// adapter, foreground 1 underlined.
struct SheetColours {
  Attr Plain, Bold, Underline, BoldUnderline, Outside;
};

// Without colours, underlining uses foregrounds 1 and 9. With colours it is shown as a change of
// colour instead, 3 or 11 in place of 7 or 15.
SheetColours Colours() {
  if (platform::IsMonochrome()) return {MakeAttr(7, 0), MakeAttr(15, 0), MakeAttr(1, 0), MakeAttr(9, 0), MakeAttr(0, 0)};
  return {MakeAttr(7, 1), MakeAttr(15, 1), MakeAttr(3, 1), MakeAttr(11, 1), MakeAttr(8, 0)};
}

// Double strike looks the same as bold here; other style switches do not affect the display.
Attr RunAttr(const PrintStyle& s, const SheetColours& c) {
  const bool bold = s.Bold || s.DoubleStrike;
  if (s.Underline) return bold ? c.BoldUnderline : c.Underline;
  return bold ? c.Bold : c.Plain;
}

class Preview {
 public:
  Preview(const std::vector<PrintedPage>& pages, int pageLength)
      : pages_(pages), pageLength_(std::max(pageLength, 1)), colours_(Colours()) {
    // An empty list becomes one blank page, so that pages_[page_] exists.
    if (pages_.empty()) pages_.emplace_back();
    // The width is taken over the whole document, not per page, so the left column stays valid
    // when the page changes.
    for (const PrintedPage& p : pages_)
      for (const StyledLine& l : p.Lines) widest_ = std::max(widest_, static_cast<int>(LineText(l).size()));
    widest_ = std::min(widest_, MaxPageColumns);
  }

  void Run() {
    for (;;) {
      Draw();
      const platform::KeyCode key = ui::ReadKeyCode();
      if (key == platform::KeyEsc || key == platform::KeyF10 || key == platform::KeyMouseRightButton) return;
      Act(key);
    }
  }

 private:
  // Two screen rows go to the title and the key bar.
  int Rows() const { return platform::ScreenRows() - 2; }
  // The last top row puts the sheet's end on the last free row: 72 lines on a 25-row screen give
  // 72 - 23 + 1 = 50. A sheet that fits gives 1.
  int LastTop() const { return std::max(1, pageLength_ - Rows() + 1); }
  int LastLeft() const { return std::max(1, widest_ - platform::ScreenCols + 1); }

  void Act(platform::KeyCode key) {
    const int last = static_cast<int>(pages_.size()) - 1;
    switch (key) {
      // The comma ties both steps to the condition: on the last page the key leaves the scroll
      // position alone. The left column is kept when paging.
      case platform::KeyPgDn: if (page_ < last) ++page_, top_ = 1; break;
      case platform::KeyPgUp: if (page_ > 0) --page_, top_ = 1; break;
      case platform::KeyDown: case platform::KeyMouseDown: top_ = std::min(top_ + 1, LastTop()); break;
      case platform::KeyUp: case platform::KeyMouseUp: top_ = std::max(top_ - 1, 1); break;
      // The last step may be shorter than ColumnStep, as the column stops at LastLeft.
      case platform::KeyRight: case platform::KeyMouseRight: left_ = std::min(left_ + ColumnStep, LastLeft()); break;
      case platform::KeyLeft: case platform::KeyMouseLeft: left_ = std::max(left_ - ColumnStep, 1); break;
      case platform::KeyHome: top_ = 1, left_ = 1; break;
      case platform::KeyEnd: top_ = LastTop(); break;
      default: break;
    }
  }

  void Draw() const {
    const ui::ColourSettings& c = ui::Colours();
    const Attr bar = platform::IsMonochrome() ? MakeAttr(0, 7) : MakeAttr(c.PULLFORE, c.PULLBACK);
    const Attr foot = platform::IsMonochrome() ? MakeAttr(0, 7) : MakeAttr(c.FUSSFORE, c.FUSSBACK);
    const std::string title = " Seitenansicht   Seite " + std::to_string(page_ + 1) + " von " +
                              std::to_string(pages_.size()) + "   Zeile " + std::to_string(top_) + " von " +
                              std::to_string(pageLength_);
    PutRow(1, title, bar);
    for (int r = 0; r < Rows(); ++r) DrawSheetRow(top_ + r, r + 2);
    // Converted first, because PutRow pads by bytes and an arrow takes several bytes in UTF-8 but
    // one in code page 437.
    PutRow(platform::ScreenRows(), platform::Cp437FromUtf8(" Bild↑ Bild↓ Seite   ↑ ↓ Zeile   ← → Spalte   Esc zurück"),
           foot);
  }

  static void PutRow(int row, std::string text, Attr attr) {
    // Padding to full width overwrites what the previous drawing left in the row; longer text is
    // cut.
    text.resize(platform::ScreenCols, ' ');
    platform::ScreenPut(1, row, text, attr);
  }

  // Sheet row n (1-based) on a screen row; rows below the sheet stay dark.
  void DrawSheetRow(int n, int screenRow) const {
    if (n > pageLength_) {
      PutRow(screenRow, "", colours_.Outside);
      return;
    }
    // The row is blanked before the runs are drawn, so short lines and lines missing at the page's
    // end still show as paper.
    PutRow(screenRow, "", colours_.Plain);
    const std::vector<StyledLine>& lines = pages_[page_].Lines;
    if (n > static_cast<int>(lines.size())) return;
    int col = 1;   // sheet column of the run's first character
    for (const StyledRun& run : lines[n - 1]) {
      const int len = static_cast<int>(run.Text.size());
      // Cuts the run to the visible columns. With left_ 11, a run of 20 characters from column 5
      // covers 5 to 24; from is 11 and to is 24, so 14 characters from index 6 appear at screen
      // column 1.
      const int from = std::max(left_, col), to = std::min(col + len - 1, left_ + platform::ScreenCols - 1);
      // Fails for runs wholly off screen and for empty ones.
      if (from <= to) {
        platform::ScreenPut(from - left_ + 1, screenRow, std::string_view(run.Text).substr(from - col, to - from + 1),
                            RunAttr(run.Style, colours_));
      }
      // Hidden runs count too, or later ones would move left.
      col += len;
    }
  }

  std::vector<PrintedPage> pages_;
  int pageLength_;
  SheetColours colours_;
  int widest_ = 0;
  int page_ = 0;   // 0-based
  int top_ = 1;    // sheet row at the top of the screen
  int left_ = 1;   // sheet column at the left edge
};

}  // namespace

void ShowPages(const std::vector<PrintedPage>& pages, int pageLength) {
  platform::ScopedWindow screen({1, 1, platform::ScreenCols, platform::ScreenRows(), 7, 0, platform::FrameNone, "",
                                 true, false});
  // Hidden only after the window is open: opening saves the cursor shape, and closing at the end
  // of scope brings it back.
  platform::CursorHide();
  Preview(pages, pageLength).Run();
}

void PagePreview() {
  const std::vector<PrintedPage> pages = CollectPages([] { PrintText(false); });
  ShowPages(pages, TheDriver().PageLength);
}

}  // namespace print
