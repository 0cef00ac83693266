/*
 * Drives the card list and the card form with scripted keys and checks what appears on the screen
 * and what ends up in the card file. The keys are queued before CardList starts; it then consumes
 * them until an Esc ends it. Calls queued between the keys look at the screen while the list is
 * still running, either storing a snapshot or checking directly. What the list leaves in Cards(),
 * such as the chosen address and the top key, stays after closing, so a later run in the same test
 * starts from it.
 */
#include "letters/card_list.hpp"

#include "letters/card_commands.hpp"
#include "letters/card_edit.hpp"
#include "letters/kartei/card_check.hpp"
#include "letters_fixture.hpp"

namespace letters_test {
namespace {

using letters::AddressField;
using platform::Key;
using platform::KeyCode;
using platform::Typed;

// What the list showed at one moment.
struct Snapshot {
  std::vector<std::string> rows;   // slots 1 … 16, the row text without trailing blanks
  // Counts from 1 while rows counts from 0, so the highlighted text is rows[cursor - 1]. 0 means
  // that no slot had the cursor colour.
  int cursor = 0;                  // the highlighted slot
  std::string beginBanner, endBanner;
  std::string title;
};

// Columns 9 to 70 are the 62 columns of a list line; the triangles of the cursor row stand just
// outside, in 8 and 71.
constexpr int FirstSlotScreenRow = 6, TextCol = 9, TextEnd = 70;

Snapshot Take() {
  Snapshot s;
  // The cursor row is known only by its colour, black on light grey, tested at the first text
  // column.
  const platform::Attr cursor = platform::MakeAttr(0, 7);
  for (int n = 1; n <= letters::ListSlots; ++n) {
    // Slot 1 is screen row 6 and slot 16 is row 21, between the banner rows 5 and 22.
    const int row = FirstSlotScreenRow + n - 1;
    s.rows.push_back(support::TrimRight(support::RowText(row, TextCol, TextEnd)));
    if (support::AttrAt(TextCol, row) == cursor) s.cursor = n;
  }
  // A banner that is not shown trims to an empty string, which is how the tests see it disappear.
  s.beginBanner = support::TrimRight(support::RowText(5, 8, 71));
  s.endBanner = support::TrimRight(support::RowText(22, 8, 71));
  // Not trimmed, so the comparison includes the blanks that centre the title.
  s.title = support::RowText(4, 7, 71);
  return s;
}

// Both ends are included: Codes(1, 3) gives K0001, K0002 and K0003.
std::vector<std::string> Codes(int first, int last) {
  std::vector<std::string> codes;
  for (int n = first; n <= last; ++n) codes.push_back(cardtest::NumberKey(n));
  return codes;
}

// Row texts of the cards first … last, then empty rows up to 16.
std::vector<std::string> Rows(int first, int last) {
  std::vector<std::string> rows;
  for (int n = first; n <= last; ++n) rows.push_back("  " + cardtest::NumberKey(n));
  // Rows(1, 5) gets 11 empty texts, so it compares with a snapshot, which has a row for each slot.
  rows.resize(letters::ListSlots);
  return rows;
}

const std::string BeginText = "----------------------- Anfang der Liste -----------------------";
const std::string EndText = "------------------------ Ende der Liste ------------------------";

// Run queues a script, runs the list and closes the file again, so a test can look at the
// snapshots, at Cards() and at the files on disk in turn.
class CardListTest : public LettersTest {
 protected:
  // Runs the list over the keys, noting a snapshot after each of them, and leaves with Esc.
  void Run(const std::vector<platform::ScriptEntry>& keys) {
    // A test may call Run several times; the indexes into snaps count from its latest call.
    snaps.clear();
    letters::CardFileOpen();
    // Checked before a key is queued, so a failed open leaves no script waiting.
    ASSERT_TRUE(letters::Engine().EngineOk);
    // snaps[0] is the list before the first key, and snaps[n] the list after the n-th entry.
    Keys({platform::Call([this] { snaps.push_back(Take()); })});
    for (const platform::ScriptEntry& key : keys) {
      Keys({key, platform::Call([this] { snaps.push_back(Take()); })});
    }
    Keys({Key(platform::KeyEsc)});
    letters::CardList();
    letters::CardFileClose();
  }
  // Needs a Run that got as far as showing the list, as back() must not be called on an empty
  // vector.
  const Snapshot& Last() const { return snaps.back(); }
  std::string Chosen() const { return letters::Cards().CurrentAddress.MatchCode(); }

