/*
 * Runs the mail merge from a data file and from marked cards, and compares the letters with
 * expected documents. Nothing is printed: the print hook stores a copy of the document at each
 * print, and its result tells the merge whether to go on. The document serves as the template and
 * is filled in place, so the tests also check that it comes back unfilled. Document, data and keys
 * must be ready before the merge is called, since it runs to its end in one call.
 */
#include "letters/mail_merge.hpp"

#include "letters_fixture.hpp"

namespace letters_test {
namespace {

using platform::Key;
using platform::Typed;

// Every printed letter is the document as the print hook saw it.
class MailMergeTest : public LettersTest {
 protected:
  MailMergeTest() {
    // The letter is stored before the comparison, so a cancelled letter is kept too. With cancelAt
    // = 2 the second call returns false and two letters are stored; 0 never matches, as the size
    // is at least 1 by then.
    letters::Hooks().PrintLetter = [this] {
      printed.push_back(Document());
      return static_cast<int>(printed.size()) != cancelAt;
    };
    editor::Ed().DocName = "BRIEF.TXT";
  }
  void Data(const std::string& bytes) {
    Write("DATEN.TXT", bytes);
    letters::LetterNames().MergeDataFile = "DATEN.TXT";
  }
  using Letter = std::vector<std::string>;
  std::vector<Letter> printed;
  int cancelAt = 0;   // the print of this letter is cancelled with Esc
};

TEST_F(MailMergeTest, DataLinesFillTheFieldsLetterByLetter) {
  struct Case {
    const char* what;
    std::vector<std::string> tmpl;
    std::string data;
    std::vector<Letter> letters;
  };
  // Each && takes the next data line. In the first case the fifth line starts a third letter,
  // whose second field finds no data and shows Fehler!; when that field stands on a later document
  // line, it stays && instead. In the third case a&&b goes into X&&Y and brings a new mark, which
  // takes c and gives XacbY. Without any field one letter is printed, however many data lines
  // there are.
  const Case cases[] = {
      {"two fields, five lines: the third letter lacks a line",
       {"Lieber &&, du wohnst in &&.|"}, "Anna\r\nBonn\r\nBert\r\nKiel\r\nCarl\r\n",
       {{"Lieber Anna, du wohnst in Bonn.|"}, {"Lieber Bert, du wohnst in Kiel.|"}, {"Lieber Carl, du wohnst in Fehler!.|"}}},
      {"the data ends at the end of a line: later fields stay, no further letter",
       {"An &&", "in &&"}, "Anna\r\nBonn\r\nBert\r\n",
       {{"An Anna", "in Bonn"}, {"An Bert", "in &&"}}},
      {"a data line holding the mark takes the next line in the same document line",
       {"X&&Y"}, "a&&b\nc\n", {{"XacbY"}}},
      {"an empty data file prints nothing", {"&&"}, "", {}},
      {"a template without fields prints one letter", {"Rundschreiben"}, "a\nb\n", {{"Rundschreiben"}}},
      {"control bytes become blanks, a long line is cut at column 140",
       {"&&"}, std::string("a\x01\xFF" "b\n") + std::string(300, 'x') + "\n",
       {{"a  b"}, {std::string(140, 'x')}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one fixture object, so letters of the case before would otherwise be counted
    // here.
    printed.clear();
    SetDocument(c.tmpl);
    Data(c.data);
    letters::MergeDataLetters();
    EXPECT_EQ(printed, c.letters);
    std::vector<std::string> tmpl = c.tmpl;
    EXPECT_EQ(Document(), tmpl);
  }
}

TEST_F(MailMergeTest, AFieldWithAnExclamationMarkFormatsTheParagraph) {
  SetDocument({"         Hallo &&!", "         wie geht es?|"});
  Data("Anna\n");
  letters::MergeDataLetters();
  ASSERT_EQ(printed.size(), 1u);
  // The mark is used up by the formatting, and the second line moves up without its nine leading
  // blanks.
  EXPECT_EQ(printed[0], (Letter{"         Hallo Anna wie geht es?|"}));
}

TEST_F(MailMergeTest, TheDocumentComesBackAsItWasWithItsNameAndSavedState) {
  SetDocument({"Text &&", "zwei"});
  editor::Doc().TextSaved = false;
  editor::Ed().CurLine = 2;
  Data("a\nb\n");
  letters::MergeDataLetters();
  EXPECT_EQ(printed.size(), 2u);
  EXPECT_EQ(editor::Ed().DocName, "BRIEF.TXT");
  EXPECT_FALSE(editor::Doc().TextSaved);
  EXPECT_EQ(editor::Ed().CurLine, 2);
  // The work file has the text with && still unfilled and ends each line with CR LF.
  EXPECT_EQ(Read("MAIL.$$$"), "Text &&\r\nzwei\r\n");
}

TEST_F(MailMergeTest, AMissingDataFileIsReportedAndTheTemplateIsInTheWorkFile) {
  SetDocument({"Vorlage"});
  letters::LetterNames().MergeDataFile = "FEHLT.TXT";
  Keys({Note(), Key(platform::KeyEnter)});
  letters::MergeDataLetters();
  EXPECT_TRUE(Shown("Keine Datendatei definiert!"));
  EXPECT_TRUE(printed.empty());
  EXPECT_EQ(editor::Ed().DocName, "BRIEF.TXT");
  EXPECT_EQ(Read("MAIL.$$$"), "Vorlage\r\n");
  // The name stays set even though the file was not found.
  EXPECT_EQ(letters::LetterNames().MergeDataFile, "FEHLT.TXT");
}

TEST_F(MailMergeTest, EscInAPrintEndsTheRun) {
  SetDocument({"&&"});
  Data("1\n2\n3\n4\n");
  cancelAt = 2;
  letters::MergeDataLetters();
  EXPECT_EQ(printed, (std::vector<Letter>{{"1"}, {"2"}}));
}

TEST_F(MailMergeTest, MarkedCardsGetALetterEach) {
  // The codes are given from E down to A, but the letters are expected as A, C, E: they follow the
  // order of the codes, not the order in which the cards were listed.
  MakeCards({"E", "D", "C", "B", "A"}, {"A", "C", "E"});
  SetDocument({"Sehr geehrte(r) .NAME,|"});
  Keys({Note(), Typed('J')});
  letters::MergeCardLetters();
  EXPECT_TRUE(Shown("Wollen Sie 3 Serienbriefe drucken?"));
  EXPECT_EQ(printed, (std::vector<Letter>{{"Sehr geehrte(r) Name A,|"}, {"Sehr geehrte(r) Name C,|"},
                                          {"Sehr geehrte(r) Name E,|"}}));
  EXPECT_EQ(Document(), (Letter{"Sehr geehrte(r) .NAME,|"}));
  EXPECT_EQ(editor::Ed().DocName, "BRIEF.TXT");
  // A descriptor of -1 means the data file is closed again after the run.
  EXPECT_EQ(letters::Cards().CardData.fd, -1);
}

TEST_F(MailMergeTest, CardMergeRefusals) {
  struct Case {
    const char* what;
    std::vector<std::string> marked;
    bool tagFile;
    std::vector<platform::ScriptEntry> answer;
    const char* message;
  };
  const Case cases[] = {
      {"Nein prints nothing", {"A"}, true, {Typed('N')}, "Wollen Sie 1 Serienbriefe drucken?"},
      {"no marked card", {}, true, {Key(platform::KeyEnter)}, "Es sind keine Adressen markiert!"},
      {"a missing file", {"A"}, false, {Key(platform::KeyEnter)}, "Datenbank konnte nicht geöffnet werden!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case builds KUNDEN anew with its own marks. A file that is not there, as in the first
    // pass, is no error for remove_all.
    std::filesystem::remove_all(Path("KUNDEN.DAT"));
    std::filesystem::remove_all(Path("KUNDEN.ADR"));
    std::filesystem::remove_all(Path("KUNDEN.TAG"));
    MakeCards({"A", "B"}, c.marked);
    // Data file and address index are still there, so one missing file is enough for the refusal.
    if (!c.tagFile) std::filesystem::remove(Path("KUNDEN.TAG"));
    SetDocument({".NAME"});
    // Screens of the case before are dropped, so a message found below belongs to this case.
    screens.clear();
    Keys({Note()});
    Keys(c.answer);
    letters::MergeCardLetters();
    EXPECT_TRUE(Shown(c.message));
    EXPECT_TRUE(printed.empty());
    EXPECT_EQ(Document(), (Letter{".NAME"}));
    // No refusal may leave the data file open, whether it comes from the question, the count of
    // marks or the failed opening.
    EXPECT_EQ(letters::Cards().CardData.fd, -1);
  }
}

}  // namespace
}  // namespace letters_test
