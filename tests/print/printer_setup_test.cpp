// The printer setup screens: the data form, the code table, the translation table, saving and
// reloading, on the headless screen.
#include "print/printer_setup.hpp"

#include "platform/window_kit.hpp"
#include "print_fixture.hpp"
#include "ui/line_input.hpp"
#include "ui/text_area.hpp"

namespace print_test {
namespace {

using platform::Call;
using platform::Key;
using platform::MakeAttr;
using platform::ScriptEntry;
using platform::Typed;
using print::PrinterDriver;
using print::TheDriver;
using support::AttrAt;
using support::RowText;

// Runs the setup screens on the headless screen with a script of keys queued before the screen is
// entered. The screens read the script as they go, and Call entries run checks in the middle of
// it, while the form or table is still shown. Afterwards the tests look at the driver record, the
// saved file and the number of open windows. A script must match the order of the fields exactly,
// because one key too few or too many shifts all that follow.
ScriptEntry Enter() { return Key(platform::KeyEnter); }
ScriptEntry Esc() { return Key(platform::KeyEsc); }
ScriptEntry Up() { return Key(platform::KeyUp); }
ScriptEntry Clear() { return Key(platform::KeyCtrlY); }

class PrinterSetupTest : public PrintTest {
 protected:
  // Line input and text area keep global state, so both are reset to keep one test's settings out
  // of the next.
  PrinterSetupTest() {
    ui::ResetLineInput();
    ui::TextArea() = ui::TextAreaState{};
    ui::InitTextArea();
  }
  void Add(std::vector<ScriptEntry> keys) { Keys(std::move(keys)); }
  void Add(std::string_view text) { Keys(platform::TypedText(text)); }
  PrinterDriver FileDriver(const std::string& name) {
    auto d = print::DecodeDriver(Read(name));
    EXPECT_TRUE(d.has_value()) << name;
    // An unreadable file is reported above, and the empty driver lets the test go on to its other
    // checks.
    return d.value_or(PrinterDriver{});
  }
};

TEST_F(PrinterSetupTest, DataFormShowsTextsSketchAndValues) {
  // The checks have to run from the script, since the form is gone once EditPrinter returns.
  Add({Call([] {
         EXPECT_EQ(RowText(5, 11, 11), "┌");
         EXPECT_EQ(RowText(5, 65, 65), "┐");
         EXPECT_EQ(RowText(6, 13, 47), "Druckername.: ________  Druckbeginn");
         EXPECT_EQ(RowText(7, 42, 49), " 0    ┌─");
         EXPECT_EQ(RowText(8, 13, 27), "Druckausgabe: 1");
         EXPECT_EQ(RowText(11, 13, 30), "├─1. Port 1 (LST1)");
         EXPECT_EQ(RowText(13, 13, 30), "├─2. Port 2 (LST2)");
         EXPECT_EQ(RowText(15, 15, 37), "3. TXT ohne Steuercodes");
         EXPECT_EQ(RowText(17, 13, 37), "└─4. ASC mit  Steuercodes");
         EXPECT_EQ(RowText(10, 38, 44), "Papier-");
         EXPECT_EQ(RowText(11, 38, 45), "länge in");
         EXPECT_EQ(RowText(12, 38, 48), "Zeilen: 72│");
         EXPECT_EQ(RowText(17, 47, 64), "││ 6↕ Perforation│");
         EXPECT_EQ(RowText(8, 47, 51), "▲│─►≡");
         EXPECT_EQ(RowText(16, 49, 51), "---");
         EXPECT_EQ(RowText(20, 48, 49), "└─");
         // AttrAt takes the column first, whereas RowText takes the row first.
         EXPECT_EQ(AttrAt(13, 6), MakeAttr(0, 3));    // the form black on cyan
         EXPECT_EQ(AttrAt(27, 6), MakeAttr(0, 7));    // fields black on light grey
         EXPECT_EQ(AttrAt(56, 14), MakeAttr(0, 7));   // the inside of the sheet light grey
       }),
       Esc()});
  print::EditPrinter();
  EXPECT_EQ(platform::WindowDepth(), 0);
  EXPECT_EQ(TheDriver(), print::MakeDefaultDriver());
}

TEST_F(PrinterSetupTest, NameLeftOtherThanNormallyEndsWithoutChanges) {
  // Esc, Up and an emptied name confirmed with Enter all leave the form at its first field.
  const std::vector<std::vector<ScriptEntry>> endings = {{Esc()}, {Up()}, {Key(platform::KeyCtrlY), Enter()}};
  TheDriver().Name = "ALT";
  for (const auto& keys : endings) {
    Add(keys);
    print::EditPrinter();
    EXPECT_EQ(TheDriver().Name, "ALT");
    EXPECT_EQ(platform::WindowDepth(), 0);
  }
  EXPECT_FALSE(Exists("ALT.PRN"));
  EXPECT_FALSE(ui::TextArea().AreaUpDownLeave);   // given back as it was
}

TEST_F(PrinterSetupTest, WholeRoadSavesWhatWasEntered) {
  Add("test");
  Add({Enter(), Typed('7'), Enter(), Clear(), Typed('3'), Enter()});   // port 7 is asked again
  // A page length of 0 is accepted by the field but stored as 1; the last Enter passes the
  // perforation, which stays 6.
  Add({Typed('5'), Enter(), Clear(), Typed('0'), Enter(), Enter()});   // print start, page length 0, perforation
  Add({Call([] { EXPECT_NE(RowText(2).find(" Drucker Installation: TEST "), std::string::npos); }),
       Enter(), Enter()});                                               // entry 1: description, command
  Add("27");
  Add({Enter()});
  // 300 is stored as a NUL code, which counts: the row becomes 27, 0.
  Add("300");
  Add({Enter()});
  // 999 in the third place ends the codes there, so the count is 2 and the next field belongs to
  // entry 2.
  Add("999");
  Add({Enter(), Esc()});   // entry 2 reached, table left
  // The first Enter passes character 0, so the 200 typed next goes to character 1.
  Add({Call([] { EXPECT_NE(RowText(4).find("Zeichensatz-Übersetzungstabelle V2.01"), std::string::npos); }),
       Enter(), Clear()});
  Add("200");
  Add({Enter(), Esc(),
       Call([] { EXPECT_NE(support::ScreenDump().find("Codes in \"test.PRN\"speichern?"), std::string::npos); }),
       Typed('J')});
  print::EditPrinter();
  EXPECT_EQ(platform::WindowDepth(), 0);
  const PrinterDriver saved = FileDriver("test.PRN");
  // The name is kept as typed, although the window title shows it in capitals.
  EXPECT_EQ(saved.Name, "test");
  EXPECT_EQ(saved.Port, print::PortTextFile);
  EXPECT_EQ(saved.PrintStart, 5);
  EXPECT_EQ(saved.PageLength, 1);
  EXPECT_EQ(saved.Perforation, 6);
  EXPECT_EQ(saved.Entry(1).CodeCount, 2);
  EXPECT_EQ(saved.Entry(1).CodeBytes[0], 27);
  EXPECT_EQ(saved.Entry(1).CodeBytes[1], 0);
  EXPECT_EQ(saved.Entry(1).Command, ".BN");   // passing a field changes nothing
  EXPECT_EQ(saved.Translation[1], 200);
  EXPECT_EQ(saved, TheDriver());
}

TEST_F(PrinterSetupTest, NoReloadsTheFileAndDropsTheEdits) {
  PrinterDriver onDisk = print::MakeDefaultDriver();
  onDisk.Name = "DRV";
  onDisk.Port = print::PortCodeFile;
  onDisk.PageLength = 70;
  Write("DRV.PRN", print::EncodeDriver(onDisk));
  // Typing the name of an existing driver loads its file, in spite of the different case, and the
  // form then shows its values.
  Add("drv");
  Add({Enter(), Call([] {
         EXPECT_EQ(RowText(8, 27, 27), "4");      // the file's values in the form
         // The two Enters pass port and print start, 9 replaces the page length, and the two Esc
         // leave the code and translation tables.
         EXPECT_EQ(RowText(12, 46, 47), "70");
       }),
       Enter(), Enter(), Clear(), Typed('9'), Enter(), Enter(),   // page length 9
       Esc(), Esc(), Typed('N')});
  print::EditPrinter();
  // Answering no must undo the page length of 9 in memory as well; the name is again the file's
  // "DRV", not the typed "drv".
  EXPECT_EQ(TheDriver(), onDisk);
  EXPECT_EQ(FileDriver("DRV.PRN"), onDisk);
}

TEST_F(PrinterSetupTest, CodeNumbers) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> before;   // entry 1's codes, all counted
    std::vector<ScriptEntry> keys;
    std::vector<std::uint8_t> after;
  };
  // The table starts on entry 1's description; two Enters pass it and the command and reach the
  // first code.
  const std::vector<ScriptEntry> toCode1 = {Enter(), Enter()};
  auto keys = [&](std::vector<ScriptEntry> k) {
    std::vector<ScriptEntry> all = toCode1;
    all.insert(all.end(), k.begin(), k.end());
    return all;
  };
  auto text = [](std::string_view s) { return platform::TypedText(s); };
  auto cat = [](std::vector<ScriptEntry> a, std::vector<ScriptEntry> b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  // In the Up case, three Enters pass 27, 'E' and the unused third code, which ends the row and
  // moves to entry 2. Up from there returns to 'E', the last code in use, and 70 replaces it.
  const Case cases[] = {
      {"300 is a NUL code", {27}, keys(cat({Enter()}, cat(text("300"), {Enter(), Esc()}))), {27, 0}},
      {"999 clears from here", {27, 'E', 'F'}, keys(cat({Enter(), Clear()}, cat(text("999"), {Enter(), Esc()}))), {27}},
      {"0 ends the row, count kept", {27}, keys({Enter(), Enter(), Esc()}), {27}},
      {"Up from the next entry goes to the last code", {27, 'E'},
       keys(cat({Enter(), Enter(), Enter(), Up(), Clear()}, cat(text("70"), {Enter(), Esc()}))), {27, 70}},
      {"Up on code 1 goes to the command", {27}, keys({Up(), Up(), Esc()}), {27}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PrinterDriver d = print::MakeDefaultDriver();
    for (std::size_t i = 0; i < c.before.size(); ++i) d.Entry(1).CodeBytes[i] = c.before[i];
    d.Entry(1).CodeCount = static_cast<std::uint8_t>(c.before.size());
    // The table is drawn into this window, so it must be open first; it closes at the end of each
    // case.
    platform::ScopedWindow w({3, 2, 69, 24, 15, 3, 1, "", true, false});
    print::DrawCodeTable(d);
    ui::TextArea().AreaUpDownLeave = true;   // as in the program
    Keys(c.keys);
    print::EditCodeTable(d);
    EXPECT_EQ(d.Entry(1).CodeCount, c.after.size());
    // Places behind the count are checked too: after 999 the old 'E' and 'F' must be zero and not
    // merely uncounted.
    for (std::size_t i = 0; i < print::MaxCodeBytes; ++i) {
      EXPECT_EQ(d.Entry(1).CodeBytes[i], i < c.after.size() ? c.after[i] : 0) << "code " << i + 1;
    }
  }
}

TEST_F(PrinterSetupTest, CodeTableRows) {
  PrinterDriver d = print::MakeDefaultDriver();
  d.Entry(8).CodeBytes = {27, 'E'};
  d.Entry(8).CodeCount = 1;   // a code behind the count is shown and counted
  d.Entry(9).CodeBytes = {27, 0, 0};
  d.Entry(9).CodeCount = 3;   // NUL codes inside the count are shown
  platform::ScopedWindow w({3, 2, 69, 24, 15, 3, 1, "", true, false});
  print::DrawCodeTable(d);
  // Entry k stands on screen row k + 2, so entries 8, 9 and 17 are on rows 10, 11 and 19.
  EXPECT_EQ(RowText(10, 4, 35), "Fett ein             .BF  27  69");
  EXPECT_EQ(RowText(11, 4, 39), "Fett aus             .EF  27   0   0");
  EXPECT_EQ(RowText(19, 4, 30), "\"ASCII < 32\" aus     .EA   ");
  // Drawing corrects the record itself: the count goes from 1 to 2 because of the 'E' behind it.
  EXPECT_EQ(d.Entry(8).CodeCount, 2);
  EXPECT_EQ(AttrAt(4, 10), MakeAttr(ui::LineInput().InputFore, ui::LineInput().InputBack));
}

TEST_F(PrinterSetupTest, TranslationTableLayoutAndMovement) {
  PrinterDriver d = print::MakeDefaultDriver();
  d.Translation[0x84] = '{';
  platform::ScopedWindow w({3, 4, 69, 21, 15, 3, 1, "", true, false});
  print::DrawTranslationTable(d);
  // Each column holds 16 characters, so the top row shows 0, 16 and 32. Character 0x84 is 132 = 8
  // * 16 + 4, and with four screen columns per table column it starts at 4 + 8 * 4 = 36.
  EXPECT_EQ(RowText(5, 4, 15), "   0► 16  32");
  EXPECT_EQ(RowText(9, 36, 39), "ä123");   // 0x84: column 8, row 4
  // Up on character 0 goes to the foot of the first column; Enter on 255 ends the table.
  std::vector<ScriptEntry> keys = {Up(), Clear()};
  for (ScriptEntry& e : platform::TypedText("99")) keys.push_back(e);
  // The first of these 240 Enters confirms 99 on character 15, and the last moves from 254 to 255.
  for (int n = 15; n < 255; ++n) keys.push_back(Enter());
  keys.push_back(Clear());
  for (ScriptEntry& e : platform::TypedText("32")) keys.push_back(e);
  // This Enter on 255 leaves the table by itself, which is why the script has no Esc.
  keys.push_back(Enter());
  Keys(keys);
  print::EditTranslationTable(d);
  EXPECT_EQ(d.Translation[15], 99);
  EXPECT_EQ(d.Translation[255], 32);
  EXPECT_EQ(d.Translation[0x84], '{');
}

}  // namespace
}  // namespace print_test
