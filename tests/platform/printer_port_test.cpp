// Printer destinations: the port settings, command words without a shell, and the output's
// off-line state for paths and commands.
#include "platform/printer_port.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

namespace fs = std::filesystem;
using platform::DestinationKind;
using platform::PrinterPort;

// Quotes and backslashes group words, but variables, semicolons, wildcards and backquotes stay
// literal text because no shell sees the line. An unclosed quote or a blank line gives no result
// at all, rather than a partial command.
TEST(CommandWords, AreSplitLikeAShellButNeverExpanded) {
  struct Case {
    std::string line;
    std::vector<std::string> words;   // empty: refused
  };
  const Case cases[] = {
      {"lp -o raw", {"lp", "-o", "raw"}},
      {"  lp\t-d  Laser ", {"lp", "-d", "Laser"}},
      {"lp -t 'Mein Brief'", {"lp", "-t", "Mein Brief"}},
      {"lp -t \"a \\\"b\\\" $HOME\"", {"lp", "-t", "a \"b\" $HOME"}},
      {"tee $HOME/x;rm *", {"tee", "$HOME/x;rm", "*"}},
      {"tee a\\ b `id`", {"tee", "a b", "`id`"}},
      {"lp 'offen", {}},
      {"lp \"offen", {}},
      {"   ", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const auto words = platform::SplitCommandWords(c.line);
    if (c.words.empty()) EXPECT_FALSE(words);
    else EXPECT_EQ(words.value_or(std::vector<std::string>{}), c.words);
  }
}

// With neither variable set, port 1 falls back to "lp -o raw" and port 2 to no destination. Both
// are unset first so that the environment of the test run cannot change these defaults.
TEST(PortSettings, NameTheirKindOfDestination) {
  EXPECT_EQ(platform::ParseDestination("").Kind, DestinationKind::None);
  EXPECT_EQ(platform::ParseDestination("pdf:brief.pdf").Kind, DestinationKind::None);
  EXPECT_EQ(platform::ParseDestination("|").Kind, DestinationKind::None);
  EXPECT_EQ(platform::ParseDestination("/dev/usb/lp0").Kind, DestinationKind::Path);
  const auto command = platform::ParseDestination("|lp -o raw");
  EXPECT_EQ(command.Kind, DestinationKind::Command);
  EXPECT_EQ(command.Argv, (std::vector<std::string>{"lp", "-o", "raw"}));

  ::unsetenv(platform::Lpt1Variable);
  ::unsetenv(platform::Lpt2Variable);
  EXPECT_EQ(platform::LptDestination(1).Argv, (std::vector<std::string>{"lp", "-o", "raw"}));
  EXPECT_EQ(platform::LptDestination(2).Kind, DestinationKind::None);
  ::setenv(platform::Lpt2Variable, "druck.out", 1);
  EXPECT_EQ(platform::LptDestination(2).Path, "druck.out");
  ::unsetenv(platform::Lpt2Variable);
}

// Gives each test its own temporary directory, removed again with its contents when the test ends.
class PrinterPortTest : public ::testing::Test {
 protected:
  PrinterPortTest() {
    // Without this, writing to a command that has already ended would raise SIGPIPE and kill the
    // whole test program.
    platform::IgnoreBrokenPipes();
    // mkdtemp replaces the X characters in place, so the pattern has to be a modifiable string.
    std::string pattern = (fs::temp_directory_path() / "wortmal-port-XXXXXX").string();
    dir_ = ::mkdtemp(pattern.data());
  }
  ~PrinterPortTest() override {
    std::error_code ignored;
    // The overload with an error code does not throw on a file system error, which would be fatal
    // in a destructor.
    fs::remove_all(dir_, ignored);
  }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  std::string Read(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  fs::path dir_;
};

TEST_F(PrinterPortTest, PathIsAppendedToAndComesBackWhenItCanBeOpened) {
  PrinterPort port;
  // The parent directory does not exist yet, so the file cannot be opened. Once it is there,
  // asking for the status is enough to bring the port back, without another Open.
  port.Open(platform::ParseDestination(Path("fehlt/lpt")));
  EXPECT_EQ(port.Status(), platform::StatusOffLine);
  fs::create_directory(dir_ / "fehlt");
  EXPECT_EQ(port.Status(), platform::StatusReady);
  port.Write("eins\r\n");
  EXPECT_TRUE(port.EndJob());
  port.Open(platform::ParseDestination(Path("fehlt/lpt")));
  port.Write("zwei\r\n");
  // Closing without EndJob must still deliver what was written, and the second Open must not
  // truncate the first job.
  port.Close();
  EXPECT_EQ(Read("fehlt/lpt"), "eins\r\nzwei\r\n");
}

// tee truncates its file on starting, so finding the second job alone in it shows that a new
// process was started for that job.
TEST_F(PrinterPortTest, CommandGetsEachJobWholeAtItsEnd) {
  PrinterPort port;
  port.Open(platform::ParseDestination("|tee " + Path("job.bin")));
  EXPECT_EQ(port.Status(), platform::StatusReady);
  // The literal is split because "E" is a hex digit and would otherwise be read as part of the
  // escape.
  port.Write(std::string("Brief\x1b" "E\r\n", 8));
  EXPECT_TRUE(port.EndJob());
  EXPECT_EQ(Read("job.bin"), std::string("Brief\x1b" "E\r\n", 8));
  port.Write("zweiter Auftrag\r\n");   // started again for the next job
  EXPECT_TRUE(port.EndJob());
  EXPECT_EQ(Read("job.bin"), "zweiter Auftrag\r\n");
}

TEST_F(PrinterPortTest, CommandThatCannotStartOrFailsIsReported) {
  PrinterPort port;
  port.Open(platform::ParseDestination("|wortmal-gibt-es-nicht -x"));
  EXPECT_EQ(port.Status(), platform::StatusOffLine);
  EXPECT_NE(port.LastErrorText().find("wortmal-gibt-es-nicht"), std::string::npos);

  // The command reads all its input first, so the failure comes from its exit code and not from a
  // broken pipe. Its error output is kept as the error text, without the line break.
  port.Open(platform::ParseDestination("|sh -c 'cat >/dev/null; echo kaputt >&2; exit 3'"));
  EXPECT_EQ(port.Status(), platform::StatusReady);
  port.Write("x\r\n");
  EXPECT_FALSE(port.EndJob());
  EXPECT_EQ(port.LastExitCode(), 3);
  EXPECT_EQ(port.LastErrorText(), "kaputt");
}

TEST_F(PrinterPortTest, CommandThatDiesMidJobTurnsOffLineWithoutEndingTheProgram) {
  PrinterPort port;
  // This command exits with 0 but reads nothing. Ten writes of 16384 bytes make 163840, and losing
  // them must fail the job despite the successful exit.
  port.Open(platform::ParseDestination("|true"));
  ASSERT_EQ(port.Status(), platform::StatusReady);
  // More than a pipe holds: the writes fail once the command has ended without reading.
  for (int k = 0; k < 10; ++k) port.Write(std::string(16384, 'x'));
  EXPECT_EQ(port.Status(), platform::StatusOffLine);
  EXPECT_FALSE(port.EndJob());
}

// A command that never ends after its input was closed is stopped, and the job counts as failed.
TEST_F(PrinterPortTest, CommandThatHangsIsStoppedAndReported) {
  PrinterPort port;
  // Shortens the wait for the command to end, so the test does not sit through the normal one.
  port.SetCommandWait(std::chrono::milliseconds(200));
  // exec replaces the shell with sleep, so stopping the started process stops sleep itself and
  // leaves no child behind. sleep does not read its input and so never notices that it was closed.
  port.Open(platform::ParseDestination("|sh -c 'exec sleep 1000'"));
  port.Write("x\r\n");
  EXPECT_FALSE(port.EndJob());
  EXPECT_NE(port.LastErrorText().find("endet nicht"), std::string::npos) << port.LastErrorText();
}

}  // namespace
