/*
 * Checks the letterhead builder, the placeholder filler and the sender line editor against exact
 * document lines. Each test puts its input into global state, that is the current address, the
 * document, the settings or the queued keys, then calls one routine and compares what it left
 * there. Address and document have to be set, and keys queued, before the call that uses them. The
 * expected texts spell out leading blanks because the column is part of the result.
 */
#include "letters/letter_tools.hpp"

#include "letters_fixture.hpp"

namespace letters_test {
namespace {

using letters::AddressField;
using platform::Key;
using platform::Typed;

class LetterToolsTest : public LettersTest {
 protected:
  // Clears the record first, so fields not named in the call are empty and nothing is left over
  // from an earlier loop pass. MatchCode gets its value before the list is applied, so an entry
  // for it in the list would win.
  static void Address(std::initializer_list<std::pair<AddressField, std::string>> fields) {
    letters::AddressRecord& a = letters::Cards().CurrentAddress;
    letters::ClearAddress(a);
    a.Set(AddressField::MatchCode, "MEIER");
    for (const auto& [field, value] : fields) a.Set(field, value);
  }
  // n counts from 1. A line past the end reads as empty, so a check for "" passes for a blank line
  // and for a shorter document alike. n = 0 would pass the size check and index before the start.
  static std::string Line(int n) { return Document().size() >= static_cast<std::size_t>(n) ? Document()[n - 1] : ""; }
  static std::string At10(const std::string& text) { return std::string(9, ' ') + text; }
};

// Line numbers of the letterhead for a header of h lines: sender h + 3, address from h + 5, date
// h + 13 in column 60, subject h + 14.
TEST_F(LetterToolsTest, LetterheadLinesFollowTheHeaderLength) {
  for (int h : {0, 4}) {
    SCOPED_TRACE(h);
    std::vector<std::string> header;
    for (int i = 1; i <= h; ++i) header.push_back("Kopf " + std::to_string(i));
    // The hook stays in the global hooks after this pass, so it holds its own copy of header,
    // which is local to the loop body.
    letters::Hooks().HeaderText = [header] { return header; };
    letters::LetterNames().UserLine = "A. Absender, Weg 1, 12345 Ort";
    // The blanks after Hans must not reach the letter: line h + 7 expects a single blank before
    // Meier.
    Address({{AddressField::Firma, "Firma GmbH"}, {AddressField::Zusatz, "Einkauf"},
             {AddressField::Vorname, "Hans   "}, {AddressField::Name, "Meier"},
             {AddressField::Strasse, "Hauptstr. 1"}, {AddressField::Ort, "12345 Ort"}});
    SetDocument({});
    letters::BuildLetterhead();
    for (int i = 1; i <= h; ++i) EXPECT_EQ(Line(i), "Kopf " + std::to_string(i));
    EXPECT_EQ(Line(h + 3), At10(".BS.BUA. Absender, Weg 1, 12345 Ort.EU.ES"));
    EXPECT_EQ(Line(h + 5), At10("Firma GmbH"));
    EXPECT_EQ(Line(h + 6), At10("Einkauf"));
    EXPECT_EQ(Line(h + 7), At10("Hans Meier"));
    EXPECT_EQ(Line(h + 8), At10("Hauptstr. 1"));
    EXPECT_EQ(Line(h + 9), "");
    EXPECT_EQ(Line(h + 10), At10("12345 Ort"));
    EXPECT_EQ(Line(h + 13), std::string(59, ' ') + "16.12.26");
    EXPECT_EQ(Line(h + 14), At10("Betreff"));
    EXPECT_FALSE(editor::Doc().TextSaved);
  }
}

TEST_F(LetterToolsTest, LetterheadOfAnEmptyAddressKeepsOtherTextAndASubjectThatIsThere) {
  ClearAddress(letters::Cards().CurrentAddress);
  SetDocument({"alt 1", "", "", "", "alt 5", "alt 6", "", "", "", "", "", "alt 12", "", "Mein Betreff", "Text"});
  letters::BuildLetterhead();
  const std::vector<std::string> doc = Document();
  ASSERT_GE(doc.size(), 15u);
  EXPECT_EQ(doc[0], "alt 1");                    // no header: line 1 keeps its text
  EXPECT_EQ(doc[2], "");                         // no sender line
  for (int n = 5; n <= 11; ++n) EXPECT_EQ(doc[n - 1], "") << n;   // address lines emptied
  EXPECT_EQ(doc[11], "alt 12");
  EXPECT_EQ(doc[12], std::string(59, ' ') + "16.12.26");
  EXPECT_EQ(doc[13], "Mein Betreff");
  EXPECT_EQ(doc[14], "Text");
}

TEST_F(LetterToolsTest, ANameLineNeedsAFirstName) {
  Address({{AddressField::Name, "Meier"}, {AddressField::Strasse, "Weg 2"}, {AddressField::Ort, "Ort"}});
  SetDocument({});
  letters::BuildLetterhead();
  EXPECT_EQ(Line(5), At10("Weg 2"));
  EXPECT_EQ(Line(6), "");
  EXPECT_EQ(Line(7), At10("Ort"));
}

TEST_F(LetterToolsTest, PlaceholdersAreReplacedByTheirFields) {
  Address({{AddressField::Name, "Meier"}, {AddressField::Vorname, "Hans"}, {AddressField::Zusatz, "Z"},
           {AddressField::Zusatz1, "Eins"}, {AddressField::Ort, "Bonn  "}});
  SetDocument({"Lieber .VORNAME .NAME,|", ".ZUSATZ1 und .ZUSATZ und .ZUSATZ2.", "in .ORT, .name bleibt"});
  letters::FillPlaceholders(false);
  // .ZUSATZ1 has to give Eins and not Z1, so the longer name must win over .ZUSATZ. The unset
  // Zusatz2 becomes empty text, the blanks after Bonn are dropped, and lower-case .name is no
  // placeholder.
  EXPECT_EQ(Document(), (std::vector<std::string>{"Lieber Hans Meier,|", "Eins und Z und .", "in Bonn, .name bleibt"}));
}

TEST_F(LetterToolsTest, AnExclamationMarkFormatsTheParagraphAndTheScanStartsAgain) {
  Address({{AddressField::Name, "Meier"}, {AddressField::Ort, "Bonn"}});
  SetDocument({"         Sehr geehrter Herr .NAME!", "         aus .ORT, wie besprochen.|"});
  letters::FillPlaceholders(false);
  // The mark is used up and the second line joins the first without its nine leading blanks. That
  // brings .ORT into a line already being worked on, so the scan has to cover the joined line too.
  EXPECT_EQ(Document(), (std::vector<std::string>{"         Sehr geehrter Herr Meier aus Bonn, wie besprochen.|"}));
}

// A value that holds a placeholder is taken as text: no endless replacing, also not after the
// paragraph was formatted and the scan began again.
TEST_F(LetterToolsTest, APlaceholderInsideAValueStaysText) {
  Address({{AddressField::Name, ".NAME!"}, {AddressField::Vorname, "Dr.VORNAME"}});
  SetDocument({"         Herr .VORNAME .NAME!", "         Text.|"});
  letters::FillPlaceholders(false);
  // Only the mark in the template formats the paragraph; the one that came with the value is kept
  // as text.
  EXPECT_EQ(Document(), (std::vector<std::string>{"         Herr Dr.VORNAME .NAME! Text.|"}));
}

TEST_F(LetterToolsTest, AValueIsCutAtColumn140) {
  Address({{AddressField::Name, std::string(45, 'n')}});
  // 100 + 45 characters would end at column 145, so 40 of the n fit. The yy behind the placeholder
  // is pushed out as well.
  SetDocument({std::string(100, 'x') + ".NAME" + "yy"});
  letters::FillPlaceholders(false);
  EXPECT_EQ(Document()[0], std::string(100, 'x') + std::string(40, 'n'));
}

TEST_F(LetterToolsTest, TheQuestionAnsweredNoOrEscChangesNothing) {
  Address({{AddressField::Name, "Meier"}});
  for (platform::ScriptEntry answer : {Typed('N'), Key(platform::KeyEsc)}) {
    SetDocument({".NAME"});
    Keys({Note(), answer});
    letters::FillPlaceholders(true);
    EXPECT_EQ(Document()[0], ".NAME");
  }
  EXPECT_TRUE(Shown("Platzhalter durch die Adressen-Angaben ersetzen?"));
  EXPECT_TRUE(Shown("Diese Funktion \"löscht\" vorhandene Platzhalter! Text vorher sichern!"));
  // The document still holds .NAME from the last refused pass, so the same text now shows that J
  // does replace it.
  Keys({Typed('J')});
  letters::FillPlaceholders(true);
  EXPECT_EQ(Document()[0], "Meier");
}

TEST_F(LetterToolsTest, EscInTheSenderLineRestoresIt) {
  letters::LetterNames().UserLine = "Alt";
  // Ctrl-Y empties the field before typing; the second half relies on this, as it expects exactly
  // Neu with nothing of Alt left.
  Keys({Key(platform::KeyCtrlY)});
  Keys(platform::TypedText("Neu"));
  // Esc brings up a message, and the Enter after it is for that message, not for the input line.
  Keys({Key(platform::KeyEsc), Note(), Key(platform::KeyEnter)});
  letters::EditSenderLine();
  EXPECT_EQ(letters::LetterNames().UserLine, "Alt");
  EXPECT_TRUE(Shown("ESC gedrückt. Alter Inhalt restauriert!"));

  Keys({Key(platform::KeyCtrlY)});
  Keys(platform::TypedText("Neu"));
  Keys({Key(platform::KeyEnter)});
  letters::EditSenderLine();
  EXPECT_EQ(letters::LetterNames().UserLine, "Neu");
}

}  // namespace
}  // namespace letters_test
