// The page preview: the document's pages as the print engine lays them out with the loaded driver
// and the header, footer and page-number switches, one sheet at a time on the whole screen.
#pragma once
#include <vector>

#include "print/print_pages.hpp"

namespace print {

// The preview command (Alt-V): collects the pages of the document and shows them.
void PagePreview();

// Shows the sheets of pageLength rows: PgDn/PgUp page, Up/Down and the wheel scroll a row,
// Left/Right ten columns, Home/End to the top/foot of the sheet; Esc, F10 or the right button
// return. No sheets show one blank sheet.
void ShowPages(const std::vector<PrintedPage>& pages, int pageLength);

}  // namespace print
