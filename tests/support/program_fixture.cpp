/*
 * Puts the program's shared module state back to its start values and runs each test in a scratch
 * directory of its own. The constructor enters the new directory before it saves the start
 * directory and resets the modules, so nothing points at the place the tests were started from.
 * Tests then move bytes through Write and Read, and document lines through SetDocument and
 * Document. Note and Shown work as a pair: a scripted step dumps the screen while a box waits, and
 * the text is searched for afterwards, when the box has gone.
 */
#include "support/program_fixture.hpp"

#include <stdlib.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <system_error>

#include "app/main_menu.hpp"
#include "app/menu_table.hpp"
#include "app/setup.hpp"
#include "editor/editor_loop.hpp"
#include "editor/editor_messages.hpp"
#include "editor/editor_state.hpp"
#include "editor/line_store.hpp"
#include "editor/page_layout.hpp"
#include "editor/search.hpp"
#include "files/document_guard.hpp"
#include "files/file_routines.hpp"
#include "files/file_picker.hpp"
#include "files/linux_text.hpp"
#include "files/pick_list.hpp"
#include "files/recovery_file.hpp"
#include "files/text_file.hpp"
#include "letters/card_file.hpp"
#include "letters/letter_settings.hpp"
#include "letters/letter_tools.hpp"
#include "letters/record_file.hpp"
#include "platform/heap_budget.hpp"
#include "print/header_footer.hpp"
#include "print/print_engine.hpp"
#include "print/print_settings.hpp"
#include "print/printer_status.hpp"
#include "ui/colours.hpp"
#include "ui/console_notes.hpp"
#include "ui/line_input.hpp"
#include "ui/menu.hpp"
#include "ui/popup_menu.hpp"
#include "ui/text_area.hpp"
#include "ui/windows.hpp"

namespace support {

void ResetAllModules() {
  platform::HeapSetBudget(platform::DefaultHeapBudget);

  ui::ResetColours();
  ui::ResetLineInput();
  ui::BuildDialogs();
  ui::ResetMenus();
  ui::InitTextArea();
  ui::PopupInit();
  ui::TakeConsoleNotes();

  editor::InitLineStore();
  editor::ResetEditorState();
  editor::ResetPageLayout();
  editor::ResetSearchState();
  editor::ResetMessageHooks();
  editor::ResetEditorHooks();

  files::ResetPicker();
  files::PickMenuPosition() = {};
  files::ResetTextFiles();
  files::ResetDocumentGuard();
  files::ResetRecovery();
  files::ResetLinuxText();

  print::ResetPrintNames();
  print::ResetPrinterStatus();
  print::ClearKpfBuffers();
  print::InitPrintEngine();
  print::Engine().JobDepth = 0;

  letters::EngineInit();
  letters::CardFileStartup();
  letters::Cards().ListTopKey.clear();
  letters::Cards().MarkedCount = 0;
  letters::ResetLetterNames();
  letters::Hooks() = {};

  app::ResetMenuTable();
  app::ResetMainMenu();
  app::ResetSetupSlots();
}

namespace fs = std::filesystem;

// The HeadlessTest base is built first, so the backend, clock and blank screen are in place when
// the modules are reset. home_ is taken before the directory changes, because the destructor goes
// back there. mkdtemp writes the final name over the six X characters in pattern itself, which is
// why pattern is a mutable local string; dir_ keeps its own copy.
ProgramTest::ProgramTest(std::string_view name) : home_(fs::current_path()) {
  std::string pattern = (fs::temp_directory_path() / ("wortmal-" + std::string(name) + "-XXXXXX")).string();
  dir_ = ::mkdtemp(pattern.data());
  fs::current_path(dir_);
  files::SaveStartDir();
  ResetAllModules();
}

ProgramTest::~ProgramTest() {
  // Leaves the scratch directory first, so that the process is not standing in a directory that is
  // being deleted.
  fs::current_path(home_);
  std::error_code ignored;
  // A test may have taken rights away from the directory to provoke a write failure; without them
  // remove_all could not empty it. Only dir_ itself is treated, not directories below it. The
  // error code overloads keep a failed cleanup from throwing out of the destructor.
  fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ignored);
  fs::remove_all(dir_, ignored);
}

void ProgramTest::Write(const std::string& name, const std::string& bytes) const {
  fs::create_directories(Path(name).parent_path());
  // Replaces an existing file. The stream is a temporary, so the file is closed by the end of the
  // statement and the code under test can open it at once.
  std::ofstream(Path(name), std::ios::binary) << bytes;
}

// A file that cannot be opened reads as an empty string, just like an empty file; use Exists to
// tell the two apart.
std::string ProgramTest::Read(const std::string& name) const {
  std::ifstream in(Path(name), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void ProgramTest::SetDocument(const std::vector<std::string>& lines) {
  editor::ClearDocument();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string line = lines[i];
    std::replace(line.begin(), line.end(), '|', editor::HardReturn);
    editor::StoreLine(static_cast<int>(i) + 1, line);
  }
}

std::vector<std::string> ProgramTest::Document() {
  std::vector<std::string> lines;
  for (int n = 1; n <= editor::Doc().LastLine; ++n) {
    std::string line = editor::GetLine(n);
    // The length is measured while the line still holds the real marker; only then is the marker
    // turned back into '|'.
    line.resize(static_cast<std::size_t>(editor::TextLength(line)));
    std::replace(line.begin(), line.end(), editor::HardReturn, '|');
    lines.push_back(line);
  }
  return lines;
}

platform::ScriptEntry ProgramTest::Note() {
  return platform::Call([this] { screens.push_back(ScreenDump()); });
}

// Searches each dump on its own. Rows are separated by '\n' there, so a text that runs over two
// rows is not found.
bool ProgramTest::Shown(const std::string& utf8) const {
  return std::any_of(screens.begin(), screens.end(), [&](const std::string& s) { return s.find(utf8) != std::string::npos; });
}

}  // namespace support
