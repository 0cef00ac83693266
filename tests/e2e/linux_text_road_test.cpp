// Linux text with the real program: a UTF-8 file opened, edited and saved in a real terminal,
// and the conversion commands on the standard streams.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>

#include "tmux_session.hpp"

namespace e2e {
namespace {

namespace fs = std::filesystem;

// Runs the real program on Linux text in a scratch directory, once in a tmux terminal and once
// through shell pipes. Write puts the input bytes there, the program works on them, and the
// results are compared byte for byte, so that encoding and line ends count. SetUp has to build
// dir_ first, since Write and Shell both resolve names against it.
class LinuxTextRoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("wortmal-linuxtext-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  void Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
  }
  // Runs a shell command in the scratch directory; its standard output and exit code.
  std::string Shell(const std::string& command, int& code) const {
    // In a pipeline the redirection belongs to the last command, so with "printf ... | program"
    // stderr.txt catches the messages of the program and not those of printf.
    const std::string line = "cd '" + dir_.string() + "' && " + command + " 2>stderr.txt";
    FILE* pipe = ::popen(line.c_str(), "r");
    std::string out;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    const int status = ::pclose(pipe);
    // -1 lies outside the range of exit codes, so a command killed by a signal cannot pass for one
    // that returned a code.
    code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return out;
  }

  fs::path dir_;
};

TEST_F(LinuxTextRoadTest, OpenAUtf8FileWithUmlautsEditSaveAndCompareTheBytes) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  // The double blank and a length beyond 80 columns make sure that a reflow or a squeeze of blanks
  // on load or save would show in the final comparison.
  const std::string untouched =
      "Dieser Absatz bleibt, wie er ist: Grüße aus Köln, mit  zwei Blanks und über die Zeile hinaus.";
  Write("notizen.txt", "Einkauf: Äpfel\n" + untouched + "\n\nohne Zeilenende");
  TmuxSession s("cd '" + dir_.string() + "' && '" + WORTMAL_PATH + "' notizen.txt");
  ASSERT_TRUE(s.WaitForText("Bytes RAM frei")) << s.Capture();
  s.Keys({"Enter"});
  ASSERT_TRUE(s.WaitForText("Einkauf: Äpfel«")) << s.Capture();
  EXPECT_NE(s.Capture().find("UTF-8"), std::string::npos) << "the form on the status line";
  s.Keys({"IC", "Home"});   // insert mode
  ASSERT_TRUE(s.WaitForText("INSERT")) << s.Capture();
  s.Literal("Frisch");
  s.Literal("€");   // refused: code page 437 has no euro sign
  ASSERT_TRUE(s.WaitForText("fehlt im Zeichensatz")) << s.Capture();
  s.Literal("ö ");
  s.Keys({"F2"});
  // rfind with position 0 tests only the start of the pane, where the star stands while there are
  // unsaved changes.
  ASSERT_TRUE(s.WaitFor([](const std::string& pane) { return pane.rfind(" * Zeile", 0) != 0 && pane.find("Frischö Einkauf") != std::string::npos; }))
      << s.Capture();
  s.Keys({"C-q", "w"});   // the counts
  ASSERT_TRUE(s.WaitForText("Druckseiten")) << s.Capture();
  // The file has four lines; the empty one does not count, which leaves 3.
  EXPECT_NE(s.Capture().find("Absätze                           3"), std::string::npos) << s.Capture();
  s.Keys({"Enter"});
  ASSERT_TRUE(s.WaitFor([](const std::string& pane) { return pane.find("Druckseiten") == std::string::npos; }));
  s.Keys({"M-x"});
  ASSERT_TRUE(s.WaitForText("Taste")) << s.Capture();
  s.Keys({"Enter"});
  ASSERT_TRUE(s.WaitForText("[exit 0]")) << s.Capture();
  // The refused euro sign leaves no trace, and the last line still has no line end.
  EXPECT_EQ(ReadBytes(dir_ / "notizen.txt"), "Frischö Einkauf: Äpfel\n" + untouched + "\n\nohne Zeilenende");
}

TEST_F(LinuxTextRoadTest, ConversionCommandsUseTheStandardStreams) {
  // The literal is split because the "e" would otherwise be read as a further hex digit of \xE1.
  // The export drops the nine margin blanks, the \xFF before the line end and the CR.
  Write("BRIEF.TXT", "         Gr\x81\xE1" "e\xFF\r\n");
  int code = -1;
  EXPECT_EQ(Shell(std::string("'") + WORTMAL_PATH + "' --export-utf8 BRIEF.TXT", code), "Grüße\n");
  EXPECT_EQ(code, 0);
  // The reverse of the export above: the same word must come back with margin, \xFF and CRLF.
  EXPECT_EQ(Shell(std::string("printf 'Grüße\\n' | '") + WORTMAL_PATH + "' --import-utf8 -", code),
            "         Gr\x81\xE1" "e\xFF\r\n");
  EXPECT_EQ(code, 0);
  Shell(std::string("'") + WORTMAL_PATH + "' --export-utf8 FEHLT.TXT", code);
  EXPECT_EQ(code, 1);
  // Every Shell call overwrites stderr.txt, so it has to be read before the next one.
  EXPECT_NE(ReadBytes(dir_ / "stderr.txt").find("FEHLT.TXT: Datei nicht gefunden"), std::string::npos);
  const std::string help = Shell(std::string("'") + WORTMAL_PATH + "' --help", code);
  EXPECT_NE(help.find("--export-utf8"), std::string::npos);
  EXPECT_NE(help.find("--import-utf8"), std::string::npos);
}

}  // namespace
}  // namespace e2e
