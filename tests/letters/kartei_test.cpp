/*
 * Calls the card-file tool's entry function inside the test process, with string streams for its
 * output, and checks exit code, messages and the files left behind. The codes seen here are 0 for
 * success, 1 for a run that fails or finds problems, and 2 for wrong usage. A card file consists
 * of .DAT, .ADR and .TAG under one base name; an import creates all three, and the other commands
 * then read or change them. Further tests damage single bytes, hold a lock on the data file or
 * limit the file size to see that a failed command leaves the cards as they were.
 */
#include "letters/kartei/kartei.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "card_test_support.hpp"
#include "letters/card_file.hpp"

namespace {

class KarteiTest : public cardtest::EngineTest {
 protected:
  struct Result {
    int code;
    std::string out, err;
  };
  Result Run(std::vector<std::string> args) {
    std::ostringstream out, err;
    const int code = letters::kartei::RunKartei(args, out, err);
    return {code, out.str(), err.str()};
  }
  // Each call replaces the same in.csv. The temporary stream closes at the end of its statement,
  // so the text is on disk before the tool opens it.
  std::string WriteCsv(const std::string& text) {
    const std::string path = dir.Path("in.csv");
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  Result Import(const std::string& csv) { return Run({"import", base, WriteCsv(csv)}); }
  bool AnyFile() const {
    for (const char* ext : {".DAT", ".ADR", ".TAG"})
      if (std::filesystem::exists(base + ext)) return true;
    return false;
  }

  // The last part of this path is the name that the expected messages show, as in KUNDEN.DAT.
  std::string base = dir.Path("KUNDEN");
};

TEST_F(KarteiTest, BadImportsNameTheLineAndWriteNothing) {
  struct Case {
    const char* name;
    std::string csv;
    std::vector<std::string> messages;
  };
  const std::vector<Case> cases = {
      {"unknown column", "MatchCode,Nome\nA,x\n", {"Zeile 1: unbekannte Spalte „Nome“"}},
      {"column twice", "MatchCode,Name,Name\nA,x,y\n", {"Zeile 1: Spalte „Name“ doppelt"}},
      {"value too long", "MatchCode,Bankleitzahl\nA,12345678901\n", {"Zeile 2: Feld Bankleitzahl ist 11 Zeichen lang (höchstens 10)"}},
      {"MatchCode too long", "MatchCode\n" + std::string(46, 'M') + "\n", {"Zeile 2: Feld MatchCode ist 46 Zeichen lang"}},
      {"character missing from the code page", "MatchCode,Name\nA,5 €\n", {"Zeile 2: Feld Name: das Zeichen „€“ gibt es in Codepage 437 nicht"}},
      {"empty MatchCode", "MatchCode,Name\nA,x\n,y\n", {"Zeile 3: MatchCode fehlt"}},
      {"no MatchCode column", "Name\nx\n", {"Zeile 2: MatchCode fehlt"}},
      {"duplicate MatchCode after a quoted line break",
       "MatchCode,Zusatz1\nA,\"x\ny\"\nA,z\n",
       {"Zeile 2: Feld Zusatz1: das Zeichen „U+000A“", "Zeile 4: MatchCode „A“ steht schon in Zeile 2"}},
      {"amount that is no number", "MatchCode,Betrag\nA,zwölf\n", {"Zeile 2: Feld Betrag: „zwölf“ ist kein Betrag"}},
      {"amount too large", "MatchCode,Summe\nA,1e300\n", {"Zeile 2: Feld Summe: „1e300“ ist zu groß"}},
      {"mark that is no mark", "MatchCode,Markierung\nA,x\n", {"Zeile 2: Feld Markierung: „x“ (erlaubt"}},
      {"row of the wrong width", "MatchCode,Name\nA\n", {"Zeile 2: 1 Felder statt 2"}},
      {"quote left open", "MatchCode\nB\n\"A\n", {"Zeile 3: Anführungszeichen wird nicht geschlossen"}},
      {"empty file", "", {"die Datei ist leer"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Result r = Import(c.csv);
    EXPECT_EQ(r.code, 1);
    // Messages are matched as parts of the output, so a row may give just the beginning of one.
    for (const std::string& m : c.messages) EXPECT_NE(r.err.find(m), std::string::npos) << r.err;
    EXPECT_FALSE(AnyFile());
  }
}

TEST_F(KarteiTest, ExistingFilesOfTheBaseStopTheImport) {
  // The lower-case extension is deliberate: a file that differs from KUNDEN.TAG only in case must
  // stop the import too.
  std::ofstream(base + ".tag") << "x";
  const Result r = Import("MatchCode\nA\n");
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("gibt es schon"), std::string::npos) << r.err;
  EXPECT_FALSE(std::filesystem::exists(base + ".DAT"));
  EXPECT_EQ(cardtest::ReadBytes(base + ".tag").size(), 1u);
}

TEST_F(KarteiTest, ImportExportListMarkAndCheckWorkTogether) {
  // The input mixes what must be accepted: a byte order mark, CRLF line ends, columns in another
  // order, doubled quotes, a decimal comma and a space for "not marked". The cards are also out of
  // order, so the sorted export shows that the index is used.
  const std::string csv =
      "\xEF\xBB\xBFMarkierung,MatchCode,Name,Ort,Betrag,Bankleitzahl\r\n"
      "*,MÜLLER,\"Müller, Hans\",\"Köln \"\"Süd\"\"\",\"12,50\",ÄÖÜäöüß123\r\n"
      ",ABEL,Abel,,-0.25,\r\n"
      " ,ZANDER,Zander,Bonn,,\r\n";
  ASSERT_EQ(Import(csv).code, 0);
  EXPECT_EQ(Run({"check", base}).code, 0);

  // The export writes every column in a fixed order, whichever ones the import had. Amounts not
  // given come back as 0, while texts not given stay empty.
  const std::string header =
      "MatchCode,Name,Vorname,Firma,Zusatz,Strasse,Ort,TelefonPrivat,TelefonGeschaeft,Telefax,KontoNr,"
      "Bankleitzahl,Bank,Zusatz1,Zusatz2,Zusatz3,Zusatz4,EtkBem,Betrag,Summe,Markierung,Kundennummer\n";
  Result r = Run({"export", base});
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.out, header +
                       "ABEL,Abel,,,,,,,,,,,,,,,,,-0.25,0,,\n"
                       "MÜLLER,\"Müller, Hans\",,,,,\"Köln \"\"Süd\"\"\",,,,,ÄÖÜäöüß123,,,,,,,12.5,0,*,\n"
                       "ZANDER,Zander,,,,,Bonn,,,,,,,,,,,,0,0,,\n");

  EXPECT_EQ(Run({"list", base}).out, " \tABEL\n*\tMÜLLER\n \tZANDER\n");
  EXPECT_EQ(Run({"mark", base, "ZANDER"}).code, 0);
  EXPECT_EQ(Run({"unmark", base, "MÜLLER"}).code, 0);
  EXPECT_EQ(Run({"mark", base, "ZANDER"}).code, 0);   // already marked: nothing changes
  EXPECT_EQ(Run({"list", base}).out, " \tABEL\n \tMÜLLER\n*\tZANDER\n");
  EXPECT_EQ(Run({"check", base}).code, 0);

  r = Run({"mark", base, "NIEMAND"});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("keine Karte"), std::string::npos);

