// Start-up and shutdown, in the fixed order the modules depend on: module initialisation,
// settings, the full-screen window over the shell screen, the document, then the main loop.
#include "app/startup.hpp"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>

#include "app/convert.hpp"
#include "app/info_box.hpp"
#include "app/main_menu.hpp"
#include "app/profile.hpp"
#include "app/setup.hpp"
#include "editor/editor_loop.hpp"
#include "editor/editor_state.hpp"
#include "editor/line_store.hpp"
#include "editor/page_layout.hpp"
#include "editor/screen_view.hpp"
#include "files/document_guard.hpp"
#include "files/file_picker.hpp"
#include "files/file_routines.hpp"
#include "files/linux_text.hpp"
#include "files/pick_list.hpp"
#include "files/recovery_file.hpp"
#include "files/safe_write.hpp"
#include "files/text_format.hpp"
#include "files/text_file.hpp"
#include "letters/card_file.hpp"
#include "letters/card_form.hpp"
#include "letters/engine_fail.hpp"
#include "letters/letter_tools.hpp"
#include "letters/record_file.hpp"
#include "platform/codepage.hpp"
#include "platform/heap_budget.hpp"
#include "platform/terminal_backend.hpp"
#include "platform/text_util.hpp"
#include "platform/version.hpp"
#include "platform/window_kit.hpp"
#include "print/header_footer.hpp"
#include "print/page_preview.hpp"
#include "print/print_engine.hpp"
#include "print/print_settings.hpp"
#include "print/printer_driver.hpp"
#include "print/printer_setup.hpp"
#include "print/printer_status.hpp"
#include "ui/ascii_table.hpp"
#include "ui/calendar.hpp"
#include "ui/colours.hpp"
#include "ui/console_notes.hpp"
#include "ui/editor_help.hpp"
#include "ui/fatal_error.hpp"
#include "ui/help_viewer.hpp"
#include "ui/keyboard.hpp"
#include "ui/line_input.hpp"
#include "ui/menu.hpp"
#include "ui/popup_menu.hpp"
#include "ui/text_area.hpp"
#include "ui/windows.hpp"

