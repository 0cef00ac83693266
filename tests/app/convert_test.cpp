// The conversion commands of the command line, file to file; the standard streams are tried with
// the real program in the road tests.
#include "app/convert.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace app {
namespace {

namespace fs = std::filesystem;

// Each test works in a fresh temporary directory that is also the current directory, so the bare
// names in the tests and in the command lines resolve to the same place. The current directory
// belongs to the whole process, so two of these tests must not run at once in one process.
class ConvertTest : public ::testing::Test {
 protected:
  ConvertTest() {
    // Read before the change of directory; the destructor needs it to get back.
    home_ = fs::current_path();
    std::string pattern = (fs::temp_directory_path() / "wortmal-convert-XXXXXX").string();
    // mkdtemp fills in the six X in place, so it needs a writable string and not a literal.
    dir_ = ::mkdtemp(pattern.data());
    fs::current_path(dir_);
  }
  ~ConvertTest() override {
    // The directory is left before it is removed, so the process never stands in a deleted one.
    fs::current_path(home_);
    fs::remove_all(dir_);
  }
  // The temporary stream closes at the end of the statement, so the bytes are in the file before
  // the command reads it.
  static void Write(const std::string& name, const std::string& bytes) { std::ofstream(name, std::ios::binary) << bytes; }
  static std::string Read(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // Runs the command and keeps what it wrote to standard error.
  int Run(const std::vector<std::string>& args) {
    testing::internal::CaptureStderr();
    std::optional<int> code = RunConversion(args);
    errors = testing::internal::GetCapturedStderr();
    // -1 stands for "not a conversion"; it can't be mistaken for the codes 0, 1 and 2 expected
    // below.
    return code.value_or(-1);
  }
  std::string errors;

 private:
  fs::path home_, dir_;
};

TEST_F(ConvertTest, ExportAndImportConvertBetweenTheForms) {
  // The literal is split after \xE1 because the following e would count as a further hex digit of
  // the escape.
  Write("BRIEF.TXT", "         Gr\x81\xE1" "e aus\r\n         K\x94ln.\xFF\r\n\r\n         Ende\xFF\r\n");
  ASSERT_EQ(Run({"--export-utf8", "BRIEF.TXT", "utf8.txt"}), 0) << errors;
  EXPECT_EQ(Read("utf8.txt"), "Grüße aus Köln.\n\nEnde\n");
  ASSERT_EQ(Run({"--import-utf8", "utf8.txt", "ZURUECK.TXT"}), 0) << errors;
  // The break after "aus" doesn't come back: it lay inside a paragraph, and the export had joined
  // both rows with a blank.
  EXPECT_EQ(Read("ZURUECK.TXT"), "         Gr\x81\xE1" "e aus K\x94ln.\xFF\r\n\r\n         Ende\xFF\r\n");
  EXPECT_EQ(errors, "");
}

TEST_F(ConvertTest, FailuresReportOnStandardErrorWithACode) {
  Write("euro.txt", "5 €\nund →\n");
  Write("DOS.TXT", "Absatz\xFF\r\n");
  struct Case {
    std::vector<std::string> args;
    int code;
    const char* message;
  };
  // Code 1 goes with a file that can't be converted or written, code 2 with a wrong command line.
  const Case cases[] = {
      {{"--export-utf8", "FEHLT.TXT"}, 1, "FEHLT.TXT: Datei nicht gefunden"},
      {{"--import-utf8", "euro.txt", "E.TXT"}, 1, "U+20AC 1-mal, zuerst in Zeile 1\n  U+2192 1-mal, zuerst in Zeile 2"},
      {{"--import-utf8", "DOS.TXT", "X.TXT"}, 1, "DOS.TXT: ist schon ein Dokument im DOS-Format"},
      {{"--export-utf8", "euro.txt", "X.TXT"}, 1, "euro.txt: ist schon Linux-Text"},
      {{"--export-utf8", "a", "b", "c"}, 2, "zu viele Namen"},
      {{"--import-utf8", "euro.txt", "--ersatz=€"}, 2, "--ersatz= braucht genau ein Zeichen"},
      {{"--export-utf8", "DOS.TXT", "kein/verzeichnis/x.txt"}, 1, "kein/verzeichnis/x.txt: konnte nicht gespeichert werden"},
      {{"--export-utf8", "DOS.TXT", "dos.txt"}, 1, "dos.txt: es gibt schon DOS.TXT, nur anders geschrieben"},
      {{"--export-utf8", "DOS.TXT", "DOS.TXT"}, 1, "DOS.TXT: Ziel und Quelle sind dieselbe Datei"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[1]);
    EXPECT_EQ(Run(c.args), c.code);
    EXPECT_NE(errors.find(c.message), std::string::npos) << errors;
  }
  // Checked before the successful import below, which does create E.TXT.
  EXPECT_FALSE(fs::exists("E.TXT"));
  EXPECT_FALSE(fs::exists("X.TXT"));
  EXPECT_EQ(Read("DOS.TXT"), "Absatz\xFF\r\n") << "the source is never written over";

  ASSERT_EQ(Run({"--import-utf8", "euro.txt", "E.TXT", "--ersatz=#"}), 0) << errors;
  EXPECT_EQ(Read("E.TXT"), "         5 #\xFF\r\n         und #\xFF\r\n");
  EXPECT_FALSE(RunConversion({"BRIEF.TXT"}).has_value()) << "not a conversion: the program starts";
}

}  // namespace
}  // namespace app
