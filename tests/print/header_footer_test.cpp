// Header and footer files: how many lines a .KPF file gives, damaged files, and the print menu's
// switches with the paper check.
#include "print/header_footer.hpp"

#include "print/print_settings.hpp"
#include "print_fixture.hpp"

namespace print_test {
namespace {

using platform::Key;

class HeaderFooterTest : public PrintTest {
 protected:
  // The names are shared between tests, so a header file chosen in one must not be left for the
  // next.
  ~HeaderFooterTest() override { print::ResetPrintNames(); }
};

TEST_F(HeaderFooterTest, FileGivesItsFirstNineLinesOfAtMost140Characters) {
  struct Case {
    std::string name;
    std::string bytes;
    int count;
    std::string first;   // slot 1 without its padding blanks
  };
  std::string twelve;
  for (int n = 1; n <= 12; ++n) twelve += "Zeile " + std::to_string(n) + "\r\n";
  // A last line without its end still counts. The rest of an overlong line is dropped and does not
  // become a line of its own. In the binary case the explicit lengths keep the zero byte, and the
  // byte 0x1A ends the file, so the "da" after it gives no second line.
  const Case cases[] = {
      {"empty", "", 0, ""},
      {"three lines, the last without its end", "a\r\nb\r\nc", 3, "a"},
      {"twelve lines", twelve, 9, "Zeile 1"},
      {"an overlong line", std::string(150, 'x') + "\r\nzwei\r\n", 2, std::string(140, 'x')},
      {"binary data", std::string("\x01\x00\xfe\r\n\x1a" "danach", 8), 1, std::string("\x01\x00\xfe", 3)},
      {"line feeds only", "eins\nzwei\n", 2, "eins"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Write("K.KPF", c.bytes);
    print::KpfBuffer buffer;
    // Old contents in every slot show whether loading really overwrites and pads all nine, even
    // for an empty file.
    buffer.fill("alt");
    // The file on disk is K.KPF, so this also needs the search that ignores case.
    std::string name = "k.kpf";
    EXPECT_EQ(print::LoadKpfFile(name, buffer, true), c.count);
    for (const std::string& slot : buffer) EXPECT_EQ(slot.size(), 140u);
    EXPECT_EQ(support::TrimRight(buffer[0]), c.first);
    if (c.count < 9) {
      EXPECT_EQ(buffer[8], std::string(140, ' '));
    }
  }
}

TEST_F(HeaderFooterTest, MissingFileLeavesTheBufferAlone) {
  print::KpfBuffer buffer;
  buffer.fill("alt");
  std::string name = "FEHLT.KPF";
  // The count is 0 as for an empty file, but that one blanks the buffer and this one leaves it as
  // it was.
  EXPECT_EQ(print::LoadKpfFile(name, buffer, true), 0);
  EXPECT_EQ(buffer[0], "alt");
}

TEST_F(HeaderFooterTest, ChosenFileReplacesTheNameWithItsDirectory) {
  Write("kopf/BRIEF1.KPF", "Firma\r\nStrasse\r\n");
  std::filesystem::current_path(Path("kopf"));
  files::SaveStartDir();
  Keys({Key(platform::KeyEnter)});   // the only file of the picker
  print::LoadHeader();
  EXPECT_EQ(print::PrintNames().HeaderFile, Path("kopf").string() + "/BRIEF1.KPF");
  EXPECT_EQ(editor::Layout().HeaderLines, 2);
  EXPECT_EQ(std::filesystem::current_path(), Path("kopf"));   // the start directory

  // Leaving the picker with Esc keeps the stored name but sets the line count to 0, so the header
  // has nothing to print.
  Keys({Key(platform::KeyEsc)});
  print::LoadHeader();
  EXPECT_EQ(print::PrintNames().HeaderFile, Path("kopf").string() + "/BRIEF1.KPF");
  EXPECT_EQ(editor::Layout().HeaderLines, 0);
}

TEST_F(HeaderFooterTest, SwitchesStayOffWithoutLinesOrWithoutRoom) {
  auto& layout = editor::Layout();
  print::SwitchHeader();
  EXPECT_FALSE(layout.HeaderOn);   // nothing loaded

  Write("KOPF.KPF", "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n");
  print::PrintNames().HeaderFile = "KOPF.KPF";
  print::LoadKpfFilesAtStart();
  EXPECT_EQ(layout.HeaderLines, 9);
  print::SwitchHeader();
  EXPECT_TRUE(layout.HeaderOn);
  // The nine header lines are taken from the text: 66 - 9 = 57.
  EXPECT_EQ(editor::LinesPerPage(), 57);
  print::SwitchHeader();
  EXPECT_FALSE(layout.HeaderOn);

  // A page of 15 lines with 6 for the perforation leaves 9, which the header alone would fill,
  // with no line for text.
  UseDriver(15, 6);
  Keys({Note(), Key(platform::KeyEnter)});
  print::SwitchHeader();
  EXPECT_FALSE(layout.HeaderOn);
  EXPECT_TRUE(Shown("Nicht genügend Platz auf dem Papier"));
  // The refused header takes no room, so the page number still fits on the same short page.
  print::SwitchPageNumbers();
  EXPECT_TRUE(layout.PageNumOn);
}

}  // namespace
}  // namespace print_test
