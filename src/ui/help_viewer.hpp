// The help viewer: shows one topic of the help file in a fixed box of 11 rows with PgUp/PgDn.
// The help file is read only while a page is shown; its format is described at the top of
// help_viewer.cpp.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/file_util.hpp"
#include "ui/windows.hpp"

namespace ui {

constexpr int HelpTextWidth = 51;          // characters of a text row that are shown
constexpr int HelpPageLines = 10;          // rows of a page after the first
constexpr int HelpOnHelp = 88;             // menu and item of the general page (Alt-H)
constexpr std::size_t MaxHelpFileName = 79;

// The box that shows help topics. Its title carries over from one topic to the next until a
// title line of the shown text changes it.
class HelpBox : public MessageBox {
 public:
  OkBox ErrorBox;                 // the viewer's own messages
  std::string HelpFileName;       // code page 437, at most 79 characters
  platform::StdioFile HelpFile;   // open only inside ShowHelpPage
  int PageLines = HelpPageLines;  // a page has PageLines + 1 rows

  HelpBox(int fore, int back, std::uint8_t style, int margin, bool centred, bool clear,
          std::string_view fileName);

  // The page is always 50 columns plus the margins wide, whatever its rows hold.
  int Width() const override;

  void SetHelpFile(std::string_view name);
  // Both parts take the colours and the shadow flag.
  void SetBoxColours(int fore, int back);
  void SetBoxShadow(bool on);
  // Shows the topic of (menu, item) until the user closes it. Menu 0, item 0 pages through the
  // whole file. A missing file, a missing topic or a topic without rows shows a message.
  void ShowHelpPage(int menu, int item);

 private:
  struct PageRead;
  PageRead ReadPage(bool wholeFile);
  void DrawIndicator(bool more, bool back);
};

// The five-character key of a topic: "*", menu and item right-aligned in two columns each.
std::string HelpTopicKey(int menu, int item);

// The global help box (built with the other dialogs).
HelpBox& TheHelpBox();

}  // namespace ui
