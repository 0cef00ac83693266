// The letter roads with the real program in a real terminal (tmux): a card file made with the
// card-file tool is chosen, cards are marked, added, changed and deleted through the list and the
// form, and the tool then finds the card file sound.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "tmux_session.hpp"

namespace e2e {
namespace {

namespace fs = std::filesystem;

// Runs the real program and the card-file tool in a directory of its own. The process id in its
// name keeps test runs at the same time apart.
class LetterRoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Skipping leaves SetUp here, so dir_ stays empty and TearDown finds nothing to remove.
    if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
    dir_ = fs::temp_directory_path() / ("wortmal-letters-road-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs the card-file tool in the directory; its standard output, and the exit code.
  std::string Kartei(const std::string& args, int& code) {
    // The cd lets the arguments name files without a path. Error output is joined to the normal
    // output, so an empty result means that the tool reported nothing on either.
    const std::string command = "cd '" + dir_.string() + "' && '" + KARTEI_PATH + "' " + args + " 2>&1";
    std::string out;
    FILE* pipe = ::popen(command.c_str(), "r");
    char buffer[256];
    while (pipe != nullptr && std::fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
    // The loop has read to the end of the output before the pipe is closed. The exit code has to
    // be taken out of the status that pclose returns; -1 means that the command could not be
    // started.
    code = pipe != nullptr ? WEXITSTATUS(::pclose(pipe)) : -1;
    return out;
  }

  std::unique_ptr<TmuxSession> Start(const std::string& args = "", const std::string& printTo = "") {
    // The assignment stands directly before the program in the shell line, so it holds for that
    // program only. Without printTo the variable is not set here.
    const std::string env = printTo.empty() ? "" : "WORTMAL_LPT1='" + (dir_ / printTo).string() + "' ";
    return std::make_unique<TmuxSession>("cd '" + dir_.string() + "' && " + env + "'" + WORTMAL_PATH + "' " + args);
  }
  std::string Read(const std::string& name) const { return ReadBytes(dir_ / name); }
  void Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
  }
  void ImportCards() {
    // The cards are deliberately not in the order of their MatchCodes, so the sorted list differs
    // from the import. The umlaut is UTF-8 here, while the program's own texts use code page 437.
    Write("kunden.csv",
          "MatchCode,Name,Vorname,Strasse,Ort\n"
          "MEIER,Meier,Hans,Hauptstr. 1,53111 Bonn\n"
          "ABEL,Abel,Anna,Weg 2,10115 Berlin\n"
          "ZANDER,Zander,Zoe,Platz 3,20095 Hamburg\n"
          "MOLL,Moll,Max,Gasse 4,80331 M\xC3\xBCnchen\n");
    int code = 0;
    ASSERT_EQ(Kartei("import KUNDEN kunden.csv", code), "");
    ASSERT_EQ(code, 0);
  }
  // From the menu: the card file KUNDEN chosen and its list opened.
  static void OpenCardList(TmuxSession& s) {
    // Each step waits for its text before the next key is sent, because the program draws in its
    // own time and an early key could reach the wrong window.
    s.Keys({"M-b"});
    ASSERT_TRUE(s.WaitForText("adressenKartei")) << s.Capture();
    s.Keys({"k"});
    ASSERT_TRUE(s.WaitForText("KUNDEN.ADR")) << s.Capture();
    s.Keys({"Enter"});
    s.Keys({"w"});
    ASSERT_TRUE(s.WaitForText("Aufsteigend sortierte Karteikarten-Liste")) << s.Capture();
  }
  static void Quit(TmuxSession& s) {
    s.Keys({"M-x"});
    // The program asks for one more key before it ends, and the session then shows its exit code.
    ASSERT_TRUE(s.WaitForText("Taste")) << s.Capture();
    s.Keys({"Enter"});
    ASSERT_TRUE(s.WaitForText("[exit 0]")) << s.Capture();
  }

  fs::path dir_;
};

TEST_F(LetterRoadTest, ChooseTheCardFileMarkAddChangeAndDeleteCards) {
  ImportCards();
  int code = 0;
  auto s = Start();
  ASSERT_TRUE(s->WaitForText("Bytes RAM frei")) << s->Capture();
  s->Keys({"Enter"});
  ASSERT_TRUE(s->WaitForText("Alt-X:Beenden")) << s->Capture();
  OpenCardList(*s);
  ASSERT_TRUE(s->WaitForText("80331 München")) << s->Capture();

  // The mark does not move the cursor on, so Down has to follow each plus.
  s->Keys({"+", "Down", "+", "Down", "+"});   // ABEL, MEIER, MOLL
  ASSERT_TRUE(s->WaitForText("* MOLL")) << s->Capture();

  s->Keys({"Insert"});
  ASSERT_TRUE(s->WaitForText("Feld wechseln")) << s->Capture();
  s->Literal("NEU");
  s->Keys({"Enter", "Enter"});
  s->Literal("Neumann");
  s->Keys({"Escape"});
  ASSERT_TRUE(s->WaitForText("Karte speichern?")) << s->Capture();
  s->Keys({"j"});
  ASSERT_TRUE(s->WaitForText("NEU  ")) << s->Capture();

  s->Keys({"F4"});                            // the new card: its MatchCode becomes NEUER
  ASSERT_TRUE(s->WaitForText("Feld wechseln")) << s->Capture();
  // The cursor goes behind NEU first, so that typing ER makes NEUER and keeps the old text.
  s->Keys({"End"});
  s->Literal("ER");
  s->Keys({"Escape"});
  ASSERT_TRUE(s->WaitForText("Karte speichern?")) << s->Capture();
  s->Keys({"j"});
  ASSERT_TRUE(s->WaitForText("NEUER")) << s->Capture();

  // The cursor is still on NEUER, and in sorted order ZANDER is the next card.
  s->Keys({"Down", "Delete"});                // ZANDER
  ASSERT_TRUE(s->WaitForText("Karte \"ZANDER\" löschen?")) << s->Capture();
  s->Keys({"j"});
  // The name stands both in the question and in the list, so it is gone only when the box is
  // closed and the card has left the list.
  ASSERT_TRUE(s->WaitFor([](const std::string& pane) { return pane.find("ZANDER") == std::string::npos; }))
      << s->Capture();
  s->Keys({"Escape"});
  ASSERT_TRUE(s->WaitForText("Alt-X:Beenden")) << s->Capture();
  Quit(*s);

  // The tool looks at the card file only after the program has ended, so it sees the final state
  // on disk.
  EXPECT_EQ(Kartei("check KUNDEN", code), "");
  EXPECT_EQ(code, 0);
  // A star shows a marked card. The three marks must have stayed with their cards while others
  // were added, renamed and deleted.
  EXPECT_EQ(Kartei("list KUNDEN", code), "*\tABEL\n*\tMEIER\n*\tMOLL\n \tNEUER\n");
  const std::string exported = Kartei("export KUNDEN", code);
  // Neumann was typed before the MatchCode was changed, so this shows that the change kept the
  // other fields.
  EXPECT_NE(exported.find("\nNEUER,Neumann,"), std::string::npos) << exported;
}

// Three cards marked in the list get three form letters, printed to a file destination; the bytes
// are those of the three filled letters printed one after the other with "/P".
TEST_F(LetterRoadTest, MarkThreeCardsAndPrintTheirFormLettersToAFile) {
  ImportCards();
  const std::string tmpl = "         .VORNAME .NAME\r\n         .STRASSE\r\n\r\n         .ORT\r\n\r\n"
                           "         Lieber .VORNAME, bis bald.\xFF\r\n";
  Write("BRIEF.TXT", tmpl);
  auto s = Start("BRIEF.TXT", "BRIEFE.PRN");
  ASSERT_TRUE(s->WaitForText("Bytes RAM frei")) << s->Capture();
  s->Keys({"Enter"});
  ASSERT_TRUE(s->WaitForText("Text:BRIEF.TXT")) << s->Capture();
  s->Keys({"Escape"});
  ASSERT_TRUE(s->WaitForText("Alt-X:Beenden")) << s->Capture();
  OpenCardList(*s);
  s->Keys({"+", "Down", "+", "Down", "+"});   // ABEL, MEIER, MOLL
  ASSERT_TRUE(s->WaitForText("* MOLL")) << s->Capture();
  s->Keys({"Escape"});
  ASSERT_TRUE(s->WaitForText("Alt-X:Beenden")) << s->Capture();
  s->Keys({"M-d"});
  ASSERT_TRUE(s->WaitForText("WM-Serienbriefe")) << s->Capture();
  s->Keys({"w"});
  ASSERT_TRUE(s->WaitForText("Wollen Sie 3 Serienbriefe drucken?")) << s->Capture();
  s->Keys({"j"});
  // Max is on the last of the three marked cards, so his letter in the print file means that the
  // earlier ones have been written. The file is watched here because the screen does not show its
  // contents.
  ASSERT_TRUE(s->WaitFor([&](const std::string&) { return Read("BRIEFE.PRN").find("Lieber Max") != std::string::npos; }))
      << s->Capture();
  // The keys for quitting must not reach a print dialog that is still open.
  ASSERT_TRUE(s->WaitFor([](const std::string& pane) { return pane.find("Wollen Sie") == std::string::npos; }));
  // While the program runs, the template is kept in this file; it has to be gone after quitting.
  EXPECT_EQ(Read("MAIL.$$$"), tmpl);
  Quit(*s);
  EXPECT_EQ(Read("BRIEF.TXT"), tmpl);   // the template is untouched
  EXPECT_FALSE(fs::exists(dir_ / "MAIL.$$$"));
  EXPECT_FALSE(fs::exists(dir_ / "MAIL.BAK"));

  // The same order as the marked cards, since the print files are compared as a whole. The umlaut
  // is the code page 437 byte here, as the program reads these letters directly.
  const char* const filled[][4] = {{"Anna", "Abel", "Weg 2", "10115 Berlin"},
                                   {"Hans", "Meier", "Hauptstr. 1", "53111 Bonn"},
                                   {"Max", "Moll", "Gasse 4", "80331 M\x81nchen"}};
  std::string names;
  for (const auto& f : filled) {
    const std::string name = std::string("L_") + f[0] + ".TXT";
    Write(name, std::string("         ") + f[0] + " " + f[1] + "\r\n         " + f[2] + "\r\n\r\n         " + f[3] +
                    "\r\n\r\n         Lieber " + f[0] + ", bis bald.\xFF\r\n");
    // The leading blank separates the names from each other and from the switch: "/P L_Anna.TXT
    // L_Hans.TXT L_Max.TXT".
    names += " " + name;
  }
  auto p = Start("/P" + names, "EINZELN.PRN");
  ASSERT_TRUE(p->WaitForText("Bytes RAM frei")) << p->Capture();
  p->Keys({"Enter"});
  ASSERT_TRUE(p->WaitForText("[exit 0]")) << p->Capture();
  // Two empty results would compare equal, so the comparison counts only once there is output.
  EXPECT_FALSE(Read("EINZELN.PRN").empty());
  EXPECT_EQ(Read("BRIEFE.PRN"), Read("EINZELN.PRN"));
}

}  // namespace
}  // namespace e2e