namespace app {

namespace {
// One object for the whole run: RunProgram puts ProgramPath in, LocateProfileAndHelp may set
// HelpName, and StartSession records the row count that EndSession goes back to. Startup() hands
// out this same object.
StartupState state;

constexpr std::int64_t StartMemoryMinimum = 64000;   // below this the program does not run
constexpr std::uint8_t WorkAreaShade = 176;          // light shade behind the text rows

// Only the last extension goes and the directory stays: "/opt/wortmal.bin" gives "/opt/wortmal",
// "a.b.c" gives "a.b", and a name without an extension comes back as it is.
std::string WithoutExtension(const std::string& path) {
  std::filesystem::path p(path);
  return (p.parent_path() / p.stem()).string();
}

bool Exists(const std::string& name) { return files::FileExists(name); }

// Help file and profile beside the program win only where the current directory has none.
void LocateProfileAndHelp() {
  std::string dir = files::StartDir();
  // "/home/x" becomes "/home/x/" before the file name is added, and "/" stays single. An empty
  // directory leaves the plain relative name.
  if (!dir.empty() && dir.back() != '/') dir += '/';
  Profile().ProfileName = dir + "wortmal.pro";
  if (!state.ProgramPath.empty()) {
    std::string help = WithoutExtension(state.ProgramPath) + ".hlp";
    if (Exists(help)) state.HelpName = help;
    std::string besideProgram = WithoutExtension(state.ProgramPath) + ".pro";
    // The name settled here is also the one WriteProfile uses at the end. When neither file exists
    // it stays in the start directory, so the first profile is created there.
    if (!Exists(Profile().ProfileName) && Exists(besideProgram)) Profile().ProfileName = besideProgram;
  }
}

// Needs the colours ReadProfile has settled, except on a monochrome screen, where the pair is
// fixed.
void FillWorkArea() {
  const ui::ColourSettings& c = ui::Colours();
  platform::Attr attr = platform::IsMonochrome() ? platform::MakeAttr(15, 7) : platform::MakeAttr(c.BACKFORE, c.BACKBACK);
  std::string shade(platform::ScreenCols, static_cast<char>(WorkAreaShade));
  // Row 1 and the last standard row are left out of the shading.
  for (int row = 2; row < platform::StandardScreenRows; ++row) platform::ScreenPut(1, row, shade, attr);
}

// Each way out of the session has one WindowClose for this window: EndSession, PrintOnly, and the
// memory check in StartSession.
void OpenFullScreenWindow() {
  platform::WindowSpec shape;
  shape.left = 1, shape.top = 1, shape.right = platform::ScreenCols, shape.bottom = platform::ScreenRows();
  shape.fore = 7, shape.back = 0, shape.frameStyle = platform::FrameNone, shape.clearInside = true;
  platform::WindowOpen(shape);
  platform::SetTextWindow({1, 1, platform::ScreenCols, platform::ScreenRows()});
}

void SetBottomLineColours() {
  const ui::ColourSettings& c = ui::Colours();
  if (platform::IsMonochrome()) ui::SetInputColours(0, 7);
  else ui::SetInputColours(static_cast<std::uint8_t>(c.FUSSFORE), static_cast<std::uint8_t>(c.FUSSBACK));
}

void StartClock() {
  const ui::ColourSettings& c = ui::Colours();
  // Set even when the clock is off: ToggleClock in setup.cpp installs the clock without giving it
  // a colour, so the attribute must already be right by then.
  ui::Keyboard().ClockAttr = platform::MakeAttr(c.PULLFORE, c.PULLBACK);
  if (ui::Keyboard().ClockOn) ui::ClockInstall();
}

// The ASCII table on the editor's AsciiChar: the chosen character, nothing after Esc.
std::optional<std::uint8_t> ChooseFromAsciiTable() {
  // A copy goes to the chooser, so AsciiChar itself is not changed here. The editor's
  // ChooseAsciiChar hook gets the character exactly as chosen, 255 included; only PickAsciiChar
  // stores it.
  std::uint8_t c = editor::Ed().AsciiChar;
  if (!ui::ChooseChar(c, ui::TheAsciiTable())) return std::nullopt;
  return c;
}

// KeyCode 1 anywhere: the chosen character becomes AsciiChar (255, the paragraph mark, as a
// blank) and is typed.
std::optional<std::uint8_t> PickAsciiChar() {
  const std::optional<std::uint8_t> chosen = ChooseFromAsciiTable();
  if (!chosen) return std::nullopt;
  // 65 is stored and typed as 65, while 255 becomes 32. After Esc the function has already
  // returned, so the previous AsciiChar is kept.
  editor::Ed().AsciiChar = *chosen == 255 ? ' ' : *chosen;
  return editor::Ed().AsciiChar;
}

// The editor keys that reach other subsystems: the editor itself includes none of them.
void ConnectEditor() {
  editor::EditorHooks& hooks = editor::Hooks();
  hooks.QuickSave = [] { files::QuickSave(); };
  hooks.WarnUnsaved = files::WarnUnsaved;
  hooks.LoadText = files::LoadText;
  hooks.LoadBlock = files::LoadBlock;
  hooks.SaveBlock = files::SaveBlock;
  hooks.ChoosePick = files::ChoosePick;
  hooks.ChooseAnyFile = files::ChooseKeyFile;
  hooks.ShowHelp = [] { ShowHelp(ui::HelpOnHelp, ui::HelpOnHelp); };
  hooks.EditorHelp = ui::ShowEditorHelp;
  hooks.ChooseAsciiChar = ChooseFromAsciiTable;
  hooks.InfoBox = InfoBox;
  // Only a flag is set here. The shutdown work is done by EndSession, which RunProgram calls once
  // MainLoop has returned.
  hooks.RequestQuit = [] { MainMenu().QuitRequested = true; };
  hooks.ToggleTextForm = files::ToggleTextForm;
  hooks.PrintBlock = print::PrintBlock;
  hooks.PagePreview = print::PagePreview;
}

// The Setup items that reach the printer driver.
void ConnectSetup() {
  // The name is asked of the driver after the choice because LoadPrinter stores whatever this
  // returns as PrinterName, and the profile then carries it to the next start.
  SetupSlots().ChoosePrinter = [] {
    print::ChoosePrinter();
    return print::DriverName();
  };
  SetupSlots().EditPrinter = print::EditPrinter;
}

// The letters print and take the letterhead through the print subsystem.
void ConnectLetters() {
  letters::LetterHooks& hooks = letters::Hooks();
  hooks.PrintLetter = [] { return print::PrintText(false); };
  hooks.BeginPrintRun = print::BeginPrintJob;
  hooks.EndPrintRun = print::EndPrintJob;
  hooks.HeaderText = [] {
    // A negative line count gives an empty header and one above MaxKpfLines is cut to it. The
    // caller gets its own copy of the lines, not a view into the buffer.
    const int lines = std::clamp(editor::Layout().HeaderLines, 0, print::MaxKpfLines);
    const print::KpfBuffer& buffer = print::HeaderFooter().HeaderBuffer;
    return std::vector<std::string>(buffer.begin(), buffer.begin() + lines);
  };
}

// The directory of the running program, where drivers are looked for after the current one.
std::string ProgramDirectory() {
  // state.ProgramPath must be set before InitModules runs, since the result goes to
  // InitPrinterDriver there. When ProgramName gives no name, the path is used as it was passed.
  const std::string path = files::ProgramName(state.ProgramPath).value_or(state.ProgramPath);
  return files::DirectoryPart(path);
}

void LoadPrinterDriver() {
  const std::string& name = print::PrintNames().PrinterName;
  // The load is tried for an empty name too, but a failure is reported only when a driver was
  // named. PrinterName comes from the profile, so this has to follow ReadProfile.
  if (!print::LoadDriver(name) && !name.empty())
    ui::ShowMessage(platform::Cp437FromUtf8("Drucker-Datei konnte nicht geladen werden!"));
}

void LoadCommandLineDocument(const CommandLine& commandLine) {
  if (!commandLine.OneDocument()) return;
  const std::string& arg = commandLine.documents.front();
  editor::Ed().DocName = files::ProgramName(arg).value_or(arg);   // the name in code page 437
  files::LoadText(false);
  // Replaces the ItemNo of 0 that StartSession set earlier, so this has to run after that
  // assignment.
  ui::Menus().ItemNo = StraightToEditor;
}
}  // namespace

StartupState& Startup() { return state; }

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  CommandLine result;
  for (const std::string& arg : args) {
    std::string upper = platform::UpperCase(arg);
    if (arg == "--help" || arg == "-h") result.help = true;
    else if (arg == "--version") result.version = true;
    else if (upper == "/NOSTAT") ++result.switches;   // taken by the printer port at its start-up
    else if (upper == "/P" && result.documents.empty()) result.printOnly = true;
    else result.documents.push_back(arg);
  }
  return result;
}

