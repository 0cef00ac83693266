// The profile: bytes written for known settings, the reading rules for hand-edited lines, and
// the file round trip with its failure paths.
#include "app/profile.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "editor/editor_state.hpp"
#include "files/safe_write.hpp"
#include "letters/card_file.hpp"
#include "letters/letter_settings.hpp"
#include "platform/codepage.hpp"
#include "platform/screen.hpp"
#include "print/print_settings.hpp"
#include "support/program_fixture.hpp"
#include "support/test_support.hpp"
#include "ui/colours.hpp"
#include "ui/keyboard.hpp"
#include "ui/windows.hpp"

namespace app {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps each CR LF pair as it is on disk, so the result can be compared byte for byte
// with the expected text. A file that cannot be opened gives an empty string, not an error.
std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The stream is a temporary, so it is flushed and closed at the end of the statement and the file
// is complete when the caller reads it.
void WriteBytes(const fs::path& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Gives each test an empty directory of its own and the settings of a fresh start. The settings
// live in state shared by the whole program, so they are reset both before and after a test.
class ProfileTest : public support::HeadlessTest {
 protected:
  void SetUp() override {
    ResetAll();
    dir_ = fs::temp_directory_path() /
           ("wortmal-profile-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A directory left by an earlier run would add entries to the tests that count the files in
    // it.
    fs::remove_all(dir_);
    // The name of a parameterized test holds a slash, such as ReadsLineAndWritesItBack/0, so more
    // than one level may have to be created.
    fs::create_directories(dir_);
  }
  void TearDown() override {
    // The owner's rights come back first, because remove_all cannot empty a directory that its
    // owner may not write to.
    fs::permissions(dir_, fs::perms::owner_all);
    fs::remove_all(dir_);
    // The write function is shared state too; a failing one left in place would break the writes
    // of the next test.
    files::SetWriteFunction(nullptr);
    ui::DropDialogs();
    ResetAll();
  }
  // The defaults go in last, over whatever the module resets left. Assigning a new ProfileState
  // also drops ProfileName, so a test that calls this halfway has to set the name again before it
  // reads or writes.
  static void ResetAll() {
    support::ResetAllModules();
    ui::ResetKeyboard();
    Profile() = ProfileState{};
    SetProfileDefaults();
  }
  // Settings that differ from every default, so a lost key shows.
  static void SetSample() {
    print::PrintNames() = {"/home/anna/KOPF.KPF", "FUSS.KPF", "EPSON"};
    letters::Cards().DataFileName = "ADRESSEN";
    // Settings hold code page 437 text, where 81 hex is the u umlaut. The escape ends by itself,
    // since the l after it is no hex digit.
    letters::LetterNames().UserLine = "Anna M\x81ller, Hauptstr. 1, 12345 Stadt";
    auto& c = ui::Colours();
    // Ten colour numbers in the order of the profile keys from BACKFORE to MSGWBACK, foreground
    // before background, and then the shadow switch, which is written as .SCHATTEN:0.
    c = {14, 2, 1, 3, 4, 5, 6, 0, 9, 10, false};
    auto& e = editor::Ed();
    e.OverwriteMode = false;
    e.Justify = false;
    e.AutoForm = true;
    e.ShowPage = true;
    e.AutoSaveEvery = 400;
    e.AsciiChar = 196;
    ui::Keyboard().ClockOn = true;
    Profile().EgaLines = true;
  }
  fs::path dir_;
};

// The sample settings, byte for byte.
constexpr std::string_view SampleProfile =
    "WORTMAL 1.03 Profildatei\r\n"
    "\r\n"
    ".BRIEFKPF:/home/anna/KOPF.KPF\r\n"
    ".RUMPF   :FUSS.KPF\r\n"
    ".DATAFILE:ADRESSEN\r\n"
    ".DRUCKER: EPSON\r\n"
    ".USER    :Anna M\x81ller, Hauptstr. 1, 12345 Stadt\r\n"
    ".BACKFORE:14\r\n"
    ".BACKBACK:2\r\n"
    ".PULLFORE:1\r\n"
    ".PULLBACK:3\r\n"
    ".FUSSFORE:4\r\n"
    ".FUSSBACK:5\r\n"
    ".HELPFORE:6\r\n"
    ".HELPBACK:0\r\n"
    ".MSGWFORE:9\r\n"
    ".MSGWBACK:10\r\n"
    ".UHR:     1\r\n"
    ".SCHATTEN:0\r\n"
    ".OVERWRTE:0\r\n"
    ".EGALINES:1\r\n"
    ".BLCKSATZ:0\r\n"
    ".AUTOFORM:1\r\n"
    ".SCRNSAVE:0\r\n"
    ".SHOWPAGE:1\r\n"
    ".AUTOSAVE:400\r\n"
    ".ASCIICHR:196\r\n";

// The defaults of a fresh start: no text keys at all.
constexpr std::string_view DefaultProfile =
    "WORTMAL 1.03 Profildatei\r\n"
    "\r\n"
    ".BACKFORE:15\r\n"
    ".BACKBACK:1\r\n"
    ".PULLFORE:0\r\n"
    ".PULLBACK:7\r\n"
    ".FUSSFORE:0\r\n"
    ".FUSSBACK:7\r\n"
    ".HELPFORE:15\r\n"
    ".HELPBACK:3\r\n"
    ".MSGWFORE:15\r\n"
    ".MSGWBACK:3\r\n"
    ".UHR:     0\r\n"
    ".SCHATTEN:1\r\n"
    ".OVERWRTE:1\r\n"
    ".EGALINES:0\r\n"
    ".BLCKSATZ:1\r\n"
    ".AUTOFORM:0\r\n"
    ".SCRNSAVE:0\r\n"
    ".SHOWPAGE:0\r\n"
    ".AUTOSAVE:0\r\n"
    ".ASCIICHR:70\r\n";

// The defaults have to be compared first, because SetSample changes the same settings that
// ProfileEntries reads.
TEST_F(ProfileTest, FormatsEverySettingInOrder) {
  EXPECT_EQ(FormatProfileText(ProfileEntries()), DefaultProfile);
  SetSample();
  EXPECT_EQ(FormatProfileText(ProfileEntries()), SampleProfile);
}

// The text is applied over the defaults from SetUp. The checks on single fields are needed beside
// the round trip, which would also pass if reader and writer mixed up two keys in the same way.
TEST_F(ProfileTest, ReadingWrittenBytesGivesTheSameSettings) {
  ApplyProfileText(SampleProfile, ProfileEntries());
  EXPECT_EQ(FormatProfileText(ProfileEntries()), SampleProfile);
  EXPECT_EQ(print::PrintNames().HeaderFile, "/home/anna/KOPF.KPF");
  EXPECT_EQ(ui::Colours().MSGWBACK, 10);
  EXPECT_EQ(editor::Ed().AutoSaveEvery, 400);
  EXPECT_EQ(editor::Ed().AsciiChar, 196);
  EXPECT_TRUE(Profile().EgaLines);
}

// One hand-edited line and what it leaves in the settings (rendered as the written line).
struct LineCase {
  // Given without a line end; the test adds CR LF.
  const char* line;
  const char* written;   // the line the setting is written as afterwards; "" when not written
};

class ProfileLineTest : public ProfileTest, public ::testing::WithParamInterface<LineCase> {};

// Searches for the key together with the CR LF before it, so a key inside another entry's value is
// not found. The beginning of a key is enough: ".UHR:" gives ".UHR:     0" for a clock that is
// off. The result has no line end, and is empty when the key is not written.
std::string WrittenLineFor(std::string_view key) {
  const std::string all = FormatProfileText(ProfileEntries());
  const auto pos = all.find(std::string("\r\n") + std::string(key));
  if (pos == std::string::npos) return {};
  const auto end = all.find("\r\n", pos + 2);
  return all.substr(pos + 2, end - pos - 2);
}

TEST_P(ProfileLineTest, ReadsLineAndWritesItBack) {
  const LineCase& c = GetParam();
  SCOPED_TRACE(c.line);
  ApplyProfileText(std::string(c.line) + "\r\n", ProfileEntries());
  const std::string_view written = c.written;
  // A written key is ten characters wide including its padding, so the key can be cut from the
  // expected line: ".BACKBACK:14" gives ".BACKBACK:" and ".DRUCKER: HPLJ" gives ".DRUCKER: " with
  // the blank.
  const std::string key(written.empty() ? std::string_view(".USER    :") : written.substr(0, 10));
  EXPECT_EQ(WrittenLineFor(key), c.written);
}

// A switch is on only for 1 here: 2 and an empty value both turn it off. A number without digits
// reads as 0, and a minus sign is dropped like any other character, so -100 gives 100. 99999999999
// does not fit into 32 bits and must still end at 65535 instead of wrapping round. A text key has
// to match with its padding, which is why ".RUMPF:" sets nothing.
INSTANTIATE_TEST_SUITE_P(
    Rules, ProfileLineTest,
    ::testing::Values(
        // Switch keys are looked for in the upper-cased line; text keys only as written.
        LineCase{".uhr:     1", ".UHR:     1"}, LineCase{".UHR:1", ".UHR:     1"},
        LineCase{".user    :Anna", ""}, LineCase{".USER    :  Anna  ", ".USER    :Anna"},
        LineCase{".SCHATTEN: 2", ".SCHATTEN:0"}, LineCase{".OVERWRTE:", ".OVERWRTE:0"},
        LineCase{".blcksatz:  1  ", ".BLCKSATZ:1"},
        // Numbers come from the whole line: blanks and other characters dropped.
        LineCase{".BACKBACK:1 4", ".BACKBACK:14"}, LineCase{".MSGWFORE:", ".MSGWFORE:0"},
        LineCase{".helpfore:x1y2", ".HELPFORE:12"}, LineCase{".AUTOSAVE: 1600", ".AUTOSAVE:1600"},
        LineCase{".AUTOSAVE:-100", ".AUTOSAVE:100"},
        // Out-of-range numbers are clamped to the setting's range.
        LineCase{".PULLFORE:99", ".PULLFORE:15"}, LineCase{".ASCIICHR:1000", ".ASCIICHR:255"},
        LineCase{".AUTOSAVE:99999999999", ".AUTOSAVE:65535"},
        // Names: upper-cased and cut to eight for driver and card file; trimmed texts.
        LineCase{".drucker: hplj", ".DRUCKER: HPLJ"},
        LineCase{".DATAFILE:  adressen2024 ", ".DATAFILE:ADRESSEN"},
        LineCase{".DRUCKER:EPSON", ""},
        LineCase{"  .BRIEFKPF:  kopf/Brief1.kpf  ", ".BRIEFKPF:kopf/Brief1.kpf"},
        LineCase{".RUMPF:FUSS.KPF", ""}));

// A value that holds another key sets only its own entry, so the written profile reads back the same.
TEST_F(ProfileTest, AKeyInsideAValueSetsNothingElse) {
  // KUNDEN is set first, so a reader that took the .DATAFILE: inside the user line would replace
  // it with X. The clock is off by default, so a 1 taken from there would show as well.
  ApplyProfileText(".DATAFILE:KUNDEN\r\n.USER    :Anna .DATAFILE:X .UHR:1\r\n", ProfileEntries());
  EXPECT_EQ(WrittenLineFor(".DATAFILE:"), ".DATAFILE:KUNDEN");
  EXPECT_EQ(WrittenLineFor(".UHR:"), ".UHR:     0");
  // The written text now holds the foreign keys inside its user line, so reading it back puts the
  // same rule to the test on the program's own output.
  const std::string written = FormatProfileText(ProfileEntries());
  SetProfileDefaults();
  ApplyProfileText(written, ProfileEntries());
  EXPECT_EQ(FormatProfileText(ProfileEntries()), written);
}

TEST_F(ProfileTest, LineEndsAndLimits) {
  // LF alone ends a line too; Ctrl-Z ends the file; a line counts up to 255 characters.
  const std::string longName(300, 'n');
  // The second key stands behind the Ctrl-Z, so AutoForm keeps its default of 0.
  ApplyProfileText(".UHR:     1\n.SHOWPAGE:1\x1A.AUTOFORM:1\r\n", ProfileEntries());
  EXPECT_EQ(WrittenLineFor(".SHOWPAGE:"), ".SHOWPAGE:1");
  EXPECT_EQ(WrittenLineFor(".AUTOFORM:"), ".AUTOFORM:0");
  // The line is cut to 255 characters first, which leaves 245 of the 300 after the ten of the key.
  // Each setting then applies its own limit: 140 for the user line and 79 for the file name.
  ApplyProfileText(".USER    :" + longName + "\r\n.BRIEFKPF:" + longName + "\r\n", ProfileEntries());
  EXPECT_EQ(letters::LetterNames().UserLine, std::string(140, 'n'));
  EXPECT_EQ(print::PrintNames().HeaderFile, std::string(79, 'n'));
  // The digits after character 255 are not read.
  ApplyProfileText(".ASCIICHR:" + std::string(244, ' ') + "12345", ProfileEntries());
  // The key and the blanks fill 254 characters, so of 12345 only the 1 falls within the limit.
  // Reading all five digits would give 255 after clamping. The line also shows that the last one
  // needs no line end.
  EXPECT_EQ(editor::Ed().AsciiChar, 1);
}

TEST_F(ProfileTest, BrightBackgroundsChangeTheTextDefaults) {
  platform::TheScreen().brightBackgrounds = true;
  SetProfileDefaults();
  // The flag belongs to the shared screen and matters only while the defaults are chosen, so it is
  // put back before anything is checked.
  platform::TheScreen().brightBackgrounds = false;
  EXPECT_EQ(ui::Colours().BACKFORE, 0);
  EXPECT_EQ(ui::Colours().BACKBACK, 15);
}

TEST_F(ProfileTest, WritesAndReadsTheFile) {
  Profile().ProfileName = (dir_ / "wortmal.pro").string();
  SetSample();
  WriteProfile();
  EXPECT_EQ(ReadBytes(dir_ / "wortmal.pro"), SampleProfile);
  // A single entry means that writing left nothing beside the profile, such as a temporary file.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);

  // With all settings back at their defaults, the sample values can only come from the file.
  ResetAll();
  Profile().ProfileName = (dir_ / "wortmal.pro").string();
  ReadProfile();
  EXPECT_EQ(FormatProfileText(ProfileEntries()), SampleProfile);
}

TEST_F(ProfileTest, FindsTheFileIgnoringCaseAndRewritesThatFile) {
  WriteBytes(dir_ / "WORTMAL.PRO", ".SHOWPAGE:1\r\n");
  Profile().ProfileName = (dir_ / "wortmal.pro").string();
  ReadProfile();
  EXPECT_TRUE(editor::Ed().ShowPage);
  WriteProfile();
  // Where the file system tells upper from lower case, a second file under the name asked for
  // would leave the old profile stale beside it.
  EXPECT_FALSE(fs::exists(dir_ / "wortmal.pro"));
  EXPECT_EQ(WrittenLineFor(".SHOWPAGE:"), ".SHOWPAGE:1");
  EXPECT_NE(ReadBytes(dir_ / "WORTMAL.PRO").find(".SHOWPAGE:1\r\n"), std::string::npos);
}

TEST_F(ProfileTest, AColourPairThatHidesItsTextFallsBackToItsDefaults) {
  WriteBytes(dir_ / "wortmal.pro", ".MSGWFORE:4\r\n.MSGWBACK:4\r\n.PULLFORE:9\r\n.PULLBACK:1\r\n"
                                   ".HELPFORE:2\r\n.HELPBACK:10\r\n");
  Profile().ProfileName = (dir_ / "wortmal.pro").string();
  ReadProfile();
  const ui::ColourSettings& c = ui::Colours();
  // Packing a pair into one number checks both colours at once: 4 on 4 has to become 15 on 3,
  // which is 243.
  EXPECT_EQ(c.MSGWFORE * 16 + c.MSGWBACK, 15 * 16 + 3);
  EXPECT_EQ(c.PULLFORE * 16 + c.PULLBACK, 9 * 16 + 1) << "readable";
  // Without bright backgrounds 10 shows as 2: green on green.
  const bool bright = platform::TheScreen().brightBackgrounds;
  // With bright backgrounds 10 is a colour of its own, so the pair 2 on 10 can be read and stays.
  EXPECT_EQ(c.HELPFORE, bright ? 2 : 15);
}

TEST_F(ProfileTest, AHugeFileIsReadOnlyAsFarAsAProfileGoes) {
  {
    // The inner block closes the stream, so everything is on disk before ReadProfile opens the
    // file.
    std::ofstream out(dir_ / "wortmal.pro", std::ios::binary);
    out << ".SHOWPAGE:1\r\n" << std::string(1 << 20, 'x') << "\r\n.AUTOSAVE:500\r\n";
  }
  Profile().ProfileName = (dir_ / "wortmal.pro").string();
  ReadProfile();
  EXPECT_TRUE(editor::Ed().ShowPage);
  EXPECT_EQ(editor::Ed().AutoSaveEvery, 0) << "a key a megabyte in is not read";
}

TEST_F(ProfileTest, MissingFileKeepsTheSettings) {
  Profile().ProfileName = (dir_ / "wortmal.pro").string();
  // 800 is not the default, so a read that fell back to the defaults would be noticed.
  editor::Ed().AutoSaveEvery = 800;
  ReadProfile();
  EXPECT_EQ(editor::Ed().AutoSaveEvery, 800);
}

TEST_F(ProfileTest, FailedWriteKeepsTheOldFileAndShowsTheDiskErrorBox) {
  WriteBytes(dir_ / "wortmal.pro", SampleProfile);
  Profile().ProfileName = (dir_ / "wortmal.pro").string();
  // Behaves like a write to a full disk: -1 with the reason in errno.
  files::SetWriteFunction([](int, const void*, size_t) -> ssize_t {
    errno = ENOSPC;
    return -1;
  });
  std::string shown;
  // The keys are queued beforehand because WriteProfile does not return until its error box is
  // closed. The call takes a picture of the screen while the box is open, and Enter then closes
  // it.
  Keys({platform::Call([&] { shown = support::ScreenDump(); }), platform::Key(platform::KeyEnter)});
  WriteProfile();
  EXPECT_NE(shown.find("ACHTUNG: Fehler beim Zugriff auf Disk/Platte"), std::string::npos) << shown;
  EXPECT_EQ(ReadBytes(dir_ / "wortmal.pro"), SampleProfile);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);

  // A directory that does not exist: nothing can be created.
  files::SetWriteFunction(nullptr);
  // The directory is never created, so this fails although the normal write function is back in
  // place.
  Profile().ProfileName = (dir_ / "fehlt" / "wortmal.pro").string();
  Keys({platform::Call([&] { shown = support::ScreenDump(); }), platform::Key(platform::KeyEnter)});
  WriteProfile();
  EXPECT_NE(shown.find("ACHTUNG"), std::string::npos) << shown;
}

TEST_F(ProfileTest, WritingShowsTheHint) {
  Profile().ProfileName = (dir_ / "wortmal.pro").string();
  WriteProfile();
  // The hint is still on the bottom row after WriteProfile has returned, so it can be checked
  // afterwards.
  EXPECT_NE(support::RowText(25).find("Erstelle Profildatei..."), std::string::npos);
}

}  // namespace
}  // namespace app
