/*
 * Draws printed pages into an A4 PDF held in memory, using libharu through function pointers
 * fetched at run time. RenderPdf loads the library, creates the document and passes each sheet to
 * DrawSheet, which has DrawLine place the runs of a row from left to right. Text is converted byte
 * for byte from code page 437 to WinAnsi, so column widths follow from the byte count. Library
 * errors arrive through a callback that sets a flag, which RenderPdf tests between sheets and at
 * the end. Hpdf() may be called only after LoadHpdf() has returned a table.
 */
#include "print/pdf_writer.hpp"

#include <dlfcn.h>
#include <hpdf.h>

#include <algorithm>
#include <array>
#include <memory>
#include <type_traits>

#include "platform/codepage.hpp"

namespace print {

namespace {

// A4 portrait in points, and the printer's head position: 80 columns of 10 cpi centred.
constexpr double SheetWidth = 595.276;
constexpr double SheetHeight = 841.89;
// 80 columns of 7.2 points take 576, which leaves 9.638 points on either side.
constexpr double LeftEdge = (SheetWidth - 80 * 7.2) / 2;
constexpr double CourierAdvance = 0.6;   // Courier's advance per point of size
constexpr double MaxFontSize = 12.0;     // 10 cpi
constexpr double BaselineFromFoot = 0.22;   // of a row's height
// Points below the baseline.
constexpr double UnderlineDrop = 1.6;
constexpr double RuleWidth = 0.6;
constexpr double DoubleStrikeWidth = 0.3;

std::uint8_t MapOne(std::uint8_t byte) {
  if (byte >= 0xB0 && byte <= 0xDF) {   // shades, box drawing and blocks
    if (byte == 0xB3 || byte == 0xBA) return '|';
    if (byte == 0xC4) return '-';
    if (byte == 0xCD) return '=';
    // Within the range tested above these are the shades 0xB0 to 0xB2 and the blocks 0xDB to 0xDF;
    // what remains are corners, junctions and the like, drawn as "+".
    if (byte <= 0xB2 || byte >= 0xDB) return '#';
    return '+';
  }
  const char32_t u = platform::UnicodeFromCp437(byte);
  if (u == 0xA0) return ' ';   // the paragraph marker prints as a blank
  // In these two ranges WinAnsi has the same numbers as Unicode, so the code point serves as the
  // byte.
  if ((u >= 0x20 && u < 0x7F) || (u >= 0xA1 && u <= 0xFF)) return static_cast<std::uint8_t>(u);
  switch (u) {
    case U'ƒ': return 0x83;
    case U'•': return 0x95;
    case U'β': return 0xDF;   // the same byte as ß
    case U'µ': return 0xB5;
    default: return '?';
  }
}

// libharu is loaded when the first PDF is made, not at start: most sessions never print to a PDF,
// and the library with its PNG and zlib libraries would otherwise be resident in every one.
#define WORTMAL_HPDF_CALLS(X) \
  X(HPDF_AddPage) \
  X(HPDF_Free) \
  X(HPDF_GetFont) \
  X(HPDF_GetStreamSize) \
  X(HPDF_New) \
  X(HPDF_Page_BeginText) \
  X(HPDF_Page_EndText) \
  X(HPDF_Page_LineTo) \
  X(HPDF_Page_MoveTo) \
  X(HPDF_Page_SetFontAndSize) \
  X(HPDF_Page_SetHorizontalScalling) \
  X(HPDF_Page_SetLineWidth) \
  X(HPDF_Page_SetSize) \
  X(HPDF_Page_SetTextRenderingMode) \
  X(HPDF_Page_Stroke) \
  X(HPDF_Page_TextOut) \
  X(HPDF_ReadFromStream) \
  X(HPDF_SaveToStream) \
  X(HPDF_SetCompressionMode) \
  X(HPDF_SetInfoAttr)

// The pointer types come from the declarations in hpdf.h through decltype, which doesn't evaluate
// the name and so needs no linking against the library.
struct HpdfCalls {
#define WORTMAL_HPDF_POINTER(name) decltype(&::name) name = nullptr;
  WORTMAL_HPDF_CALLS(WORTMAL_HPDF_POINTER)
#undef WORTMAL_HPDF_POINTER
};

// The library's calls, or null when it cannot be loaded (the PDF then fails with its message).
const HpdfCalls* LoadHpdf() {
  // Initialised once per run. A failed load is remembered too and not tried again. The library is
  // never closed, since the pointers stay in use.
  static const HpdfCalls* loaded = []() -> const HpdfCalls* {
    // RTLD_NOW resolves the library's own symbols here, so a missing dependency fails the load and
    // not a later call. RTLD_LOCAL keeps its symbols out of the lookup for other libraries.
    void* lib = ::dlopen(WORTMAL_HPDF_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (lib == nullptr) return nullptr;
    static HpdfCalls calls;
#define WORTMAL_HPDF_LOOKUP(name)                                            \
  calls.name = reinterpret_cast<decltype(calls.name)>(::dlsym(lib, #name)); \
  if (calls.name == nullptr) return nullptr;
    // One name that can't be found makes the whole load fail, so callers never see a partly filled
    // table.
    WORTMAL_HPDF_CALLS(WORTMAL_HPDF_LOOKUP)
#undef WORTMAL_HPDF_LOOKUP
    return &calls;
  }();
  return loaded;
}

const HpdfCalls& Hpdf() { return *LoadHpdf(); }   // only after LoadHpdf() succeeded

struct Faces {
  HPDF_Font Regular, Bold, Italic, BoldItalic;
  HPDF_Font For(const PrintStyle& s) const {
    if (s.Bold) return s.Italic ? BoldItalic : Bold;
    return s.Italic ? Italic : Regular;
  }
};

// An underline from x1 to x2 at height y, kept until the text of the sheet is done.
struct Rule {
  double x1, x2, y;
};

// The geometry of one sheet for a page length.
struct Rows {
  double Height;     // of one row
  double FontSize;
  // Rows count from 1 at the top, while PDF heights grow from the foot. With 72 rows a row is
  // 11.69 points high: row 72 has its baseline at 2.57, row 1 at 832.77.
  double Baseline(int row) const { return SheetHeight - row * Height + Height * BaselineFromFoot; }
};

// Points per character: pitch 10 gives 7.2, pitch 12 gives 6, and double width at pitch 10 gives
// 14.4.
double RunAdvance(const PrintStyle& style) {
  return 72.0 / StylePitch(style) * (style.DoubleWidth ? 2 : 1);
}

std::string WinAnsiText(const std::string& cp437) {
  std::string text;
  text.reserve(cp437.size());
  for (char ch : cp437) text += static_cast<char>(WinAnsiFromCp437(static_cast<std::uint8_t>(ch)));
  return text;
}

void DrawLine(HPDF_Page page, const Faces& faces, const Rows& rows, int row, const StyledLine& line,
              std::vector<Rule>& rules) {
  double x = LeftEdge;
  const double y = rows.Baseline(row);
  for (const StyledRun& run : line) {
    const double advance = RunAdvance(run.Style);
    const double width = advance * static_cast<double>(run.Text.size());
    std::string text = WinAnsiText(run.Text);
    // A run of blanks draws no text, but it still moves x and can still be underlined.
    const bool blank = text.find_first_not_of(' ') == std::string::npos;
    if (!blank) {
      Hpdf().HPDF_Page_SetFontAndSize(page, faces.For(run.Style), static_cast<HPDF_REAL>(rows.FontSize));
      // Stretches Courier to the wanted advance. At 12 points its own advance is 7.2, so 12 cpi
      // needs 6 / 7.2, about 83 percent, and double width at 10 cpi needs 200.
      Hpdf().HPDF_Page_SetHorizontalScalling(page, static_cast<HPDF_REAL>(advance / (CourierAdvance * rows.FontSize) * 100));
      Hpdf().HPDF_Page_SetTextRenderingMode(page, run.Style.DoubleStrike ? HPDF_FILL_THEN_STROKE : HPDF_FILL);
      Hpdf().HPDF_Page_TextOut(page, static_cast<HPDF_REAL>(x), static_cast<HPDF_REAL>(y), text.c_str());
    }
    // Only noted here, because PDF allows no path drawing inside a text object.
    if (run.Style.Underline) rules.push_back({x, x + width, y - UnderlineDrop});
    x += width;
  }
}

void DrawSheet(HPDF_Doc pdf, const Faces& faces, const Rows& rows, const PrintedPage& sheet) {
  HPDF_Page page = Hpdf().HPDF_AddPage(pdf);
  Hpdf().HPDF_Page_SetSize(page, HPDF_PAGE_SIZE_A4, HPDF_PAGE_PORTRAIT);
  std::vector<Rule> rules;
  // Applies to the outlines of double-strike text; the underlines get their own width after the
  // text has ended.
  Hpdf().HPDF_Page_SetLineWidth(page, static_cast<HPDF_REAL>(DoubleStrikeWidth));
  Hpdf().HPDF_Page_BeginText(page);
  for (std::size_t r = 0; r < sheet.Lines.size(); ++r) {
    DrawLine(page, faces, rows, static_cast<int>(r) + 1, sheet.Lines[r], rules);
  }
  Hpdf().HPDF_Page_EndText(page);
  if (rules.empty()) return;
  Hpdf().HPDF_Page_SetLineWidth(page, static_cast<HPDF_REAL>(RuleWidth));
  for (const Rule& rule : rules) {
    Hpdf().HPDF_Page_MoveTo(page, static_cast<HPDF_REAL>(rule.x1), static_cast<HPDF_REAL>(rule.y));
    Hpdf().HPDF_Page_LineTo(page, static_cast<HPDF_REAL>(rule.x2), static_cast<HPDF_REAL>(rule.y));
  }
  // Paints the segments collected by the loop in one go.
  Hpdf().HPDF_Page_Stroke(page);
}

// Only records the failure and returns, so the library call comes back to its caller, and the flag
// has to be tested there.
void NoteError(HPDF_STATUS, HPDF_STATUS, void* failed) { *static_cast<bool*>(failed) = true; }

}  // namespace

std::uint8_t WinAnsiFromCp437(std::uint8_t byte) {
  // Built on the first call; later calls are a plain lookup.
  static const std::array<std::uint8_t, 256> table = [] {
    std::array<std::uint8_t, 256> t{};
    for (int b = 0; b < 256; ++b) t[b] = MapOne(static_cast<std::uint8_t>(b));
    return t;
  }();
  return table[byte];
}

bool RenderPdf(const std::vector<PrintedPage>& pages, int pageLength, std::string& out) {
  out.clear();
  if (LoadHpdf() == nullptr) return false;
  bool failed = false;
  // The document keeps the address of failed, which is declared earlier and therefore outlives it.
  // The deleter is the loaded HPDF_Free.
  std::unique_ptr<std::remove_pointer_t<HPDF_Doc>, decltype(Hpdf().HPDF_Free)> doc(
      Hpdf().HPDF_New(NoteError, &failed), Hpdf().HPDF_Free);
  if (!doc) return false;
  HPDF_Doc pdf = doc.get();
  Hpdf().HPDF_SetCompressionMode(pdf, HPDF_COMP_ALL);
  Hpdf().HPDF_SetInfoAttr(pdf, HPDF_INFO_CREATOR, "WORTMAL");
  const char* enc = "WinAnsiEncoding";
  // Four of the standard PDF fonts, which need no font file. The encoding has to match the bytes
  // that WinAnsiText produces.
  const Faces faces{Hpdf().HPDF_GetFont(pdf, "Courier", enc), Hpdf().HPDF_GetFont(pdf, "Courier-Bold", enc),
                    Hpdf().HPDF_GetFont(pdf, "Courier-Oblique", enc), Hpdf().HPDF_GetFont(pdf, "Courier-BoldOblique", enc)};
  Rows rows;
  // The lower limit of 1 prevents a division by zero.
  rows.Height = SheetHeight / std::max(pageLength, 1);
  // 72 rows give 11.69-point type. With 60 rows a row is 14.03 points high and the type stays at
  // 12, so the lines only move apart.
  rows.FontSize = std::min(MaxFontSize, rows.Height);
  static const PrintedPage blankSheet;
  if (pages.empty()) DrawSheet(pdf, faces, rows, blankSheet);
  for (const PrintedPage& sheet : pages) {
    if (failed) break;
    DrawSheet(pdf, faces, rows, sheet);
  }
  if (failed || Hpdf().HPDF_SaveToStream(pdf) != HPDF_OK) return false;
  // Goes in as the room available and comes back from the read as the number of bytes delivered.
  HPDF_UINT32 size = Hpdf().HPDF_GetStreamSize(pdf);
  out.resize(size);
  // A status other than OK is accepted when the full number of bytes has arrived.
  if (Hpdf().HPDF_ReadFromStream(pdf, reinterpret_cast<HPDF_BYTE*>(out.data()), &size) != HPDF_OK &&
      size != out.size()) {
    out.clear();
    return false;
  }
  out.resize(size);
  return !failed;
}

}  // namespace print
