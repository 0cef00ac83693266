// The ready drivers: the files beside the program are what the tables say, and each driver turns
// a letter's dot commands and umlauts into its printer's bytes.
#include "print/drivers/ready_drivers.hpp"

#include "print_fixture.hpp"

namespace print_test {
namespace {

class ReadyDriverTest : public PrintTest {};

TEST_F(ReadyDriverTest, FilesBesideTheProgramMatchTheTables) {
  for (const print::PrinterDriver& d : print::ReadyDrivers()) {
    SCOPED_TRACE(d.Name);
    std::ifstream in(std::string(WORTMAL_DRIVER_DIR) + "/" + d.Name + ".PRN", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes, print::EncodeDriver(d));
  }
}

TEST_F(ReadyDriverTest, LetterLineBecomesEachPrintersBytes) {
  struct Case {
    std::string driver;
    std::string expected;
  };
  const std::string line = ".BFGr\x81\xE1" "e.EF .BSklein.ES .BU\x8E.EU .BN\xFF";
  const Case cases[] = {
      {"TEXT", ".BFGr\x81\xE1" "e.EF .BSklein.ES .BU\x8E.EU .BN "},
      {"ESCP24", std::string("\x1b" "EGr\x81\xE1" "e\x1b" "F \x0fklein\x12 \x1b-1\x8E\x1b-0 \x1b!\x00\xFF", 30)},
      {"PCL", "\x1b(s3BGr\xCF\xDE" "e\x1b(s0B \x1b(s16.67Hklein\x1b(s10H \x1b&d0D\xD8\x1b&d@ \x1b(s0b0S "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.driver);
    for (const print::PrinterDriver& d : print::ReadyDrivers())
      if (d.Name == c.driver) print::TheDriver() = d;
    print::OpenPrinterOutput();
    const std::size_t before = Printed().size();
    print::PrintLine(line);
    EXPECT_EQ(Printed().substr(before), c.expected + "\r\n");
  }
}

}  // namespace
}  // namespace print_test