void InitModules() {
  ui::KeyboardInit();
  // Has to come before StartSession, which builds the profile's name from the start directory, and
  // before the BackToStartDir at the end of the run.
  files::SaveStartDir();
  ui::InitTextArea();
  ui::TextArea().AreaUpDownLeave = true;   // Up and Down end input fields for the whole run
  ui::InitMenus();
  ui::CreateDialogs();
  files::InitFilePicker();
  letters::CardFormInit();
  letters::InstallScreenEngineFail();
  letters::EngineInit();
  letters::CardFileStartup();
  letters::Cards().hint = [](std::string_view text) { ui::HintShow(text); };
  ui::PopupInit();
  ui::InstallCalendarHook();
  ui::Keyboard().CharPicker = PickAsciiChar;
  ConnectEditor();
  ConnectSetup();
  ui::Keyboard().IdleHook = files::RecoveryIdle;
  ConnectLetters();
  print::InitPrinterDriver(ProgramDirectory());
  print::InitPrintEngine();
}

void StartSession(const CommandLine& commandLine) {
  // Taken before any SetScreenRows call, as EndSession compares against it and returns to it.
  state.StartRows = platform::ScreenRows();
  state.BrightBackgrounds = platform::GetAdapter() != platform::Adapter::Monochrome &&
                            platform::GetAdapter() != platform::Adapter::Cga;
  // Comes before the defaults and the profile: SetProfileDefaults picks black on white by the
  // bright-background setting, and the colour repair in ReadProfile depends on it as well.
  platform::SetBrightBackgrounds(state.BrightBackgrounds);
  LocateProfileAndHelp();
  // ReadProfile changes only the settings whose keys it finds, so every setting needs its default
  // first.
  SetProfileDefaults();
  // Still ahead of ReadProfile, so a profile line ".BLCKSATZ:0" can switch it off again.
  editor::Ed().Justify = true;
  ui::MenuState& menus = ui::Menus();
  menus.MenuNo = 1, menus.ItemNo = 0;
  menus.BarSeparator = true, menus.TitleGap = 1;
  menus.MenuKeyHook = MenuHotKey;
  platform::CursorHide();

  ReadProfile();
  ui::RebuildHintLine();
  print::LoadKpfFilesAtStart();
  OpenFullScreenWindow();
  // The comma puts both calls under the condition, so the hint line is rebuilt here only when the
  // screen had more than the standard rows.
  if (platform::ScreenRows() > platform::StandardScreenRows)
    platform::SetScreenRows(platform::StandardScreenRows), ui::RebuildHintLine();
  FillWorkArea();
  SetBottomLineColours();
  editor::InitLineStore();
  editor::ClearDocument();
  InfoBox();
  // EndSession does not run on this path, so the window is closed here before the throw.
  // RunProgram catches the exception and prints the message; the profile is not written.
  if (platform::HeapLargestFree() < StartMemoryMinimum) {
    platform::WindowClose();
    throw NotEnoughMemoryAtStart();
  }
  LoadPrinterDriver();
  // 50 rows are tried first and 43 only when that is refused. If neither is accepted, the hint
  // line is left alone.
  if (Profile().EgaLines && (platform::SetScreenRows(50) || platform::SetScreenRows(43))) ui::RebuildHintLine();

  editor::EditorState& ed = editor::Ed();
  // The editor's starting values stand before the document is loaded, so they cannot overwrite
  // anything the load sets.
  ed.KeysFromKeyboard = true, ed.TopLine = 1;
  ed.LeftMargin = editor::DefaultLeftMargin, ed.RightMargin = editor::DefaultRightMargin;
  LoadCommandLineDocument(commandLine);
  if (!commandLine.OneDocument()) files::OfferRecoveryCopy();   // a new text that was never saved

  editor::RedrawText();
  editor::DrawFrame();
  StartClock();
}

