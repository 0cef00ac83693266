// Printed pages as a PDF on A4: the printer's fixed pitch in Courier (10, 12 or 17 characters per
// inch, double width doubled), PageLength rows spread over the sheet, bold and italic as their
// Courier faces, double strike drawn heavier, underline as a rule. The text stays text.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "print/print_pages.hpp"

namespace print {

// The character that the PDF's WinAnsi Courier shows for a code page 437 byte: umlauts, ß, § and
// the other Latin letters as themselves, box-drawing characters as their nearest ASCII stroke.
std::uint8_t WinAnsiFromCp437(std::uint8_t byte);

// Renders the pages (at least one sheet, blank when there are none), pageLength rows per sheet.
// False when the PDF library failed; out is then empty.
bool RenderPdf(const std::vector<PrintedPage>& pages, int pageLength, std::string& out);

}  // namespace print
