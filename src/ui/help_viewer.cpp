// Help file format (code page 437, lines ended by CR LF, each read up to 255 characters):
//
//   "*" first   a topic header; its first five characters are the key: "*", the menu number and
//               the item number right-aligned in two columns each ("* 2 1", "*8888"). The rest
//               of the line is ignored. The topic runs to the next header or the end of the file.
//   "." first   a title line: the box's title becomes the rest of the line, centred. No row.
//   otherwise   a text row, shown after one blank column and cut to 51 characters. A row
//               starting with ";" stays blank; an empty line ends what its page shows.
//
// The key "* 0 0" is not looked for: it pages through the whole file from its first line.
#include "ui/help_viewer.hpp"

#include <cstdio>
#include <vector>

#include "platform/codepage.hpp"
#include "platform/file_util.hpp"
#include "platform/keys.hpp"
#include "platform/scope_exit.hpp"
#include "platform/window_kit.hpp"
#include "ui/keyboard.hpp"
#include "ui/toolkit.hpp"

namespace ui {

namespace {

using platform::KeyCode;

constexpr std::size_t MaxHelpLine = 255;
constexpr char HeaderMark = '*', TitleMark = '.';
constexpr char DosEndOfFile = '\x1A';
constexpr int IndicatorOffset = 11;        // the indicator starts this many columns left of Right
constexpr char SizingEnd = '\xFF';         // ends the 49 blanks that size the box
constexpr int SizingBlanks = 49;
constexpr char Rule = '\xC4';              // ─ in the bottom frame
constexpr const char* NoHelpFile = "Hilfedatei kann nicht gefunden werden";
constexpr const char* NoHelpText = "Kein Hilfetext definiert";
constexpr const char* WholeFileKey = "* 0 0";

std::string RuleThen(std::string_view text) { return std::string(9 - text.size(), Rule) + std::string(text); }

bool IsCloseKey(KeyCode key) {
  return key == platform::KeyEnter || key == platform::KeyEsc || key == platform::KeyF10 ||
         key == platform::KeyMouseLeftButton || key == platform::KeyMouseRightButton;
}

// One line of the open file, up to 255 characters; the rest of a longer line is skipped.
// LF or CR LF ends a line, Ctrl-Z the file.
std::string ReadHelpLine(std::FILE* file) {
  std::string line;
  for (int c = std::getc(file); c != EOF; c = std::getc(file)) {
    if (c == '\n' || c == DosEndOfFile) {
      if (c == DosEndOfFile) std::ungetc(c, file);
      break;
    }
    if (line.size() < MaxHelpLine + 1) line += static_cast<char>(c);   // one more to see a CR
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (line.size() > MaxHelpLine) line.resize(MaxHelpLine);
  return line;
}

bool AtEnd(std::FILE* file) {
  const int c = std::getc(file);
  if (c == EOF) return true;
  std::ungetc(c, file);
  return c == DosEndOfFile;
}

// Reads lines until one begins with the key; false at the end of the file.
bool FindTopic(std::FILE* file, std::string_view key) {
  while (!AtEnd(file)) {
    if (ReadHelpLine(file).starts_with(key)) return true;
  }
  return false;
}

}  // namespace

struct HelpBox::PageRead {
  bool more = false;   // PgDn has a page to show
};

std::string HelpTopicKey(int menu, int item) {
  char key[16];
  std::snprintf(key, sizeof key, "%c%2d%2d", HeaderMark, menu, item);
  return key;
}

HelpBox::HelpBox(int fore, int back, std::uint8_t style, int margin, bool centred, bool clear,
                 std::string_view fileName)
    : MessageBox(fore, back, style, margin, centred, clear),
      ErrorBox(fore, back, style, margin, true, clear) {
  SetHelpFile(fileName);
}

int HelpBox::Width() const { return SizingBlanks + 1 + 2 * Margin; }

void HelpBox::SetHelpFile(std::string_view name) { HelpFileName = std::string(name.substr(0, MaxHelpFileName)); }

void HelpBox::SetBoxColours(int fore, int back) {
  SetColours(fore, back);
  ErrorBox.SetColours(fore, back);
}

void HelpBox::SetBoxShadow(bool on) {
  SetShadow(on);
  ErrorBox.SetShadow(on);
}

// Reads the rows of one page into the slots from where the file stands. A title line sets the
// title; a header ends the reading (and, paging the whole file, the section).
HelpBox::PageRead HelpBox::ReadPage(bool wholeFile) {
  ClearLines();
  const int rows = PageLines + 1;
  int r = 0;
  bool atHeader = false;
  while (r < rows && !AtEnd(HelpFile.get())) {
    std::string line = ReadHelpLine(HelpFile.get());
    if (!line.empty() && line[0] == HeaderMark) {
      atHeader = true;
      break;
    }
    if (!line.empty() && line[0] == TitleMark) {
      SetTitle("M/ " + line.substr(1) + " ");
      continue;
    }
    if (line.size() > HelpTextWidth) line.resize(HelpTextWidth);
    Lines[static_cast<std::size_t>(r++)] = line;
  }
  return {!AtEnd(HelpFile.get()) && (r == rows || (wholeFile && atHeader))};
}

void HelpBox::DrawIndicator(bool more, bool back) {
  std::string text = more && back ? "PgUp/PgDn" : more ? RuleThen("PgDn") : back ? RuleThen("PgUp") : RuleThen("");
  platform::ScreenPutChars(Right - IndicatorOffset, Bottom, text);
}

void HelpBox::ShowHelpPage(int menu, int item) {
  const std::string topic = HelpTopicKey(menu, item);
  const bool wholeFile = topic == WholeFileKey;
  const std::string osName = platform::Utf8FromCp437(HelpFileName);
  if (HelpFileName.empty() || !platform::IsRegularFile(osName)) {
    ShowMessage(ErrorBox, NoHelpFile);
    return;
  }
  HelpFile = platform::OpenStdio(osName, "rb");
  platform::ScopeExit closeFile([this] { HelpFile.reset(); });
  if (!HelpFile) {
    ShowMessage(ErrorBox, NoHelpFile);
    return;
  }
  if (!wholeFile && !FindTopic(HelpFile.get(), topic)) {
    ShowMessage(ErrorBox, NoHelpText);
    return;
  }

  // Size the box: one row of 50 columns, the other rows skipped.
  SetLine(0, std::string(SizingBlanks, ' ') + SizingEnd);
  for (int slot = 1; slot <= PageLines; ++slot) SetLine(slot, ";");
  Show({});
  platform::ScopeExit hide([this] { Hide(); });

  // Where each page reached so far began, and the title before it, for PgUp.
  struct PageStart {
    long position;
    std::string title;
  };
  std::vector<PageStart> reached{{std::ftell(HelpFile.get()), Title}};
  for (;;) {
    const PageRead page = ReadPage(wholeFile);
    if (LineCount() == 0) {
      ShowMessage(ErrorBox, NoHelpText);
      return;
    }
    const bool back = reached.size() > 1;
    Draw();
    DrawLines();
    DrawIndicator(page.more, back);
    KeyCode key = 0;
    for (;;) {
      key = ReadKeyCode();
      if (IsCloseKey(key)) return;
      if (key == platform::KeyPgDn && page.more) break;
      if (key == platform::KeyPgUp && back) break;
      if (key == platform::KeyPgDn || key == platform::KeyPgUp) platform::WarnBeep();
    }
    if (key == platform::KeyPgDn) {
      reached.push_back({std::ftell(HelpFile.get()), Title});
    } else {
      reached.pop_back();
      std::fseek(HelpFile.get(), reached.back().position, SEEK_SET);
      Title = reached.back().title;
    }
  }
}

HelpBox& TheHelpBox() { return TheToolkit().helpBox; }

}  // namespace ui
