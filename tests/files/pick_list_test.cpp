// The pick list: its file layout, its update after loads and saves, and its menu.
#include "files/pick_list.hpp"

#include "files_fixture.hpp"

namespace files_test {
namespace {

using files::PickEntry;
using files::PickMode;
using files::PickState;
using files::PickTable;
using platform::Key;

// Tests the pick list from its bytes to its menu: fixed records in WORTMAL.PCK, the order after
// loads and saves, damaged or unwritable lists, and the choice of a document. Entry() builds one
// record, with the state given as left margin, right margin, column, line, overwrite and justify.
// The first tests work on tables in memory. Those with PickListTest write a list to the scratch
// directory, run a load, a save or the menu, and read the list back to see what was recorded.
PickEntry Entry(const std::string& name, const PickState& state = {}, const std::string& text = "") {
  PickEntry e;
  e.SetName(name);
  e.SetText(text);
  files::SetState(e, state);
  return e;
}

// Leaves out free records, so the result shows the order of the used ones and its size their
// number.
std::vector<std::string> Names(const PickTable& table) {
  std::vector<std::string> names;
  for (const PickEntry& e : table)
    if (!e.Free()) names.push_back(e.Name());
  return names;
}

// 15 records of 118 bytes make 1770. A record has a length byte and 79 bytes for the name, a
// length byte and 30 bytes for the text, three single bytes, the line as two bytes with the low
// one first, and two flags.
TEST(PickFile, RecordLayoutIsExact) {
  PickTable table{};
  table[0] = Entry("/T/BRIEF.TXT", {10, 79, 12, 0x1234, true, false}, "Anna");
  std::string bytes = files::SerialisePickFile(table);
  ASSERT_EQ(bytes.size(), 1770u);
  std::string expected(1770, '\0');
  expected[0] = 12;
  expected.replace(1, 12, "/T/BRIEF.TXT");
  expected[80] = 4;
  expected.replace(81, 4, "Anna");
  expected[111] = 10, expected[112] = 79, expected[113] = 12;
  expected[114] = 0x34, expected[115] = 0x12;
  expected[116] = 1, expected[117] = 0;
  EXPECT_EQ(bytes, expected);
}

// The bytes behind the end of a name or text must be kept too, so the records are filled with a
// pattern instead of zeros. The length 100 is cut when the name is read, but written back as 100.
TEST(PickFile, UntouchedRecordsRoundTripWithTheirBytes) {
  std::string bytes(1770, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 7 + 3) % 251);
  bytes[0] = 100;   // a damaged length reads as the longest name, never beyond the field
  std::optional<PickTable> table = files::ParsePickFile(bytes);
  ASSERT_TRUE(table);
  EXPECT_EQ((*table)[0].Name().size(), files::PickNameMax);
  EXPECT_EQ(files::SerialisePickFile(*table), bytes);
  // A file one byte short or one byte too long is refused as a whole.
  EXPECT_FALSE(files::ParsePickFile(bytes.substr(0, 1769)));
  EXPECT_FALSE(files::ParsePickFile(bytes + "x"));
}

// MoveToFront answers true when the name was not listed yet, as for D. A listed entry moves up
// with its text, and the others keep their order among themselves.
TEST(PickFile, MoveToFrontKeepsOrderAndState) {
  PickTable table{};
  table[0] = Entry("A", {1, 20, 1, 1, false, false}, "a");
  table[1] = Entry("B", {2, 30, 2, 2, false, false}, "b");
  table[2] = Entry("C", {3, 40, 3, 3, false, false}, "c");
  const PickState now{5, 60, 7, 99, true, true};

  EXPECT_FALSE(files::MoveToFront(table, "C", PickMode::Load, now));
  EXPECT_EQ(Names(table), (std::vector<std::string>{"C", "A", "B"}));
  EXPECT_EQ(files::StateOf(table[0]).RightMargin, 40) << "a load keeps the saved state";

  EXPECT_FALSE(files::MoveToFront(table, "A", PickMode::Save, now));
  EXPECT_EQ(Names(table), (std::vector<std::string>{"A", "C", "B"}));
  EXPECT_EQ(files::StateOf(table[0]).CurLine, 99) << "a save stores the current state";
  EXPECT_EQ(table[0].Text(), "a");

  EXPECT_TRUE(files::MoveToFront(table, "D", PickMode::Load, now));
  EXPECT_EQ(Names(table), (std::vector<std::string>{"D", "A", "C", "B"}));
  EXPECT_EQ(table[0].Text(), "");

  // D, A, C and B plus twelve new names make 16 for 15 places, so B at the end drops out and C is
  // the last.
  for (int i = 1; i <= 12; ++i) files::MoveToFront(table, "N" + std::to_string(i), PickMode::Save, now);
  EXPECT_EQ(Names(table).size(), 15u);
  EXPECT_EQ(Names(table).back(), "C") << "the 16th document pushes the oldest out";
}

class PickListTest : public FilesTest {
 protected:
  // Fills the table from the front and leaves the rest free. It must not get more entries than the
  // table has places, as the copy does not check.
  void WriteList(const std::vector<PickEntry>& entries) {
    PickTable table{};
    std::copy(entries.begin(), entries.end(), table.begin());
    Write("WORTMAL.PCK", files::SerialisePickFile(table));
  }
  // Takes the parsed table without a test, so the list on disk must have the exact size.
  PickTable ReadList() { return *files::ParsePickFile(Read("WORTMAL.PCK")); }
  editor::EditorState& ed = editor::Ed();
};

TEST_F(PickListTest, LoadingAListedDocumentRestoresItsEditingState) {
  Write("BRIEF.TXT", "eins\r\nzwei\r\ndrei\r\n");
  WriteList({Entry(Dir() + "ALT.TXT"), Entry(Dir() + "BRIEF.TXT", {5, 60, 7, 3, true, true}, "Brief")});
  ed.DocName = "BRIEF.TXT";
  files::LoadText(false);
  EXPECT_EQ(std::vector<int>({ed.LeftMargin, ed.RightMargin, ed.CurCol, ed.CurLine}),
            std::vector<int>({5, 60, 7, 3}));
  EXPECT_TRUE(ed.OverwriteMode);
  EXPECT_TRUE(ed.Justify);
  EXPECT_EQ(Names(ReadList()), (std::vector<std::string>{Dir() + "BRIEF.TXT", Dir() + "ALT.TXT"}));
  EXPECT_EQ(ReadList()[0].Text(), "Brief");
}

// Saved twice without a question for the recognition text, and never listed.
TEST_F(PickListTest, WorkFilesAndNamesTooLongForTheListAreNotRecorded) {
  // 60 letters and "/BRIEF.TXT" are already 70 characters before Dir() is added, which takes the
  // name past what a record can hold.
  const std::string longDir = std::string(60, 'd');
  fs::create_directory(Path(longDir));
  for (const std::string& name : {std::string("MAIL.$$$"), Dir() + longDir + "/BRIEF.TXT"}) {
    SCOPED_TRACE(name);
    ed.DocName = name;
    editor::StoreLine(1, "x");
    ASSERT_TRUE(files::QuickSave());
    ASSERT_TRUE(files::QuickSave());
    EXPECT_FALSE(Exists("WORTMAL.PCK"));
  }
}

TEST_F(PickListTest, ADamagedListIsReportedOnceKeptAsPbkAndStartedAfresh) {
  // Six bytes are not the size of a list, so reading fails. The document must load all the same,
  // and the old bytes must survive under the other name.
  Write("WORTMAL.PCK", "kaputt");
  Write("BRIEF.TXT", "eins\r\n");
  ed.DocName = "BRIEF.TXT";
  Keys({Note(), Key(platform::KeyEnter)});
  files::LoadText(false);
  EXPECT_TRUE(Shown("WORTMAL.PCK konnte nicht gelesen werden, gesichert als WORTMAL.PBK"));
  EXPECT_EQ(Read("WORTMAL.PBK"), "kaputt");
  EXPECT_EQ(Names(ReadList()), std::vector<std::string>{Dir() + "BRIEF.TXT"});
  EXPECT_EQ(Document(), std::vector<std::string>{"eins"});
  files::LoadText(false);   // the new list reads well: nothing more to report (no key is left)
  EXPECT_TRUE(backend.ScriptDone());
}

TEST_F(PickListTest, AltF3OnAnEmptyOrDamagedListSaysThereIsNone) {
  struct Case {
    const char* name;
    std::string bytes;
    bool reported;   // the damage is reported first
  };
  // An empty file counts as no list and is not reported as damaged; 1769 bytes are one short of a
  // valid list.
  const Case cases[] = {{"empty", "", false}, {"damaged", std::string(1769, 'x'), true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Write("WORTMAL.PCK", c.bytes);
    screens.clear();
    Keys({Note(), Key(platform::KeyEnter)});
    // The damaged list brings two messages, first the damage and then that there is no list, and
    // each has to be closed.
    if (c.reported) Keys({Note(), Key(platform::KeyEnter)});
    EXPECT_EQ(files::ChoosePick(), std::nullopt);
    EXPECT_TRUE(backend.ScriptDone());
    EXPECT_TRUE(Shown("Keine Pick-Liste gefunden!"));
    // Compares both ways, so a report for the empty file would fail as well.
    EXPECT_EQ(Shown("WORTMAL.PCK konnte nicht gelesen werden"), c.reported);
  }
  // A save starts the list again.
  ed.DocName = Dir() + "BRIEF.TXT";
  editor::StoreLine(1, "text");
  Keys({Key(platform::KeyEnter)});   // the recognition text
  EXPECT_TRUE(files::QuickSave());
  EXPECT_EQ(Names(ReadList()), std::vector<std::string>{Dir() + "BRIEF.TXT"});
}

TEST_F(PickListTest, AListThatCannotBeWrittenIsReportedAfterTheSave) {
  // The directory can be neither read nor replaced as a file, so writing the list must fail.
  Write("WORTMAL.PCK/inhalt", "x");   // a directory where the list should be
  ed.DocName = Dir() + "BRIEF.TXT";
  editor::StoreLine(1, "text");
  Keys({Key(platform::KeyEnter), Note(), Key(platform::KeyEnter)});
  // The save counts as done although the list failed: the text is on disk and the document is
  // marked as saved.
  EXPECT_TRUE(files::QuickSave());
  EXPECT_TRUE(Shown("WORTMAL.PCK konnte nicht gespeichert werden"));
  EXPECT_EQ(Read("BRIEF.TXT"), "text\r\n");
  EXPECT_TRUE(editor::Doc().TextSaved);
}

TEST_F(PickListTest, ChoosePickWithoutAList) {
  Keys({Note(), Key(platform::KeyEnter)});
  EXPECT_EQ(files::ChoosePick(), std::nullopt);
  EXPECT_TRUE(Shown("Keine Pick-Liste gefunden!"));
}

// WEG.TXT is in the list but not on disk. It is shown like the other entry, and choosing it gives
// no name, the same answer as Esc.
TEST_F(PickListTest, ChoosePickShowsTheEntriesAndAnswersTheChosenName) {
  Write("ERSTER.TXT", "");
  WriteList({Entry(Dir() + "ERSTER.TXT", {}, "der erste"), Entry(Dir() + "WEG.TXT", {}, "geloescht")});
  Keys({Note(), Key(platform::KeyEnter)});
  EXPECT_EQ(files::ChoosePick(), Dir() + "ERSTER.TXT");
  const std::string& screen = screens.at(0);
  EXPECT_NE(screen.find("[ Pick-List ]"), std::string::npos) << screen;
  EXPECT_NE(screen.find("► ERSTER.TXT    : der erste"), std::string::npos) << screen;
  EXPECT_NE(screen.find("   WEG.TXT       : geloescht"), std::string::npos) << screen;
  EXPECT_NE(screen.find("- keine Datei auswählen - [ESC] Taste -"), std::string::npos) << screen;

  Keys({Key(platform::KeyDown), Key(platform::KeyEnter)});
  EXPECT_EQ(files::ChoosePick(), std::nullopt) << "a deleted file is not offered for loading";
  Keys({Key(platform::KeyEsc)});
  EXPECT_EQ(files::ChoosePick(), std::nullopt);
}

TEST_F(PickListTest, TheMenuRemembersWhereItWasMoved) {
  WriteList({Entry(Dir() + "A.TXT")});
  // The digits move the menu as on a number pad, 6 to the right and 2 down. Esc chooses nothing
  // but must not lose the new place.
  Keys({platform::Typed('6'), platform::Typed('2'), Key(platform::KeyEsc)});
  files::ChoosePick();
  EXPECT_EQ(files::PickMenuPosition().col, 21);
  EXPECT_EQ(files::PickMenuPosition().row, 4);
  Keys({Note(), Key(platform::KeyEsc)});
  files::ChoosePick();
  // Three line ends lead to row 4 and 20 blanks to column 21, the place kept from the first call.
  EXPECT_NE(screens.at(0).find("\n\n\n                    ╓"), std::string::npos) << screens.at(0);
}

}  // namespace
}  // namespace files_test
