// The letter roads with the real program in a real terminal (tmux): a card file made with the
// card-file tool is chosen, cards are marked, added, changed and deleted through the list and the
// form, and the tool then finds the card file sound.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "tmux_session.hpp"

namespace e2e {
namespace {

namespace fs = std::filesystem;

class LetterRoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
    dir_ = fs::temp_directory_path() / ("wortmal-letters-road-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs the card-file tool in the directory; its standard output, and the exit code.
  std::string Kartei(const std::string& args, int& code) {
    const std::string command = "cd '" + dir_.string() + "' && '" + KARTEI_PATH + "' " + args + " 2>&1";
    std::string out;
    FILE* pipe = ::popen(command.c_str(), "r");
    char buffer[256];
    while (pipe != nullptr && std::fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
    code = pipe != nullptr ? WEXITSTATUS(::pclose(pipe)) : -1;
    return out;
  }

  std::unique_ptr<TmuxSession> Start() {
    return std::make_unique<TmuxSession>("cd '" + dir_.string() + "' && '" + WORTMAL_PATH + "'");
  }

  fs::path dir_;
};

TEST_F(LetterRoadTest, ChooseTheCardFileMarkAddChangeAndDeleteCards) {
  std::ofstream(dir_ / "kunden.csv") << "MatchCode,Name,Vorname,Strasse,Ort\n"
                                        "MEIER,Meier,Hans,Hauptstr. 1,53111 Bonn\n"
                                        "ABEL,Abel,Anna,Weg 2,10115 Berlin\n"
                                        "ZANDER,Zander,Zoe,Platz 3,20095 Hamburg\n"
                                        "MOLL,Moll,Max,Gasse 4,80331 M\xC3\xBCnchen\n";
  int code = 0;
  ASSERT_EQ(Kartei("import KUNDEN kunden.csv", code), "");
  ASSERT_EQ(code, 0);

  auto s = Start();
  ASSERT_TRUE(s->WaitForText("Bytes RAM frei")) << s->Capture();
  s->Keys({"Enter"});
  ASSERT_TRUE(s->WaitForText("Alt-X:Beenden")) << s->Capture();
  s->Keys({"M-b"});
  ASSERT_TRUE(s->WaitForText("adressenKartei")) << s->Capture();
  s->Keys({"k"});
  ASSERT_TRUE(s->WaitForText("KUNDEN.ADR")) << s->Capture();
  s->Keys({"Enter"});
  s->Keys({"w"});
  ASSERT_TRUE(s->WaitForText("Aufsteigend sortierte Karteikarten-Liste")) << s->Capture();
  ASSERT_TRUE(s->WaitForText("80331 München")) << s->Capture();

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
  s->Keys({"End"});
  s->Literal("ER");
  s->Keys({"Escape"});
  ASSERT_TRUE(s->WaitForText("Karte speichern?")) << s->Capture();
  s->Keys({"j"});
  ASSERT_TRUE(s->WaitForText("NEUER")) << s->Capture();

  s->Keys({"Down", "Delete"});                // ZANDER
  ASSERT_TRUE(s->WaitForText("Karte \"ZANDER\" löschen?")) << s->Capture();
  s->Keys({"j"});
  ASSERT_TRUE(s->WaitFor([](const std::string& pane) { return pane.find("ZANDER") == std::string::npos; }))
      << s->Capture();
  s->Keys({"Escape"});
  ASSERT_TRUE(s->WaitForText("Alt-X:Beenden")) << s->Capture();
  s->Keys({"M-x"});
  ASSERT_TRUE(s->WaitForText("Taste")) << s->Capture();
  s->Keys({"Enter"});
  ASSERT_TRUE(s->WaitForText("[exit 0]")) << s->Capture();

  EXPECT_EQ(Kartei("check KUNDEN", code), "");
  EXPECT_EQ(code, 0);
  EXPECT_EQ(Kartei("list KUNDEN", code), "*\tABEL\n*\tMEIER\n*\tMOLL\n \tNEUER\n");
  const std::string exported = Kartei("export KUNDEN", code);
  EXPECT_NE(exported.find("\nNEUER,Neumann,"), std::string::npos) << exported;
}

}  // namespace
}  // namespace e2e
