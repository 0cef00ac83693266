// The help file that ships with the program: a topic for every menu and menu item and the
// general page, every page fitting the help box, and F1 and Alt-H reaching them.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "app/main_menu.hpp"
#include "app/menu_table.hpp"
#include "app/startup.hpp"
#include "editor/editor_state.hpp"
#include "editor/line_store.hpp"
#include "editor/page_layout.hpp"
#include "letters/card_file.hpp"
#include "platform/window_kit.hpp"
#include "print/print_settings.hpp"
#include "main_menu_fixture.hpp"
#include "support/test_support.hpp"
#include "ui/colours.hpp"
#include "ui/help_viewer.hpp"
#include "ui/menu.hpp"
#include "ui/windows.hpp"

namespace app {
namespace {

using platform::Key;

// The unit in which the rows of a topic are counted: with 11, page two starts at row index 11 and
// page three at 22.
constexpr int PageRows = ui::HelpPageLines + 1;
constexpr std::size_t MaxTitleText = 36;   // "M/ " + text + " " within a title of 40

// Problems are collected while parsing and reported later under the name of their topic, so one
// bad row doesn't hide the others. Title rows are checked but not kept in rows.
struct Topic {
  std::vector<std::string> rows;
  std::vector<std::string> problems;
};

// A file that can't be opened gives an empty string, which the test below reports as a missing
// build result.
std::string ReadHelpFile() {
  std::ifstream in(WORTMAL_HLP_PATH, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The topics by key; text before the first header under the key "".
std::map<std::string, Topic> ParseHelp(const std::string& bytes) {
  std::map<std::string, Topic> topics;
  // The pointer stays valid while topics are added, because a std::map doesn't move its elements.
  // A vector or a flat map would break this.
  Topic* current = &topics[""];
  std::size_t start = 0;
  while (start < bytes.size()) {
    const std::size_t end = bytes.find("\r\n", start);
    const std::string line = bytes.substr(start, end - start);
    // A last line without CR LF runs to the end of the file and ends the loop.
    start = end == std::string::npos ? bytes.size() : end + 2;
    // Lines are split at CR LF only, so a bare LF is still inside the line and shows up here.
    if (line.find('\n') != std::string::npos) current->problems.push_back("line end without CR: " + line);
    if (!line.empty() && line[0] == '*') {
      // The key is the star and up to four characters after it; the rest of a header line is
      // ignored.
      const std::string key = line.substr(0, 5);
      // After a repeated header the rows are added to those of the first topic with that key, so
      // its row count covers both.
      if (topics.count(key)) topics[key].problems.push_back("topic twice");
      current = &topics[key];
      continue;
    }
    // Counted before this line is added, so a title is allowed where the count is 0 or a multiple
    // of PageRows.
    const int row = static_cast<int>(current->rows.size());
    if (!line.empty() && line[0] == '.') {
      if (row % PageRows != 0) current->problems.push_back("title inside a page: " + line);
      // The leading dot is not part of the title.
      if (line.size() - 1 > MaxTitleText) current->problems.push_back("title too long: " + line);
      continue;
    }
    if (line.empty()) current->problems.push_back("empty line hides the rest of its page");
    if (line.size() > static_cast<std::size_t>(ui::HelpTextWidth)) current->problems.push_back("row too long: " + line);
    current->rows.push_back(line);
  }
  return topics;
}

TEST(HelpFileTest, EveryMenuAndItemHasATopicThatFitsTheBox) {
  const std::string bytes = ReadHelpFile();
  ASSERT_FALSE(bytes.empty()) << "the build writes " << WORTMAL_HLP_PATH;
  EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
  const auto topics = ParseHelp(bytes);

  // A menu refresh writes settings into the table, so it is reset in case an earlier test left
  // changed texts.
  ResetMenuTable();
  ui::MenuState menus;
  ASSERT_EQ(ui::ParseMenus(MenuTable(), menus), 0);
  // The empty key is the text before the first header; ParseHelp enters it even if there is none,
  // and the row check below then finds it empty.
  std::vector<std::string> wanted = {"", ui::HelpTopicKey(ui::HelpOnHelp, ui::HelpOnHelp)};
  // Item 0 is the menu itself, so a menu with ten items needs eleven topics.
  for (int m = 1; m <= menus.MenuCount; ++m)
    for (int i = 0; i <= menus.MenuSet[m].itemCount; ++i) wanted.push_back(ui::HelpTopicKey(m, i));

  for (const std::string& key : wanted) {
    SCOPED_TRACE("topic \"" + key + "\"");
    const auto it = topics.find(key);
    if (it == topics.end()) {
      ADD_FAILURE() << "missing";
      continue;
    }
    const Topic& t = it->second;
    for (const std::string& p : t.problems) ADD_FAILURE() << p;
    if (t.rows.empty() || t.rows.front().empty()) {
      ADD_FAILURE() << "no rows";
      continue;
    }
    // A topic of exactly 11, 22 … rows offers PgDn to a page that does not exist.
    EXPECT_NE(t.rows.size() % PageRows, 0u) << t.rows.size() << " rows";
  }
  // A wanted topic that is missing has already been reported by name; with none missing, a higher
  // count here means extra topics.
  EXPECT_EQ(topics.size(), wanted.size()) << "topics that no menu item reaches";
}

// The program as after start-up, with the shipped help file.
class HelpKeysTest : public MainMenuFixture {
 protected:
  // Runs after the base class has reset the modules, so the reset can't undo the name.
  HelpKeysTest() { Startup().HelpName = WORTMAL_HLP_PATH; }
  ~HelpKeysTest() override { Startup().HelpName = "WORTMAL.HLP"; }

  // The title row of the help box while it is shown.
  platform::ScriptEntry SeeTitle() {
    // Read while the script runs, because the box and its title are gone once MainLoop returns.
    return platform::Call([this] { titles.push_back(support::TrimRight(support::RowText(7, 14, 65))); });
  }
  std::vector<std::string> titles;
};

TEST_F(HelpKeysTest, F1ShowsTheHighlightedItemAndAltHTheGeneralPage) {
  // The entries are used up in order as the program asks for keys. PgDn inside the general help
  // shows that the second page has a title of its own.
  Keys({Key(platform::KeyF1), SeeTitle(), Key(platform::KeyEsc),                       // bar, menu 1
        Key(platform::KeyAltS), Key(platform::KeyDown), Key(platform::KeyDown),        // Setup, item 3
        Key(platform::KeyF1), SeeTitle(), Key(platform::KeyEsc),
        Key(platform::KeyAltH), SeeTitle(), Key(platform::KeyPgDn), SeeTitle(), Key(platform::KeyEsc),
        Key(platform::KeyAltX)});
  MainLoop();
  ASSERT_EQ(titles.size(), 4u);
  EXPECT_NE(titles[0].find(" Menü Text "), std::string::npos) << titles[0];
  EXPECT_NE(titles[1].find(" Farben: Fußzeile und Block "), std::string::npos) << titles[1];
  EXPECT_NE(titles[2].find(" Allgemeine Hilfe "), std::string::npos) << titles[2];
  EXPECT_NE(titles[3].find(" Das Hauptmenü "), std::string::npos) << titles[3];
  // An entry left over would mean that the loop ended before the whole script was played.
  EXPECT_TRUE(backend.ScriptDone());
}

}  // namespace
}  // namespace app
