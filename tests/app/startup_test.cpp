/*
 * Checks how the command-line arguments decide what starts: one document, printing only, or
 * neither.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/startup.hpp"

namespace app {
namespace {

struct CommandLineCase {
  std::vector<std::string> args;
  bool oneDocument;
  bool printOnly;
};

TEST(StartupTest, CommandLineDecidesWhatStarts) {
  const CommandLineCase cases[] = {
      {{}, false, false},
      {{"BRIEF.TXT"}, true, false},
      {{"/p", "*.TXT"}, false, true},
      {{"/P", "A.TXT", "B.TXT"}, false, true},
      {{"A.TXT", "B.TXT"}, false, false},      // two arguments: nothing is loaded
      {{"BRIEF.TXT", "/nostat"}, false, false},
      {{"/NOSTAT"}, false, false},
  };
  for (const CommandLineCase& c : cases) {
    std::string shown;
    // The joined arguments name the case when a check fails.
    for (const std::string& a : c.args) shown += a + " ";
    SCOPED_TRACE(shown);
    const CommandLine line = ParseCommandLine(c.args);
    EXPECT_EQ(line.OneDocument(), c.oneDocument);
    EXPECT_EQ(line.printOnly, c.printOnly);
  }
}

// A switch between the file names is left out of the list, and the files keep their order, so
// A.TXT is followed directly by B.TXT.
TEST(StartupTest, PrintOnlyKeepsEveryFileAfterTheSwitch) {
  const CommandLine line = ParseCommandLine({"/P", "A.TXT", "/NOSTAT", "B.TXT"});
  EXPECT_EQ(line.documents, (std::vector<std::string>{"A.TXT", "B.TXT"}));
}

}  // namespace
}  // namespace app