  // Re-importing the export gives the same cards.
  const std::string exported = Run({"export", base}).out;
  const std::string copy = dir.Path("COPY");
  ASSERT_EQ(Run({"import", copy, WriteCsv(exported)}).code, 0);
  EXPECT_EQ(Run({"export", copy}).out, exported);
}

// Every row damages a small card file with A unmarked as record 1 and B marked as record 2. Data
// records are 807 bytes long and index pages 1085, so 807 + n is byte n of A's record and 1085 + 5
// is the record number of the first key. Sending A's key to record 2 gives two reports, because
// record 1 is then reachable from nowhere.
TEST_F(KarteiTest, CheckReportsEachProblemOnALine) {
  struct Case {
    const char* name;
    std::function<void(const std::string& base)> damage;
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases = {
      {"mark in the data file only", [](const std::string& b) { cardtest::PatchBytes(b + ".DAT", 807 + 790, {'*'}); },
       {"KUNDEN.DAT: Markierung von „A“ passt nicht zu KUNDEN.TAG"}},
      {"key pointing at another card", [](const std::string& b) { cardtest::PatchInt32(b + ".ADR", 1085 + 5, 2); },
       {"KUNDEN.ADR: „A“ verweist auf Satz 2 mit MatchCode „B“", "KUNDEN.DAT: Satz 1 ist weder im Index noch in der Freiliste"}},
      {"page neither in the tree nor free", [](const std::string& b) {
         std::vector<std::uint8_t> bytes = cardtest::ReadBytes(b + ".TAG");
         // The tag file has its header and page 1, so the appended zeros become page 2, which
         // neither the tree nor the free list mentions.
         bytes.resize(bytes.size() + 1085, 0);
         cardtest::WriteBytes(b + ".TAG", bytes);
       },
       {"KUNDEN.TAG: Seite 2 ist weder im Baum noch in der Freiliste"}},
      {"field longer than its maximum", [](const std::string& b) { cardtest::PatchBytes(b + ".DAT", 807 + 440, {14}); },
       {"KUNDEN.DAT: Satz 1 („A“): Feld Bankleitzahl ist 14 Zeichen lang (höchstens 10)"}},
      {"a directory in place of a file", [](const std::string& b) {
         std::filesystem::remove(b + ".TAG");
         std::filesystem::create_directory(b + ".TAG");
       },
       {"KUNDEN.TAG: ist keine gewöhnliche Datei (ein Verzeichnis?)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The import refuses a base whose files exist, so each row starts in an empty directory.
    std::filesystem::remove_all(dir.Path("c"));
    std::filesystem::create_directory(dir.Path("c"));
    const std::string b = dir.Path("c/KUNDEN");
    ASSERT_EQ(Run({"import", b, WriteCsv("MatchCode,Markierung\nA,\nB,*\n")}).code, 0);
    c.damage(b);
    const Result r = Run({"check", b});
    EXPECT_EQ(r.code, 1);
    // The added line break makes sure that the message ends its line with nothing after it.
    for (const std::string& line : c.lines) EXPECT_NE(r.out.find(line + "\n"), std::string::npos) << r.out;
    // The problems go to the normal output, the closing summary to the error output.
    EXPECT_NE(r.err.find("in der Kartei"), std::string::npos);
  }
}

// On Linux a directory can be opened for reading and fails only at the read, so without a test of
// its own it could look like an empty CSV.
TEST_F(KarteiTest, ADirectoryAsCsvIsRefusedAndLeavesNothing) {
  std::filesystem::create_directory(dir.Path("csv"));
  const Result r = Run({"import", base, dir.Path("csv")});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("ist ein Verzeichnis"), std::string::npos) << r.err;
  EXPECT_FALSE(AnyFile());
}

// Typed amounts come back as typed, not with the binary rounding of the stored real.
TEST_F(KarteiTest, ExportedAmountsAreTheTypedAmounts) {
  // Neither 12.34 nor 0.1 has an exact binary form, so the export has to round to what was typed.
  // The decimal comma is accepted, but the value then needs quotes.
  ASSERT_EQ(Import("MatchCode,Betrag,Summe\nA,12.34,\"1234567,89\"\nB,0.1,-7.05\n").code, 0);
  const Result r = Run({"export", base});
  // Betrag is the 19th column, so 18 commas separate it from the MatchCode.
  EXPECT_NE(r.out.find("\nA,,,,,,,,,,,,,,,,,,12.34,1234567.89,,\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\nB,,,,,,,,,,,,,,,,,,0.1,-7.05,,\n"), std::string::npos) << r.out;
}

// A second writer (the program with the card list open, or another tool run) holds the lock:
// the tool says so and changes nothing.
TEST_F(KarteiTest, ALockedCardFileIsNotWritten) {
  ASSERT_EQ(Import("MatchCode\nA\nB\n").code, 0);
  // A flock lock belongs to the open file and not to the process, so this second descriptor shuts
  // out the tool although both run in the same process.
  const int other = ::open((base + ".DAT").c_str(), O_RDWR);
  ASSERT_GE(other, 0);
  // LOCK_NB makes a lock that cannot be had fail at once instead of hanging the test.
  ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
  const std::vector<std::uint8_t> tagBefore = cardtest::ReadBytes(base + ".TAG");
  const Result r = Run({"mark", base, "A"});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("wird gerade von einem anderen Programm benutzt"), std::string::npos) << r.err;
  EXPECT_EQ(cardtest::ReadBytes(base + ".TAG"), tagBefore);
  ::close(other);
  // Closing the descriptor released the lock, so the same command now succeeds. That rules out any
  // other cause for the refusal.
  EXPECT_EQ(Run({"mark", base, "A"}).code, 0);
  EXPECT_EQ(Run({"list", base}).out, "*\tA\n \tB\n");
}

// An import that fails while writing its files (a full disk) leaves none of them, so that the
// next import is not blocked by an empty card file.
TEST_F(KarteiTest, AnImportThatCannotWriteLeavesNoFile) {
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  // Without this the signal would kill the process at the first write over the limit; ignored, it
  // lets the write return an error.
  const auto previous = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  // 100 bytes leave room for the 12 bytes of in.csv but not for one 807-byte record, so the
  // failure falls on the first card file.
  small.rlim_cur = 100;
  setrlimit(RLIMIT_FSIZE, &small);
  const Result failed = Import("MatchCode\nA\n");
  // Lifted before the expectations, because the limit applies to everything the test process
  // writes.
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous);
  EXPECT_EQ(failed.code, 1);
  EXPECT_NE(failed.err.find("KUNDEN.DAT kann nicht angelegt werden"), std::string::npos) << failed.err;
  EXPECT_FALSE(AnyFile());
  EXPECT_EQ(Import("MatchCode\nA\n").code, 0);
}

// Marking and unmarking with a data file that cannot be written (a size limit, as on a full disk):
// the engine stops before either file changes, and every earlier mark stays.
TEST_F(KarteiTest, AFullDiskDuringMarkingKeepsEveryMark) {
  std::string csv = "MatchCode,Markierung\n";
  // Odd numbers are marked, which makes 13 marks, few enough for a single page of the tag index.
  for (int n = 1; n <= 25; ++n) csv += cardtest::NumberKey(n) + (n % 2 ? ",*\n" : ",\n");
  ASSERT_EQ(Import(csv).code, 0);
  const std::string before = Run({"list", base}).out;
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  const auto previous = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  // Card 23 starts at 23 * 807 = 18561, far beyond the limit, while the tag file with its header
  // and one page ends at 2170 and could still be written. The marks survive only if the data file
  // is written first.
  small.rlim_cur = 4096;   // below the last cards of the data file
  setrlimit(RLIMIT_FSIZE, &small);
  for (const char* command : {"mark", "unmark"}) {
    SCOPED_TRACE(command);
    // 24 is unmarked and 23 is marked, so each command has a real change to make; otherwise it
    // would write nothing and not fail.
    const std::string key = cardtest::NumberKey(std::string(command) == "mark" ? 24 : 23);
    EXPECT_EQ(cardtest::FailStatus([&] { Run({command, base, key}); }), letters::StatusWriteFailed);
    letters::RecordFileDrop(letters::Cards().CardData);   // the tool ends here
    letters::RecordFileDrop(letters::Cards().CardIndex.file);
    letters::RecordFileDrop(letters::Cards().TagIndex.file);
    // Starts the next command without pages left in the cache by the one that failed.
    letters::EngineInit();
  }
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous);
  EXPECT_EQ(Run({"list", base}).out, before);
  EXPECT_EQ(Run({"check", base}).code, 0);
}

