// Dot commands by their meaning and printed lines gathered into sheets.
#include "print/print_pages.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace print {
namespace {

// The usual commands; entries 1 … 15 and 16/17 send codes, entry 20 ".XX" too, entry 21 ".BF"
// repeats entry 8's command without codes.
DotCommands Commands() {
  const char* names[CommandEntries] = {".BN", ".BE", ".EE", ".BG", ".EG", ".BS", ".ES", ".BF", ".EF", ".BD", ".ED",
                                       ".BI", ".EI", ".BU", ".EU", ".BA", ".EA", ".", ".", ".XX", ""};
  DotCommands c;
  for (int k = 0; k < CommandEntries; ++k) {
    c.Command[k] = names[k];
    c.HasCodes[k] = k < 17 || k == 19;
  }
  return c;
}

// A styled line written back as text with the style changes marked: <b> bold, <i> italic, <u>
// underline, <g> double strike, <s> condensed, <e> elite, <d> double width, <> plain.
std::string Marks(const StyledLine& line) {
  std::string out;
  for (const StyledRun& run : line) {
    const PrintStyle& s = run.Style;
    std::string tag;
    if (s.Bold) tag += 'b';
    if (s.Italic) tag += 'i';
    if (s.Underline) tag += 'u';
    if (s.DoubleStrike) tag += 'g';
    if (s.Condensed) tag += 's';
    if (s.Elite) tag += 'e';
    if (s.DoubleWidth) tag += 'd';
    out += "<" + tag + ">" + run.Text;
  }
  return out;
}

TEST(LineStylerTest, CommandsBecomeStyles) {
  struct Case {
    const char* text;
    const char* styled;
  };
  const Case cases[] = {
      {"ab.BFfett.EFcd", "<>ab<b>fett<>cd"},
      {".BIkursiv.EI .BUunter.EU", "<i>kursiv<> <u>unter"},   // nothing follows .EU: no empty run
      {".BG.BSx.ES.BEy.EE.BDz.ED.EG", "<gs>x<ge>y<gd>z"},
      {".BF.BI.BUalles.BNnormal", "<biu>alles<>normal"},
      {".XXfrei", "<>frei"},                        // a free entry with codes is consumed, no style
      {"a.BF", "<>a"},                              // the command at the very end
      {".B.BFx", "<>.B<b>x"},                       // a broken command is text
      {".B\tF x", "<>.B\tF x"},                     // a control character ends the pending text
      {"Gr\x81\xe1" "e .BFz", "<>Gr\x81\xe1" "e <b>z"},   // umlauts untouched
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    LineStyler styler(Commands());
    EXPECT_EQ(Marks(styler.Style(c.text)), c.styled);
  }
}

TEST(LineStylerTest, HighestEntryDecidesAndItsCodesCount) {
  // Entry 21 repeats ".BF" without codes: the highest entry wins, so ".BF" stays text.
  DotCommands c = Commands();
  c.Command[20] = ".BF";
  LineStyler styler(c);
  EXPECT_EQ(Marks(styler.Style(".BFx.EF")), "<>.BFx");
  // With codes for entry 21 the command is taken, but entry 21 means no style.
  c.HasCodes[20] = true;
  LineStyler withCodes(c);
  EXPECT_EQ(Marks(withCodes.Style(".BFx")), "<>x");
}

TEST(LineStylerTest, CommandsAreRecognisedOnTranslatedCharacters) {
  DotCommands c = Commands();
  c.Translation['#'] = '.';   // the printer gets "." for "#"
  c.Translation['\t'] = 'T';  // a tab sent as a letter no longer ends the pending text
  LineStyler styler(c);
  EXPECT_EQ(Marks(styler.Style("#BFx.EF")), "<b>x");
  EXPECT_EQ(Marks(styler.Style("a\t.BFb")), "<>a\t<b>b");
}

TEST(LineStylerTest, StateLastsFromLineToLine) {
  LineStyler styler(Commands());
  EXPECT_EQ(Marks(styler.Style("x.BUeins")), "<>x<u>eins");
  EXPECT_EQ(Marks(styler.Style("zwei.EU drei")), "<u>zwei<> drei");
}

TEST(LineStylerTest, WithoutCodesEveryCommandIsText) {
  DotCommands c = Commands();
  c.HasCodes.fill(false);
  LineStyler styler(c);
  EXPECT_EQ(Marks(styler.Style(".BFfett.EF")), "<>.BFfett.EF");
}

std::vector<std::size_t> SheetSizes(const PageCollector& pc) {
  std::vector<std::size_t> sizes;
  for (const PrintedPage& p : pc.Pages()) sizes.push_back(p.Lines.size());
  return sizes;
}

TEST(PageCollectorTest, SheetsOfPageLengthRowsAndFormFeeds) {
  struct Case {
    const char* name;
    std::vector<std::string> lines;   // "F" stands for a form-feed line
    std::vector<std::size_t> sheets;
  };
  auto many = [](int n) { return std::vector<std::string>(n, "x"); };
  auto join = [](std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  const Case cases[] = {
      {"nothing", {}, {}},
      {"one full sheet", many(10), {10}},
      {"one line over", many(11), {10, 1}},
      {"form feed ends a sheet", join(many(3), join({"F"}, many(2))), {3, 2}},
      {"form feed on a full sheet adds none", join(many(10), join({"F"}, many(1))), {10, 1}},
      {"form feeds on nothing add none", {"F", "F", "x"}, {1}},
      {"form feed as the last line", join(many(2), {"F"}), {2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PageCollector pc(10, 0, Commands());
    for (const std::string& l : c.lines) pc.Line(l == "F" ? std::string("\fRest wird nicht gedruckt") : l);
    EXPECT_EQ(SheetSizes(pc), c.sheets);
  }
}

TEST(PageCollectorTest, IndentNulsAndStyleAcrossLines) {
  PageCollector pc(72, 3, Commands());
  pc.Line(std::string("a\0b.BUc", 7));
  pc.Line("d");
  pc.Line("");
  ASSERT_EQ(pc.Pages().size(), 1u);
  const auto& lines = pc.Pages()[0].Lines;
  EXPECT_EQ(Marks(lines[0]), "<>   ab<u>c");              // NUL removed, indent untouched by commands
  EXPECT_EQ(Marks(lines[1]), "<u>   d");                // the indent in the printer's current style
  EXPECT_EQ(Marks(lines[2]), "<u>   ");
}

}  // namespace
}  // namespace print