void EndSession() {
  ui::CloseDropDown();   // the unsaved-changes question was asked when the user quit
  ClosingBox();
  ui::RestoreInputColours();
  // Must be read before WriteProfile, which stores it, and before the row count is put back below;
  // otherwise the profile would record the shell's rows instead of the user's choice.
  Profile().EgaLines = platform::ScreenRows() > platform::StandardScreenRows;
  WriteProfile();
  if (ui::Keyboard().ClockInstalled) ui::ClockRemove();
  // Rows are put back only when start and end lie on different sides of the standard count. Two
  // different counts that are both above it leave the screen as it is.
  if ((state.StartRows > platform::StandardScreenRows) != (platform::ScreenRows() > platform::StandardScreenRows)) platform::SetScreenRows(state.StartRows);
  platform::WindowClose();
  platform::CursorShow();
  editor::ClearDocument();
  files::RemoveRecoveryCopy();   // the user saved or said "Nein" when quitting
  files::UnlockDocument();
  // These names are relative, so this pair clears the directory the user is in now and has to run
  // before BackToStartDir.
  files::DeleteFile("MAIL.$$$");
  files::DeleteFile("MAIL.BAK");
  files::BackToStartDir();
  // A card-file merge writes its work files in the start directory, wherever the user went since.
  files::DeleteFile("MAIL.$$$");
  files::DeleteFile("MAIL.BAK");
  print::ClosePrinterDriver();
}

// Runs after a full StartSession but in place of MainLoop and EndSession. WriteProfile is not
// called, so a print run leaves the saved settings alone. With /P and no file the loop does
// nothing and only the closing steps run.
void PrintOnly(const CommandLine& commandLine) {
  for (const std::string& arg : commandLine.documents) print::PrintFiles(files::ProgramName(arg).value_or(arg));
  print::ClosePrinterDriver();
  platform::WindowClose();
  platform::CursorShow();
  editor::ClearDocument();
  files::BackToStartDir();
}

