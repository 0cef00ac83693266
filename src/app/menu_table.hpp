// The main menu's description: seven menus of the pull-down menu, their titles and items as the
// user sees them (code page 437). Items that show a setting are rewritten before every run.
#pragma once
#include <string>
#include <vector>

namespace app {

// The menus of the bar.
enum MainMenu : int {
  MenuText = 1,
  MenuPrint = 2,
  MenuBlock = 3,
  MenuCursor = 4,
  MenuFormat = 5,
  MenuLetter = 6,
  MenuSetup = 7,
};

// The items of the menus, numbered from 1 as they stand (the setup items are in setup.hpp).
enum TextItem : int {
  TextEdit = 1, TextLoad, TextPick, TextSave, TextLoadFlowing, TextSaveFlowing, TextInsertFile, TextNew,
  TextDelete, TextQuit,
};
enum PrintItem : int {
  PrintTextItem = 1, PrintBlockItem, PrintHeaderItem, PrintFooterItem, PrintPageNumbersItem, PrintLoadHeaderItem,
  PrintLoadFooterItem, PrintCardLettersItem, PrintDataLettersItem,
};
enum BlockItem : int {
  BlockBegin = 1, BlockEnd, BlockParagraph, BlockExtend, BlockDelete, BlockCopy, BlockMove, BlockFormat,
  BlockReformat, BlockCentre, BlockFrame, BlockHide, BlockRead, BlockWrite, BlockPrint,
};
enum CursorItem : int { CursorTextBegin = 1, CursorTextEnd, CursorBlockBegin, CursorBlockEnd, CursorFind, CursorReplace };
enum FormatItem : int {
  FormatCentreLine = 1, FormatLine, FormatReformatLine, FormatParagraph, FormatLeftMargin, FormatRightMargin,
  FormatPages, FormatReformatPages,
};
enum LetterItem : int {
  LetterPickAddress = 1, LetterLetterhead, LetterTakeAddress, LetterChooseCardFile, LetterChooseHeader,
  LetterSender, LetterDataFile,
};

// The description handed to the pull-down menu: titles, items and the end entry.
std::vector<std::string>& MenuTable();
// Back to the fixed texts (start-up and tests).
void ResetMenuTable();
// The entry of an item (menu 1 … 7, item 1 … its count); the table must hold that item.
std::string& MenuEntry(int menu, int item);

}  // namespace app
