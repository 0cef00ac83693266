// The page arithmetic of printed pages: how many document lines a page holds once the header,
// the footer and the page-number line have taken their share. The screen view shades pages by
// it and the print engine paginates by it, so both always agree.
#pragma once
#include <cstdint>

namespace editor {

// The default printer driver's paper until a driver is loaded.
constexpr int DefaultPageLength = 72;
constexpr int DefaultPerforation = 6;

struct PageLayout {
  int PageLength = DefaultPageLength;    // lines of the paper, from the printer driver
  int Perforation = DefaultPerforation;  // lines left empty across the perforation
  bool HeaderOn = false;                 // the header is printed on every page
  bool FooterOn = false;                 // the footer is printed on every page
  bool PageNumOn = false;                // a page-number line ends every page
  int HeaderLines = 0;                   // lines of the loaded header, 0 … 9
  int FooterLines = 0;                   // lines of the loaded footer, 0 … 9
};

PageLayout& Layout();
// Back to the default driver's paper with no page furniture (start-up and tests).
void ResetPageLayout();
// The printer driver's paper; called when a driver is loaded.
void SetPaper(int pageLength, int perforation);

// Document lines per printed page; 0 or less when the furniture leaves no room.
int LinesPerPage();
// The printed page (1-based) on which line n falls; every line is on page 1 when a page holds
// no lines.
int PageOfLine(int n);

}  // namespace editor