namespace {
// Printed to standard output before the terminal is opened, so it is not converted to code page
// 437 as the message box texts are.
constexpr const char* UsageText =
    "Aufruf: wortmal [DOKUMENT]\n"
    "       wortmal /P DATEI...      druckt die Dateien und endet\n"
    "       wortmal ... /NOSTAT      ohne Abfrage des Druckerstatus\n"
    "       wortmal --export-utf8 DOKUMENT.TXT [ZIEL]\n"
    "                                Dokument als Linux-Text (UTF-8, LF) schreiben\n"
    "       wortmal --import-utf8 DATEI [ZIEL] [--ersatz=Z]\n"
    "                                Linux-Text als Dokument (Codepage 437, CR LF) schreiben;\n"
    "                                ohne ZIEL auf die Standardausgabe, \"-\" liest die Standardeingabe\n"
    "\n"
    "Ohne Dokument beginnt WORTMAL im Hauptmen\u00fc, mit einem Dokument im Editor.\n"
    "Umgebung: WORTMAL_HEAP (Speicher f\u00fcr Texte in Bytes).\n";


// A run-time error stops the program: unsaved text goes into a rescue file first.
void RescueBeforeStop() {
  // The text is rescued while the document is still locked. The TerminationRequest handler in
  // RunProgram spells out the same two steps, so a change here belongs there too.
  files::RescueUnsavedText();
  files::UnlockDocument();
}

void WriteConsoleNotes() {
  // Called after RestoreTerminal, so the lines land on the shell's screen and remain readable
  // there.
  for (const std::string& line : ui::TakeConsoleNotes()) std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}
}  // namespace

int RunProgram(const std::vector<std::string>& args, const std::string& programPath) {
  // A conversion ends the program here with its own exit code, before the terminal is opened or a
  // module initialised.
  if (std::optional<int> converted = RunConversion(args)) return *converted;
  CommandLine commandLine = ParseCommandLine(args);
  // The comma drops the result of fputs and returns 0. With both --help and --version given, help
  // wins.
  if (commandLine.help) return std::fputs(UsageText, stdout), 0;
  if (commandLine.version) return std::puts(platform::VersionBanner().c_str()), 0;
  state.ProgramPath = programPath;
  // Looks through the raw arguments itself; the switches count from ParseCommandLine is not passed
  // on.
  print::ScanNoStat(args);
  platform::HeapInitFromEnvironment();

  std::puts(platform::VersionBanner().c_str());
  // The banner must be out before the terminal backend takes over the screen.
  std::fflush(stdout);
  std::unique_ptr<platform::TerminalBackend> terminal;
  try {
    terminal = platform::TerminalBackend::Open();
  } catch (const platform::TerminalError& e) {
    std::fprintf(stderr, "%s\n", e.what());
    // No backend has been set and no handler installed yet, so there is nothing to undo.
    return 1;
  }
  platform::SetBackend(terminal.get());
  ui::InstallExitHandler(&platform::RestoreTerminal);
  ui::SetRescueStep(RescueBeforeStop);

  try {
    InitModules();
    StartSession(commandLine);
    if (commandLine.printOnly) {
      PrintOnly(commandLine);
    } else {
      MainLoop();
      EndSession();
    }
  } catch (const NotEnoughMemoryAtStart&) {
    // The terminal goes back first so that the message appears on the shell's screen. The common
    // ending below then calls RestoreTerminal a second time on this path.
    platform::RestoreTerminal();
    std::puts("Zu wenig freier Speicher!");
  } catch (const platform::TerminationRequest&) {
    // A termination signal or the terminal gone: an orderly end with the terminal put back.
    files::RescueUnsavedText();
    // EndSession is skipped here, so the profile is not written and the recovery copy is not
    // removed.
    files::UnlockDocument();
  } catch (...) {
    // Must stay the last handler, after the two specific ones, and std::current_exception() has to
    // be called inside it to get the error being handled.
    ui::StopProgram(ui::RunTimeErrorCode(std::current_exception()));
  }
  platform::RestoreTerminal();
  // The backend pointer is cleared before the object behind it is destroyed; the other way round
  // it would dangle for a moment.
  platform::SetBackend(nullptr);
  terminal.reset();
  WriteConsoleNotes();
  // Also the result after too little memory or a termination request, as both handlers fall
  // through to this common ending.
  return 0;
}

}  // namespace app
