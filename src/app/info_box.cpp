// The info box and the closing box. Their texts are kept scrambled in the program and turned back
// into plain text just before they are written.
#include "app/info_box.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "platform/heap_budget.hpp"
#include "platform/text_util.hpp"
#include "platform/version.hpp"
#include "platform/window_kit.hpp"
#include "ui/colours.hpp"
#include "ui/keyboard.hpp"
#include "ui/windows.hpp"

namespace app {

namespace {

constexpr int BoxLeft = 20, BoxTop = 4, BoxRight = 56, BoxBottom = 21;
constexpr int BoxWidth = BoxRight - BoxLeft + 1;   // 37: the lines include their frame characters
constexpr int BoxRows = BoxBottom - BoxTop + 1;    // 18
constexpr int InnerWidth = BoxWidth - 2;
constexpr int InnerLines = BoxRows - 4;            // between the version line and the memory line
constexpr int VersionPrefixLen = BoxWidth - static_cast<int>(platform::Version.size()) - 2 - 1;   // then the version, two blanks, the frame
constexpr int MemoryPrefixLen = BoxWidth - 6 - 22 - 1;     // then 6 digits, " Bytes RAM frei       ", the frame
constexpr std::int64_t MemoryShownMax = 999999;            // what 6 columns hold

constexpr char MemorySuffix[] = " Bytes RAM frei       ";

// Frame characters (code page 437).
constexpr char DoubleTopLeft = '\xC9', DoubleTopRight = '\xBB', DoubleBottomLeft = '\xC8',
               DoubleBottomRight = '\xBC', DoubleHorizontal = '\xCD', DoubleVertical = '\xBA';

// One stored text: up to InnerWidth code page 437 characters, padded with blanks, each byte c
// kept as 255 − c.
using StoredText = std::array<char, InnerWidth>;

constexpr StoredText Scramble(std::string_view text) {
  StoredText s{};
  for (std::size_t i = 0; i < s.size(); ++i) {
    unsigned char c = i < text.size() ? static_cast<unsigned char>(text[i]) : ' ';
    s[i] = static_cast<char>(255 - c);
  }
  return s;
}

struct BoxText {
  StoredText title;
  StoredText versionPrefix;                   // its first VersionPrefixLen characters, frame included
  std::array<StoredText, InnerLines> lines;   // between the frames
  bool showsMemory;
};

constexpr BoxText InfoText{
    Scramble("WORTMAL"),
    Scramble("\xBA  Textverarbeitung   Version "),
    {Scramble(""), Scramble("  Texte schreiben und gestalten,"), Scramble("  drucken mit Druckertreibern,"),
     Scramble("  Briefe und Serienbriefe mit"), Scramble("  Adressen aus der Kartei."), Scramble(""),
     Scramble("  F1      Hilfe"), Scramble("  F10     Men\x81"), Scramble("  Alt-X   Programm beenden"),
     Scramble(""), Scramble("  L\x84uft in jedem Terminal mit"), Scramble("  80 Spalten und 25 Zeilen."),
     Scramble(""), Scramble("")},
    true,
};

constexpr BoxText ClosingText{
    Scramble("Auf Wiedersehen"),
    Scramble("\xBA  Textverarbeitung   Version "),
    {Scramble(""), Scramble(""), Scramble("  Vielen Dank, dass Sie mit"), Scramble("  WORTMAL gearbeitet haben."),
     Scramble(""), Scramble(""), Scramble("  Bis zum n\x84" "chsten Mal!"), Scramble(""), Scramble(""),
     Scramble(""), Scramble(""), Scramble(""), Scramble(""), Scramble("")},
    false,
};

constexpr StoredText MemoryPrefix = Scramble("\xBA");

std::string Plain(const StoredText& stored, std::size_t length = InnerWidth) {
  return Unscramble(std::string_view(stored.data(), std::min(length, stored.size())));
}

std::string Framed(const std::string& inner) { return DoubleVertical + inner + DoubleVertical; }

std::string MemoryLine() {
  std::int64_t free = std::clamp<std::int64_t>(platform::HeapFree(), 0, MemoryShownMax);
  char digits[8];
  std::snprintf(digits, sizeof digits, "%6lld", static_cast<long long>(free));
  return Plain(MemoryPrefix, MemoryPrefixLen) + digits + MemorySuffix + DoubleVertical;
}

// The eighteen lines of a box, frame characters included; the top line carries the title as the
// window kit centres it.
std::vector<std::string> BoxLines(const BoxText& text, const std::string& title) {
  std::vector<std::string> lines;
  std::string top(InnerWidth, DoubleHorizontal);
  top.replace(static_cast<std::size_t>((BoxWidth - static_cast<int>(title.size())) / 2 - 1), title.size(), title);
  lines.push_back(DoubleTopLeft + top + DoubleTopRight);
  lines.push_back(Plain(text.versionPrefix, VersionPrefixLen) + std::string(platform::Version) + "  " + DoubleVertical);
  for (const StoredText& line : text.lines) lines.push_back(Framed(Plain(line)));
  lines.push_back(text.showsMemory ? MemoryLine() : Framed(std::string(InnerWidth, ' ')));
  lines.push_back(DoubleBottomLeft + std::string(InnerWidth, DoubleHorizontal) + DoubleBottomRight);
  return lines;
}

void ShowBox(const BoxText& text) {
  const ui::ColourSettings& colours = ui::Colours();
  platform::WindowSpec shape;
  shape.left = BoxLeft, shape.top = BoxTop, shape.right = BoxRight, shape.bottom = BoxBottom;
  shape.fore = colours.MSGWFORE, shape.back = colours.MSGWBACK;
  shape.frameStyle = platform::FrameDouble;
  platform::ScopedWindow exploding(shape, true);

  std::string title(platform::TrimRight(Plain(text.title)));
  title.insert(title.begin(), ' ');
  title += ' ';
  shape.frameStyle = platform::FrameNone;
  shape.title = "M/" + title;
  platform::ScopedWindow window(shape);

  platform::Attr attr = platform::MakeAttr(shape.fore, shape.back);
  std::vector<std::string> lines = BoxLines(text, title);
  for (std::size_t i = 0; i < lines.size(); ++i) platform::ScreenPut(BoxLeft, BoxTop + static_cast<int>(i), lines[i], attr);
  ui::FlushKeys();
  ui::HintWaitKey();
}

}  // namespace

std::string Unscramble(std::string_view text) {
  std::string plain(text);
  for (char& c : plain) c = static_cast<char>(255 - static_cast<unsigned char>(c));
  return plain;
}

void InfoBox() { ShowBox(InfoText); }
void ClosingBox() { ShowBox(ClosingText); }

}  // namespace app