  std::vector<Snapshot> snaps;
};

TEST_F(CardListTest, TheWindowShowsTitleRowsCursorAndMarks) {
  MakeCards({"MEIER", "ABEL", "MOLL"}, {"MOLL"});
  // No keys: only the first picture is taken, then Esc.
  Run({});
  const Snapshot& s = snaps[0];
  EXPECT_EQ(s.title, "            Aufsteigend sortierte Karteikarten-Liste             ");
  EXPECT_EQ(s.rows[0], "  ABEL");
  EXPECT_EQ(s.rows[1], "  MEIER");
  EXPECT_EQ(s.rows[2], "* MOLL");
  EXPECT_EQ(s.rows[3], "");
  EXPECT_EQ(s.cursor, 1);
  EXPECT_EQ(s.beginBanner, BeginText);   // the rows were filled up from before the first card
  const std::string hint = support::RowText(25);
  EXPECT_NE(hint.find("[Up,Down,PgUp,PgDn,Home,End]:Blättern/Anfang/Ende  [+,-]:Auswahl  [ESC]:Abbruch"), std::string::npos);
  EXPECT_EQ(Chosen(), "ABEL");
  // The current address is the whole card, not just the key shown in the row.
  EXPECT_EQ(letters::Cards().CurrentAddress.Get(AddressField::Name), "Name ABEL");
}

TEST_F(CardListTest, CursorRowColoursAndTriangles) {
  MakeCards({"A", "B"});
  letters::CardFileOpen();
  // The checks run inside the script because the rows have to be read while the list is on the
  // screen.
  Keys({Note(), platform::Call([] {
          EXPECT_EQ(support::RowText(6, 8, 8), "►");
          EXPECT_EQ(support::RowText(6, 71, 71), "◄");
          EXPECT_TRUE(support::AllAttr(8, 6, 71, 6, platform::MakeAttr(0, 7)));
          EXPECT_TRUE(support::AllAttr(8, 7, 71, 7, platform::MakeAttr(15, 3)));   // message colours
        }),
        Key(platform::KeyEsc)});
  letters::CardList();
  letters::CardFileClose();
}

TEST_F(CardListTest, ListLineCutsMatchCodeAndOrtTo30Columns) {
  MakeCards({"A"});
  letters::CardFileOpen();
  letters::AddressRecord card;
  card.Set(AddressField::MatchCode, std::string(35, 'M'));
  card.Set(AddressField::Ort, std::string(35, 'O'));
  // Two columns for the mark and 30 for each field make 62; the last 5 of the 35 letters are cut
  // off.
  EXPECT_EQ(letters::ListLine(card), "  " + std::string(30, 'M') + std::string(30, 'O'));
  card.Set(AddressField::MatchCode, "");
  EXPECT_EQ(letters::ListLine(card), std::string(62, ' '));
  letters::CardFileClose();
}

TEST_F(CardListTest, EndsOfTheList) {
  // Five cards leave 11 slots empty, so both ends are on one page and the keys only move the
  // cursor.
  MakeCards(Codes(1, 5));
  Run({Key(platform::KeyEnd)});
  EXPECT_EQ(Last().rows, Rows(1, 5));
  EXPECT_EQ(Last().cursor, 5);
  EXPECT_EQ(Last().endBanner, EndText);
  EXPECT_EQ(Chosen(), "K0005");

  Run({Key(platform::KeyEnd), Key(platform::KeyDown)});   // Down on the last card of a short list
  EXPECT_EQ(Last().cursor, 5);
  EXPECT_EQ(Last().endBanner, EndText);

  Run({Key(platform::KeyHome), Key(platform::KeyUp)});   // Up on row 1 at the first card
  EXPECT_EQ(Last().cursor, 1);
  EXPECT_EQ(Last().beginBanner, BeginText);
  EXPECT_EQ(Last().rows, Rows(1, 5));

  Run({Key(platform::KeyUp), Key(platform::KeyDown)});   // the banner goes with the next key
  EXPECT_EQ(Last().beginBanner, "");
  EXPECT_EQ(Last().cursor, 2);
}

TEST_F(CardListTest, PagesAndStepsOverALongFile) {
  MakeCards(Codes(1, 40));
  // Down goes to K0002 in slot 2, and a page of 16 leads from there to K0018, again in slot 2.
  Run({Key(platform::KeyDown), Key(platform::KeyPgDn)});
  EXPECT_EQ(Last().rows, Rows(17, 32));
  EXPECT_EQ(Last().cursor, 2);   // the highlight moves with the page
  EXPECT_EQ(Chosen(), "K0018");

  // The last full page starts at 40 - 16 + 1 = 25; further presses stay there, with the cursor on
  // the last card.
  Run({Key(platform::KeyPgDn), Key(platform::KeyPgDn), Key(platform::KeyPgDn)});
  EXPECT_EQ(Last().rows, Rows(25, 40));
  EXPECT_EQ(Last().cursor, 16);
  EXPECT_EQ(Last().endBanner, EndText);

  // Only 24 cards lie before K0025, less than two pages of 16, so the second PgUp stops at K0001.
  Run({Key(platform::KeyEnd), Key(platform::KeyPgUp), Key(platform::KeyPgUp)});
  EXPECT_EQ(Last().rows, Rows(1, 16));
  EXPECT_EQ(Last().cursor, 1);
  EXPECT_EQ(Last().beginBanner, BeginText);

  // The run before left K0001 on top. 15 presses reach slot 16, and the 16th scrolls the rows by
  // one card.
  std::vector<platform::ScriptEntry> downs(16, Key(platform::KeyDown));   // row 16, then a step
  Run(downs);
  EXPECT_EQ(Last().rows, Rows(2, 17));
  EXPECT_EQ(Last().cursor, 16);
}

TEST_F(CardListTest, TheTopCardIsCarriedOverToTheNextList) {
  MakeCards(Codes(1, 30));
  Run({Key(platform::KeyDown)});
  Run({Key(platform::KeyPgDn)});   // 14 cards follow the page: the last page shows 15 … 30
  EXPECT_EQ(letters::Cards().ListTopKey, "K0015");
  EXPECT_EQ(Chosen(), "K0030");
  Run({});
  EXPECT_EQ(snaps[0].rows[0], "  K0015");

  letters::Cards().ListTopKey = "K0016";   // 15 cards before the end: row 16 stays empty
  Run({});
  EXPECT_EQ(snaps[0].rows, Rows(16, 30));

  letters::Cards().ListTopKey = "K0026";   // near the end the rows fill from earlier cards
  Run({});
  EXPECT_EQ(snaps[0].rows, Rows(15, 30));
  // With K0015 in slot 1, K0026 stands in slot 26 - 15 + 1 = 12.
  EXPECT_EQ(snaps[0].cursor, 12);
  EXPECT_EQ(Chosen(), "K0026");

  // No card has this key, so the list begins with the first card.
  letters::Cards().ListTopKey = "GONE";
  Run({});
  EXPECT_EQ(snaps[0].rows[0], "  K0001");
}

TEST_F(CardListTest, TypeAheadOnlyAboveTwentyCards) {
  MakeCards({"ABEL", "MEIER", "MOLL", "ZANDER"});
  // A working search would go to MEIER and then MOLL. The unmoved cursor and the missing beep show
  // that the letters are ignored.
  Run({Typed('M'), Typed('O')});
  EXPECT_EQ(Last().rows[0], "  ABEL");
  EXPECT_EQ(Last().cursor, 1);
  EXPECT_EQ(backend.Beeps(), 0);
}

TEST_F(CardListTest, TypeAheadFindsTheFirstKeyThatHoldsTheText) {
  // 20 cards and the 4 names make 24, enough for the search to work.
  std::vector<std::string> codes = Codes(1, 20);
  for (const char* code : {"MEIER", "MEISSNER", "MOLL", "ZANDER"}) codes.push_back(code);
  MakeCards(codes);
  // The cursor counts slots from 1, the vector from 0.
  auto atCursor = [](const Snapshot& s) { return s.rows[static_cast<std::size_t>(s.cursor - 1)]; };
  std::string hint;
  // snaps[3] belongs to the I, before the X. The hint is read by a Call because Take does not keep
  // row 25.
  Run({Typed('M'), Typed('E'), Typed('I'), Typed('X'), platform::Call([&] { hint = support::RowText(25); })});
  EXPECT_EQ(atCursor(snaps[3]), "  MEIER");
  // MEIER is card 21 of 24, and the last full page starts at 24 - 16 + 1 = 9.
  EXPECT_EQ(snaps[3].rows[0], "  K0009");   // near the end the page fills from earlier cards
  EXPECT_EQ(backend.Beeps(), 1);            // X leads nowhere and is dropped
  EXPECT_EQ(atCursor(Last()), "  MEIER");
  EXPECT_NE(hint.find("MEI*"), std::string::npos) << hint;
  // If Backspace took away only the O, the Z would make MZ, which no card holds, and the cursor
  // could not reach ZANDER.
  Run({Typed('M'), Typed('O'), Key(platform::KeyBackspace), Typed('Z')});
  EXPECT_EQ(atCursor(Last()), "  ZANDER");   // Backspace emptied the text: Z alone

  // "!" searches first (and beeps, no MatchCode holds it), then shows the card form.
  const int beeps = backend.Beeps();
  bool formShown = false;
  letters::CardFileOpen();
  // Enter leaves the card form, and Esc then leaves the list.
  Keys({Typed('!'), platform::Call([&] { formShown = support::RowText(5).find("MatchCode.......:") != std::string::npos; }),
        Key(platform::KeyEnter), Key(platform::KeyEsc)});
  letters::CardList();
  letters::CardFileClose();
  EXPECT_TRUE(formShown);
  EXPECT_EQ(backend.Beeps(), beeps + 1);
}

TEST_F(CardListTest, MarkingWithPlusAndMinus) {
  MakeCards({"A", "B", "C"}, {"A"});
  // A is marked already and C is not, so the first plus and the minus must change nothing; only B
  // gets a new mark.
  Run({Typed('+'), Key(platform::KeyDown), Typed('+'), Key(platform::KeyDown), Typed('-')});
  EXPECT_EQ(Last().rows[0], "* A");
  EXPECT_EQ(Last().rows[1], "* B");
  // The mark on B was stored by the run before, and the minus takes it away again.
  Run({Key(platform::KeyDown), Typed('-')});
  EXPECT_EQ(Last().rows[1], "  B");
  EXPECT_TRUE(letters::kartei::CheckCardFile("KUNDEN").empty());
}

TEST_F(CardListTest, CtrlArrowsJumpBetweenMarkedCards) {
  MakeCards(Codes(1, 40), {"K0005", "K0030"});
  Run({Key(platform::KeyCtrlRight)});
  // K0005 was already visible in slot 5, but the jump puts it into the top row.
  EXPECT_EQ(Last().rows[0], "* K0005");
  Run({Key(platform::KeyCtrlRight), Key(platform::KeyCtrlRight)});
  // Only 10 cards follow K0030, too few to fill the page below it, so its row is looked up through
  // the cursor instead of expected on top.
  EXPECT_EQ(Last().rows[Last().cursor - 1], "* K0030");
  Run({Key(platform::KeyCtrlRight), Key(platform::KeyCtrlRight), Key(platform::KeyCtrlRight)});
  EXPECT_EQ(Last().rows[Last().cursor - 1], "* K0030");   // no further mark: stays, beeps
  EXPECT_GE(backend.Beeps(), 1);
  // From K0040 the nearest mark backwards is K0030, not K0005.
  Run({Key(platform::KeyEnd), Key(platform::KeyCtrlLeft)});
  EXPECT_EQ(Last().rows[Last().cursor - 1], "* K0030");
}

TEST_F(CardListTest, AnEmptyCardFileChoosesNoAddress) {
  MakeCards({});
  // Moving and marking have no card to work on here and must still leave the list running.
  Run({Key(platform::KeyDown), Key(platform::KeyEnd), Typed('+')});
  EXPECT_EQ(Last().rows, std::vector<std::string>(16));
  EXPECT_EQ(Chosen(), "");
}

TEST_F(CardListTest, TheCardFormShowsEveryField) {
  MakeCards({"MEIER"}, {"MEIER"});
  letters::CardFileOpen();
  letters::AddressRecord card;
  card.Set(AddressField::MatchCode, "MEIER");
  // The stored card is read first, so that its Name and its mark survive the write below.
  letters::CardFind(card, true);
  card.Set(AddressField::Kundennummer, "K-17");
  card.Set(AddressField::Vorname, "Hans");
  card.Set(AddressField::Ort, "53111 Bonn");
  card.Set(AddressField::Telefax, "0228 99");
  card.Set(AddressField::Bankleitzahl, "370");
  card.Set(AddressField::Zusatz4, "Notiz vier");
  card.SetReal(AddressField::Betrag, 1234.6);
  card.SetReal(AddressField::Summe, -12.4);
  letters::CardWrite(card);
  // Closed and opened again, so that the form shows what was stored in the file.
  letters::CardFileClose();
  letters::CardFileOpen();
  // Takes the column first and then the row, unlike RowText, and a width instead of an end column.
  auto at = [](int col, int row, int width) { return support::TrimRight(support::RowText(row, col, col + width - 1)); };
  Keys({Typed('!'), platform::Call([&] {
          EXPECT_EQ(at(9, 5, 17), "MatchCode.......:");
          EXPECT_EQ(at(9, 14, 23), "Telefon (geschäftlich):");
          EXPECT_EQ(at(9, 22, 9), "Etk.Bem.:");
          EXPECT_EQ(at(38, 22, 7), "Betrag:");
          EXPECT_EQ(at(52, 22, 10), "DM  Summe:");
          EXPECT_EQ(at(70, 22, 2), "DM");
          EXPECT_EQ(at(6, 4, 1), "*");
          EXPECT_EQ(at(27, 5, 45), "MEIER");
          EXPECT_EQ(at(27, 6, 15), "K-17");
          EXPECT_EQ(at(27, 7, 45), "Name MEIER");
          EXPECT_EQ(at(27, 8, 45), "Hans");
          EXPECT_EQ(at(27, 12, 45), "53111 Bonn");
          EXPECT_EQ(at(33, 15, 33), "0228 99");
          // The number is shown in groups of 3, 3 and 2 digits, with underscores for the digits
          // not filled in.
          EXPECT_EQ(at(56, 16, 10), "370 ___ __");
          EXPECT_EQ(at(9, 21, 63), "Notiz vier");
          // Amounts appear rounded to whole numbers: 1234.6 as 1235 and -12.4 as 12, with the
          // minus sign at the left edge of the field.
          EXPECT_EQ(support::RowText(22, 46, 50), " 1235");
          EXPECT_EQ(support::RowText(22, 63, 68), "-   12");
          EXPECT_TRUE(support::AllAttr(27, 7, 71, 12, platform::MakeAttr(0, 7)));
          EXPECT_EQ(support::AttrAt(9, 5), platform::MakeAttr(7, 1));   // labels: light grey on blue
          EXPECT_NE(support::RowText(25).find("Taste"), std::string::npos);
        }),
        Key(platform::KeyEnter), Key(platform::KeyEsc)});
  letters::CardList();
  letters::CardFileClose();
  // A script used up to its end proves that the checks queued in the Call have run.
  EXPECT_TRUE(backend.ScriptDone());
}

// The card commands of the list: a new card (Ins), a change (F4), a deletion (Del); the card
// file stays sound and a refused change leaves it as it was.
class CardEditTest : public CardListTest {
 protected:
  // Enter through the fields from the current one: n presses.
  static std::vector<platform::ScriptEntry> Enters(int n) { return std::vector<platform::ScriptEntry>(n, Key(platform::KeyEnter)); }
  // Only queues the characters; they are consumed when CardList runs.
  void Type(const std::string& text) { Keys(platform::TypedText(text)); }
  // Opens and closes the card file itself, so it is called while the file is closed. A card that
  // is not found comes back with an empty MatchCode.
  letters::AddressRecord Card(const std::string& code) {
    letters::CardFileOpen();
    letters::AddressRecord card;
    card.Set(AddressField::MatchCode, code);
    letters::CardFind(card, true);
    // Kept before CardFileClose, so that the result is that of the search and not of the closing.
    const bool found = letters::Engine().EngineOk;
    letters::CardFileClose();
    if (!found) card.Set(AddressField::MatchCode, "");
    return card;
  }
  // Adds up to 13. With the MatchCode, the Kundennummer and 6 address rows, a form takes 2 + 6 +
  // 13 = 21 presses to its end.
  static constexpr int FieldsAfterAddress = 3 + 1 + 1 + 1 + 4 + 1 + 1 + 1;   // to Summe, Enter there
};

TEST_F(CardEditTest, ANewCardThroughTheForm) {
  MakeCards({"ABEL", "ZANDER"});
  letters::CardFileOpen();
  Keys({Key(platform::KeyIns)});
  Type("NEU");
  Keys(Enters(2));   // MatchCode, Kundennummer
  Type("Neumann");
  Keys(Enters(1));
  Type("Nina");
  // Leaves Vorname and passes two more address rows to reach Strasse.
  Keys(Enters(3));
  Type("Weg 1");
  Keys(Enters(1));
  Type("12345 Ort");
  // 12 presses: one leaves Ort, the other 11 lead to Betrag.
  Keys(Enters(1 + 3 + 1 + 1 + 1 + 4 + 1));   // leaves the address rows, then to Betrag
  Type("12,5");
  // These leave Betrag and Summe. They are presses 20 and 21, and the last one stores the card.
  Keys(Enters(2));
  Keys({Note(), Key(platform::KeyEsc)});
  letters::CardList();
  letters::CardFileClose();
  EXPECT_TRUE(backend.ScriptDone());
  EXPECT_EQ(Chosen(), "NEU");
  const letters::AddressRecord card = Card("NEU");
  EXPECT_EQ(card.Get(AddressField::Name), "Neumann");
  EXPECT_EQ(card.Get(AddressField::Vorname), "Nina");
  EXPECT_EQ(card.Get(AddressField::Strasse), "Weg 1");
  EXPECT_EQ(card.Get(AddressField::Ort), "12345 Ort");
  // Typed with a decimal comma and stored with its fraction, though the form shows whole numbers.
  EXPECT_DOUBLE_EQ(card.GetReal(AddressField::Betrag), 12.5);
  EXPECT_EQ(card.Get(AddressField::Markierung), " ");
  EXPECT_TRUE(letters::kartei::CheckCardFile("KUNDEN").empty());
}

TEST_F(CardEditTest, ADuplicateMatchCodeIsRefusedAndEscDropsTheCard) {
  MakeCards({"ABEL", "ZANDER"});
  const auto before = cardtest::ReadBytes(Path("KUNDEN.DAT").string());
  letters::CardFileOpen();
  Keys({Key(platform::KeyIns)});
  Type("ABEL");
  // The duplicate is reported only at the end of the form, after the press on Summe.
  Keys(Enters(2 + 6 + FieldsAfterAddress));
  Keys({Note(), Key(platform::KeyEnter)});            // the message
  Keys({Key(platform::KeyEsc), Typed('N')});          // leave the form, drop the card
  Keys({Key(platform::KeyEsc)});
  letters::CardList();
  letters::CardFileClose();
  EXPECT_TRUE(backend.ScriptDone());
  EXPECT_TRUE(Shown("Dieser MatchCode ist schon vergeben!"));
  // Byte for byte the same: the refused card took no record and changed no header.
  EXPECT_EQ(cardtest::ReadBytes(Path("KUNDEN.DAT").string()), before);
  EXPECT_TRUE(letters::kartei::CheckCardFile("KUNDEN").empty());
}

TEST_F(CardEditTest, AChangedMatchCodeTakesItsMarkAlong) {
  MakeCards({"ABEL", "MEIER", "ZANDER"}, {"MEIER"});
  letters::CardFileOpen();
  // Down goes to MEIER. Ctrl-Y empties the MatchCode, so that MUELLER replaces the old text.
  Keys({Key(platform::KeyDown), Key(platform::KeyF4), Key(platform::KeyCtrlY)});
  Type("MUELLER");
  Keys({Key(platform::KeyEnter), Key(platform::KeyEnter)});
  Type("Neuer Name");
  Keys({Key(platform::KeyEsc), Typed('J')});   // Esc after a change: store it
  Keys({Key(platform::KeyEsc)});
  letters::CardList();
  letters::CardFileClose();
  EXPECT_TRUE(backend.ScriptDone());
  EXPECT_EQ(Chosen(), "MUELLER");
  EXPECT_EQ(Card("MEIER").MatchCode(), "");
  EXPECT_EQ(Card("MUELLER").Get(AddressField::Name), "Neuer Name");
  EXPECT_EQ(Card("MUELLER").Get(AddressField::Markierung), "*");
  // Still 1: the mark moved from the old key to the new one and was neither lost nor doubled.
  EXPECT_EQ(letters::Cards().MarkedCount, 1);
  EXPECT_TRUE(letters::kartei::CheckCardFile("KUNDEN").empty());
}

TEST_F(CardEditTest, DeletingACard) {
  MakeCards({"ABEL", "MEIER", "ZANDER"}, {"MEIER"});
  // N at the question keeps the card and its mark.
  Run({Key(platform::KeyDown), Key(platform::KeyDel), Typed('N')});
  EXPECT_EQ(Last().rows[1], "* MEIER");
  Run({Key(platform::KeyDown), Key(platform::KeyDel), Typed('J')});
  EXPECT_EQ(Last().rows[0], "  ABEL");
  EXPECT_EQ(Last().rows[1], "  ZANDER");
  // The cursor stays in slot 2, where ZANDER has moved up.
  EXPECT_EQ(Last().cursor, 2);
  EXPECT_EQ(Card("MEIER").MatchCode(), "");
  EXPECT_EQ(letters::Cards().MarkedCount, 0);
  EXPECT_TRUE(letters::kartei::CheckCardFile("KUNDEN").empty());
  // The freed record is used again by the next card.
  const auto size = std::filesystem::file_size(Path("KUNDEN.DAT"));
  letters::CardFileOpen();
  letters::AddressRecord card;
  card.Set(AddressField::MatchCode, "NEU");
  EXPECT_EQ(letters::CardAdd(card), letters::CardEditResult::Done);
  letters::CardFileClose();
  EXPECT_EQ(std::filesystem::file_size(Path("KUNDEN.DAT")), size);
  EXPECT_TRUE(letters::kartei::CheckCardFile("KUNDEN").empty());
}

}  // namespace
}  // namespace letters_test
