/*
 * Checks the text helpers against tables of literals and the file helpers against real files in a
 * temporary directory. The text tests need no set-up; the file tests share a fixture that makes a
 * fresh directory before each test and removes it with its contents afterwards. A test writes its
 * files there first, then asks the helpers for them by name.
 */
#include "platform/text_util.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "platform/file_util.hpp"

namespace platform {
namespace {

namespace fs = std::filesystem;

TEST(TextUtilTest, TrimsOnlyBlanks) {
  struct Case {
    const char* text;
    const char* right;
    const char* both;
  };
  const Case cases[] = {
      {"ab  ", "ab", "ab"}, {"  ab", "  ab", "ab"}, {"  ", "", ""}, {"", "", ""}, {" a b ", " a b", "a b"},
      {"a\tb\t", "a\tb\t", "a\tb\t"},   // a tab is no blank
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TrimRight(c.text), c.right) << c.text;
    EXPECT_EQ(Trim(c.text), c.both) << c.text;
  }
}

TEST(TextUtilTest, CaseFoldsAsciiLettersOnly) {
  EXPECT_EQ(UpperCase("brief\x84z.txt"), "BRIEF\x84Z.TXT");   // ä stays ä
  EXPECT_TRUE(EqualIgnoringCase("Wortmal.Pro", "WORTMAL.PRO"));
  EXPECT_FALSE(EqualIgnoringCase("\x84", "\x8E"));              // ä is not Ä
  EXPECT_FALSE(EqualIgnoringCase("ab", "abc"));
  EXPECT_TRUE(ContainsIgnoringCase("brief.bak", ".BAK"));
  EXPECT_FALSE(ContainsIgnoringCase(".BA", ".BAK"));
}

class FileUtilTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "wortmal-util-XXXXXX").string();
    // mkdtemp replaces the six X in place, so the pattern has to be a writable string. The slash
    // is added because the tests append bare file names to dir_.
    dir_ = std::string(::mkdtemp(pattern.data())) + "/";
  }
  void TearDown() override { fs::remove_all(dir_); }
  void Write(const std::string& name, const std::string& bytes) { std::ofstream(dir_ + name, std::ios::binary) << bytes; }
  std::string dir_;
};

TEST_F(FileUtilTest, FindsANameInAnyCaseAndOrdinaryFilesWhenAsked) {
  Write("Brief.TXT", "x");
  fs::create_directory(dir_ + "ADRESSEN");
  EXPECT_EQ(FindIgnoringCase(dir_, "BRIEF.txt", EntryKind::RegularFile), "Brief.TXT");
  EXPECT_EQ(FindIgnoringCase(dir_, "adressen", EntryKind::Any), "ADRESSEN");
  EXPECT_EQ(FindIgnoringCase(dir_, "adressen", EntryKind::RegularFile), std::nullopt);
  EXPECT_EQ(FindIgnoringCase(dir_, "fehlt", EntryKind::Any), std::nullopt);
  // A directory that does not exist gives the same empty answer as a missing name.
  EXPECT_EQ(FindIgnoringCase(dir_ + "nirgends/", "x", EntryKind::Any), std::nullopt);
}

TEST_F(FileUtilTest, ReadsUpToTheLimitAndTellsWhatWasLeft) {
  Write("a", "123456");
  std::string bytes;
  // Starts as true so that the first read has to clear it.
  bool truncated = true;
  ASSERT_TRUE(ReadFileBytes(dir_ + "a", bytes, truncated, 100));
  EXPECT_EQ(bytes, "123456");
  EXPECT_FALSE(truncated);
  // A limit equal to the file's 6 bytes leaves nothing over and so does not count as truncated;
  // with 4, "56" stays behind.
  ASSERT_TRUE(ReadFileBytes(dir_ + "a", bytes, truncated, 6));
  EXPECT_FALSE(truncated);
  ASSERT_TRUE(ReadFileBytes(dir_ + "a", bytes, truncated, 4));
  EXPECT_EQ(bytes, "1234");
  EXPECT_TRUE(truncated);
  EXPECT_FALSE(ReadFileBytes(dir_ + "fehlt", bytes, truncated, 4));
}

}  // namespace
}  // namespace platform
