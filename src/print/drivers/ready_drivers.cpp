// The ready drivers as tables: the codes of each dot command and the characters a printer's own
// character set holds elsewhere than code page 437.
#include "print/drivers/ready_drivers.hpp"

#include <algorithm>
#include <string>
#include <string_view>

namespace print {

namespace {

using namespace std::string_view_literals;   // "…"sv keeps a NUL byte inside a code

struct Codes {
  int entry;
  std::string_view bytes;
};

// ESC/P (24-pin and ESC/P2 inkjet): both take the same codes; the printer's PC437 table holds
// the umlauts where code page 437 has them.
const Codes EscPCodes[] = {
    {1, "\x1b!\x00"sv},         // master select: 10 cpi, every attribute off
    {2, "\x1bM"},  {3, "\x1bP"},         // elite 12 cpi, back to pica
    {4, "\x1bG"},  {5, "\x1bH"},         // double strike
    {6, "\x0f"},   {7, "\x12"},          // condensed
    {8, "\x1b" "E"}, {9, "\x1b" "F"},    // bold
    {10, "\x1bW1"}, {11, "\x1bW0"},      // double width
    {12, "\x1b" "4"}, {13, "\x1b" "5"},  // italic
    {14, "\x1b-1"}, {15, "\x1b-0"},      // underline
};

// PCL 5: the printer's default symbol set is Roman-8.
const Codes PclCodes[] = {
    {1, "\x1b(s0b0S"},          // medium stroke, upright
    {2, "\x1b(s12H"}, {3, "\x1b(s10H"},   // elite pitch, back to 10
    {4, "\x1b(s3B"},  {5, "\x1b(s0B"},    // double strike printed as bold
    {6, "\x1b(s16.67H"}, {7, "\x1b(s10H"}, // condensed
    {8, "\x1b(s3B"},  {9, "\x1b(s0B"},    // bold
    {10, "\x1b(s5H"}, {11, "\x1b(s10H"},  // double width: 5 characters per inch
    {12, "\x1b(s1S"}, {13, "\x1b(s0S"},   // italic
    {14, "\x1b&d0D"}, {15, "\x1b&d@"},    // underline
};

struct Translate {
  unsigned char from;   // code page 437
  unsigned char to;     // the printer's character set
};

// Code page 437 letters and signs at their Roman-8 places.
const Translate Roman8[] = {
    {0x84, 0xCC}, {0x94, 0xCE}, {0x81, 0xCF}, {0x8E, 0xD8}, {0x99, 0xDA}, {0x9A, 0xDB}, {0xE1, 0xDE},
    {0x82, 0xC5}, {0x8A, 0xC9}, {0x85, 0xC8}, {0x83, 0xC0}, {0x88, 0xC1}, {0x93, 0xC2}, {0x96, 0xC3},
    {0xA0, 0xC4}, {0xA2, 0xC6}, {0xA3, 0xC7}, {0x95, 0xCA}, {0x97, 0xCB}, {0x89, 0xCD}, {0x8B, 0xDD},
    {0x90, 0xDC}, {0x87, 0xB5}, {0x80, 0xB4}, {0x15, 0xBD}, {0xF8, 0xB3}, {0xA4, 0xB7}, {0xA5, 0xB6},
    {0xA8, 0xB9}, {0xAD, 0xB8}, {0x9C, 0xBB}, {0x9D, 0xBC}, {0x86, 0xD4}, {0x8F, 0xD0}, {0x91, 0xD7},
    {0x92, 0xD3}, {0x8C, 0xD1}, {0x8D, 0xD9},
};

// The paragraph marker is sent before every line end: a blank on printers without code page 437.
constexpr unsigned char HardReturnByte = 0xFF;

PrinterDriver Base(std::string_view name, int pageLength, int perforation) {
  PrinterDriver d = MakeDefaultDriver();
  d.Name = std::string(name);
  d.Port = PortLpt1;
  d.PageLength = static_cast<std::uint8_t>(pageLength);
  d.Perforation = static_cast<std::uint8_t>(perforation);
  return d;
}

template <std::size_t N>
void SetCodes(PrinterDriver& d, const Codes (&codes)[N]) {
  for (const Codes& c : codes) {
    CodeEntry& e = d.Entry(c.entry);
    std::copy(c.bytes.begin(), c.bytes.end(), e.CodeBytes.begin());
    e.CodeCount = static_cast<std::uint8_t>(c.bytes.size());
  }
}

// Box-drawing characters and shades as plain ASCII, for character sets that have none.
void AsciiGraphics(PrinterDriver& d) {
  for (int b = 0xB0; b <= 0xDF; ++b) {
    unsigned char to = '+';
    if (b <= 0xB2 || b >= 0xDB) to = '#';
    else if (b == 0xB3 || b == 0xBA) to = '|';
    else if (b == 0xC4 || b == 0xCD) to = '-';
    d.Translation[static_cast<std::size_t>(b)] = to;
  }
}

}  // namespace

std::vector<PrinterDriver> ReadyDrivers() {
  std::vector<PrinterDriver> drivers;

  PrinterDriver text = Base("TEXT", 72, 6);
  text.Translation[HardReturnByte] = ' ';
  drivers.push_back(text);

  PrinterDriver pins = Base("ESCP24", 72, 6);   // continuous paper, 12 inches
  SetCodes(pins, EscPCodes);
  drivers.push_back(pins);

  PrinterDriver inkjet = Base("ESCPINK", 70, 4);   // single A4 sheets
  SetCodes(inkjet, EscPCodes);
  drivers.push_back(inkjet);

  PrinterDriver pcl = Base("PCL", 64, 0);   // A4: the printer skips the perforation itself
  SetCodes(pcl, PclCodes);
  AsciiGraphics(pcl);
  for (const Translate& t : Roman8) pcl.Translation[t.from] = t.to;
  pcl.Translation[HardReturnByte] = ' ';
  drivers.push_back(pcl);
  return drivers;
}

}  // namespace print
