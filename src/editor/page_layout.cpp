// Lines per page and the page of a line.
#include "editor/page_layout.hpp"

namespace editor {

namespace {
PageLayout layout;
}  // namespace

PageLayout& Layout() { return layout; }
void ResetPageLayout() { layout = PageLayout{}; }

void SetPaper(int pageLength, int perforation) {
  layout.PageLength = pageLength;
  layout.Perforation = perforation;
}

int LinesPerPage() {
  int lines = layout.PageLength - layout.Perforation;
  if (layout.HeaderOn) lines -= layout.HeaderLines;
  if (layout.FooterOn) lines -= layout.FooterLines;
  if (layout.PageNumOn) lines -= 1;
  return lines;
}

int PageOfLine(int n) {
  const int perPage = LinesPerPage();
  if (perPage <= 0 || n < 1) return 1;
  return (n - 1) / perPage + 1;
}

}  // namespace editor
