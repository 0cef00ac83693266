// The printer driver record: both byte layouts, loading from the current and the program's
// directory, saving, and the output a driver opens.
#include "print/printer_driver.hpp"

#include "print_fixture.hpp"

namespace print_test {
namespace {

using print::PrinterDriver;

// Checks the driver record at three levels: the bytes it is encoded to, the files it is loaded
// from and saved to, and the output it opens. The record tests work on strings alone, while the
// file tests use the scratch directory and the global driver that the fixture has set to its
// defaults. Loading remembers which directory the driver came from, and saving follows that.
std::string Byte(int b) { return std::string(1, static_cast<char>(b)); }

// A driver with something in every kind of field.
PrinterDriver SampleDriver() {
  PrinterDriver d = print::MakeDefaultDriver();
  d.Name = "EPSON";
  d.Port = print::PortCodeFile;
  d.PageLength = 70;
  d.PrintStart = 5;
  d.Perforation = 4;
  d.Entry(8).CodeBytes = {27, 'E'};
  d.Entry(8).CodeCount = 2;
  d.Entry(21).Command = ".XY";
  d.Entry(21).Description = "eigener Code";
  // All nine code bytes are used and one is NUL, so the count and not a terminator has to give the
  // length.
  d.Entry(21).CodeBytes = {27, 0, 1, 2, 3, 4, 5, 6, 7};
  d.Entry(21).CodeCount = 9;
  d.Translation[0x84] = '{';
  return d;
}

TEST(DriverRecord, FieldsStandAtTheirOffsets) {
  const std::string bytes = print::EncodeDriver(SampleDriver());
  ASSERT_EQ(bytes.size(), 1004u);
  // A text field is a length byte followed by its characters; the name takes nine bytes, so the
  // port stands at offset 9.
  EXPECT_EQ(bytes.substr(0, 6), Byte(5) + "EPSON");
  EXPECT_EQ(bytes.substr(9, 4), Byte(4) + Byte(70) + Byte(5) + Byte(4));
  // Entries start at 13 and take 35 bytes each: command at 0, description at 4, codes at 25, count
  // at 34. Entry 8 is the eighth, hence 7 * 35.
  const std::size_t entry8 = 13 + 7 * 35;
  EXPECT_EQ(bytes.substr(entry8, 4), Byte(3) + ".BF");
  EXPECT_EQ(bytes.substr(entry8 + 4, 9), Byte(8) + "Fett ein");
  EXPECT_EQ(bytes.substr(entry8 + 25, 2), Byte(27) + "E");
  EXPECT_EQ(bytes[entry8 + 34], 2);
  const std::size_t entry21 = 13 + 20 * 35;
  EXPECT_EQ(bytes.substr(entry21 + 25, 10), Byte(27) + Byte(0) + Byte(1) + Byte(2) + Byte(3) + Byte(4) + Byte(5) +
                                                Byte(6) + Byte(7) + Byte(9));
  // The translation table follows the 21 entries: 13 + 21 * 35 = 748, and 256 more bytes make
  // 1004.
  EXPECT_EQ(bytes[748 + 0x84], '{');
  // The cast is needed where char is signed, since the byte would otherwise compare as -1.
  EXPECT_EQ(static_cast<unsigned char>(bytes[748 + 0xFF]), 0xFF);
  EXPECT_EQ(print::DecodeDriver(bytes), SampleDriver());
}

TEST(DriverRecord, OlderFormIsConvertedWithFreshEntries16To21) {
  PrinterDriver old = SampleDriver();
  old.Entry(2).Description = "alte Beschreibung";
  old.Entry(16).Command = ".ZZ";
  old.Entry(16).CodeBytes = {27, '4'};
  old.Entry(16).CodeCount = 2;
  const std::string bytes = print::EncodeOldDriver(old);
  ASSERT_EQ(bytes.size(), 829u);
  // The table is again the last 256 bytes: 829 - 256 = 573.
  EXPECT_EQ(bytes[573 + 0x84], '{');

  const auto d = print::DecodeDriver(bytes);
  ASSERT_TRUE(d);
  EXPECT_EQ(d->Name, "EPSON");
  EXPECT_EQ(d->Port, print::PortCodeFile);
  EXPECT_EQ(d->PageLength, 70);
  EXPECT_EQ(d->Entry(8).CodeCount, 2);
  // Codes are carried over from the older form, but this description comes back as the default
  // text.
  EXPECT_EQ(d->Entry(2).Description, "Elite ein");
  EXPECT_EQ(d->Translation[0x84], '{');
  for (int k = 16; k <= 21; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(d->Entry(k).Command, print::DefaultCommand(k));
    EXPECT_EQ(d->Entry(k).CodeCount, 0);
  }
}

TEST(DriverRecord, DamagedRecordsAreCutToTheirFieldsOrRefused) {
  std::string bytes = print::EncodeDriver(SampleDriver());
  bytes[0] = static_cast<char>(200);              // a name "longer" than its field
  // Offset 34 within the first entry is its code count.
  bytes[13 + 34] = static_cast<char>(250);        // a code count beyond nine
  const auto d = print::DecodeDriver(bytes);
  ASSERT_TRUE(d);
  EXPECT_EQ(d->Name.size(), 8u);
  EXPECT_EQ(d->Entry(1).CodeCount, 9);
  // One byte short is refused, whereas bytes beyond the record are ignored.
  EXPECT_FALSE(print::DecodeDriver(bytes.substr(0, 1003)));
  EXPECT_FALSE(print::DecodeDriver(""));
  EXPECT_TRUE(print::DecodeDriver(bytes + "more"));
}

class DriverFileTest : public PrintTest {};

TEST_F(DriverFileTest, LoadsFromTheCurrentDirectoryBeforeTheProgramsOne) {
  PrinterDriver here = SampleDriver();
  here.Name = "HIER";
  PrinterDriver there = SampleDriver();
  there.Name = "DORT";
  Write("programdir/LASER.PRN", print::EncodeDriver(there));
  // Only the program's directory has the file so far, and the lower-case name still finds it.
  ASSERT_TRUE(print::LoadDriver("laser"));
  EXPECT_EQ(print::TheDriver().Name, "DORT");
  EXPECT_TRUE(print::Driver().DriverInProgramDir);

  Write("laser.prn", print::EncodeDriver(here));
  ASSERT_TRUE(print::LoadDriver("LASER"));
  EXPECT_EQ(print::TheDriver().Name, "HIER");
  EXPECT_FALSE(print::Driver().DriverInProgramDir);
  // Loading also hands the page geometry to the layout, which the page breaks are computed from.
  EXPECT_EQ(editor::Layout().PageLength, 70);
  EXPECT_EQ(editor::Layout().Perforation, 4);
}

TEST_F(DriverFileTest, MissingFileFailsSilentlyAndShortFileWithTheDiskErrorBox) {
  // No keys are queued here because a missing file must not open a box that waits for one.
  ASSERT_TRUE(print::LoadDriver("LASER") == false);
  EXPECT_EQ(print::TheDriver(), print::MakeDefaultDriver());

  // 500 bytes fit neither record form, so the load fails and the driver stays at its defaults.
  Write("KURZ.PRN", print::EncodeDriver(SampleDriver()).substr(0, 500));
  Keys({Note(), platform::Key(platform::KeyEnter)});
  EXPECT_FALSE(print::LoadDriver("KURZ"));
  EXPECT_TRUE(Shown("ACHTUNG: Fehler beim Zugriff auf Disk/Platte")) << support::ScreenDump();
  EXPECT_EQ(print::TheDriver(), print::MakeDefaultDriver());
}

TEST_F(DriverFileTest, SaveWritesWhereTheDriverCameFrom) {
  Write("programdir/LASER.PRN", print::EncodeDriver(SampleDriver()));
  ASSERT_TRUE(print::LoadDriver("LASER"));
  print::TheDriver().PrintStart = 9;
  ASSERT_TRUE(print::SaveDriver("LASER"));
  EXPECT_FALSE(Exists("LASER.PRN"));
  EXPECT_EQ(print::DecodeDriver(Read("programdir/LASER.PRN"))->PrintStart, 9);

  // With the flag cleared, saving goes to the current directory instead.
  print::Driver().DriverInProgramDir = false;
  ASSERT_TRUE(print::SaveDriver("NEUERNAME"));   // cut to eight characters
  EXPECT_EQ(Read("NEUERNAM.PRN"), print::EncodeDriver(print::TheDriver()));
}

TEST_F(DriverFileTest, FilePortsCreateTheirFileAndRefuseNamesThatAreNoPlainNames) {
  struct Case {
    std::string name;
    std::uint8_t port;
    std::string file;   // empty: nothing may be created
  };
  // A name with a path in it or with a leading dot is refused, so that the driver name cannot lead
  // to another directory or a hidden file.
  const Case cases[] = {
      {"DRUCK1", print::PortTextFile, "DRUCK1.TXT"},
      {"DRUCK1", print::PortCodeFile, "DRUCK1.ASC"},
      {"../X", print::PortCodeFile, ""},
      {".HIDE", print::PortTextFile, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name + " port " + std::to_string(c.port));
    // Old contents are put back for each case: an accepted port must empty its file, a refused one
    // must leave it alone.
    Write("DRUCK1.TXT", "alt");
    Write("DRUCK1.ASC", "alt");
    print::TheDriver().Name = c.name;
    print::TheDriver().Port = c.port;
    print::OpenPrinterOutput();
    EXPECT_EQ(print::Driver().PortIndex, c.port - 1);
    if (c.file.empty()) {
      EXPECT_TRUE(print::Driver().RefusedFileName);
      EXPECT_EQ(print::Driver().PrinterOutput.Kind(), platform::DestinationKind::None);
      EXPECT_EQ(Read("DRUCK1.TXT"), "alt");
    } else {
      EXPECT_EQ(Read(c.file), "");
    }
  }
}

TEST_F(DriverFileTest, EmptyNameAlwaysPrintsToLpt1) {
  print::TheDriver().Name = "";
  print::TheDriver().Port = print::PortTextFile;
  print::OpenPrinterOutput();
  // The port is changed in the driver record itself, not just for this output.
  EXPECT_EQ(print::TheDriver().Port, print::PortLpt1);
  EXPECT_EQ(print::Driver().PrinterOutput.Kind(), platform::DestinationKind::Path);
  EXPECT_EQ(print::DriverName(), "");
  print::TheDriver().Name = "AB  ";
  // Trailing blanks do not count as part of the name.
  EXPECT_EQ(print::DriverName(), "AB");
}

}  // namespace
}  // namespace print_test
