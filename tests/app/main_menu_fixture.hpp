// The main menu as start-up leaves it: every module fresh, the menus with their bar separator,
// title gap and hot keys. The editor is not entered.
#pragma once
#include "app/main_menu.hpp"
#include "app/setup.hpp"
#include "editor/line_store.hpp"
#include "support/program_fixture.hpp"
#include "support/test_support.hpp"
#include "ui/menu.hpp"
#include "ui/windows.hpp"

namespace app {

class MainMenuFixture : public support::HeadlessTest {
 protected:
  MainMenuFixture() {
    support::ResetAllModules();
    ui::InitMenus();
    ui::Menus().BarSeparator = true;
    ui::Menus().TitleGap = 1;
    ui::Menus().MenuKeyHook = MenuHotKey;
    MainMenu().RunEditor = [] {};
  }
  ~MainMenuFixture() override {
    ui::ResetMenus();
    ResetMainMenu();
    ResetSetupSlots();
    editor::ClearDocument();
    ui::DropDialogs();
  }
};

}  // namespace app