// The engine's failure report names the file at fault.
TEST_F(KarteiTest, EngineFailuresNameTheFile) {
  ASSERT_EQ(Import("MatchCode\nA\nB\n").code, 0);
  cardtest::PatchBytes(base + ".ADR", 1085, {25});   // item count of the only page
  // Selects the default reaction, which prints the message and ends the child process with code 1,
  // so Run does not return there.
  letters::SetEngineFailHandler({});
  EXPECT_EXIT(Run({"list", base}), ::testing::ExitedWithCode(1), "Kartei-Fehler 1007 in KUNDEN.ADR: Indexdatei beschädigt");
}

// Wrong usage gives 2 before any card file matters, while a proper command on a missing card file
// gives 1. Help that was asked for goes to the normal output with code 0.
TEST_F(KarteiTest, UsageErrorsAndHelp) {
  EXPECT_EQ(Run({}).code, 2);
  EXPECT_EQ(Run({"frobnicate", base}).code, 2);
  EXPECT_EQ(Run({"list"}).code, 2);
  const Result help = Run({"--help"});
  EXPECT_EQ(help.code, 0);
  EXPECT_NE(help.out.find("Aufruf: wortmal-kartei"), std::string::npos);
  const Result missing = Run({"list", dir.Path("FEHLT")});
  EXPECT_EQ(missing.code, 1);
  EXPECT_NE(missing.err.find("konnte nicht geöffnet werden"), std::string::npos);
}

}  // namespace
