// Reading whole files into pages that a reader gives back as it passes them.
#include "platform/file_util.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

class FileBytesTest : public ::testing::Test {
 protected:
  FileBytesTest() { std::filesystem::create_directories(dir_); }
  ~FileBytesTest() override { std::filesystem::remove_all(dir_); }
  std::string Write(const std::string& bytes) const {
    const std::string path = (dir_ / "DATEI.TXT").string();
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  const std::filesystem::path dir_ =
      std::filesystem::temp_directory_path() / ("wortmal-file-util-" + std::to_string(::getpid()));
};

std::string Pattern(std::size_t size) {
  std::string bytes(size, ' ');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>('a' + i * 7 % 26);
  return bytes;
}

// The same bytes and truncation as ReadFileBytes, around the page size where the memory is cut;
// the bytes from a released position on stay readable.
TEST_F(FileBytesTest, ReadsAsReadFileBytesAndKeepsWhatFollowsARelease) {
  const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  struct Case {
    std::size_t size, limit, releaseAt;
  };
  const Case cases[] = {
      {0, 100, 0},
      {1, 100, 1},
      {page - 1, 1 << 20, page - 2},
      {page, 1 << 20, page},
      {page + 1, 1 << 20, page},
      {3 * page + 5, 1 << 20, 2 * page + 1},
      {3 * page + 5, 2 * page, page + 3},   // cut at the limit
      {300000, 1 << 20, 250000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "size " << c.size << ", limit " << c.limit);
    const std::string path = Write(Pattern(c.size));
    std::string expected;
    bool expectedCut = false;
    ASSERT_TRUE(platform::ReadFileBytes(path, expected, expectedCut, c.limit));
    platform::FileBytes bytes;
    bool cut = true;
    ASSERT_TRUE(bytes.Read(path, cut, c.limit));
    EXPECT_EQ(cut, expectedCut);
    ASSERT_EQ(bytes.View(), expected);
    const std::string_view view = bytes.View();
    bytes.ReleaseBefore(view.data() + c.releaseAt);
    bytes.ReleaseBefore(view.data() + c.releaseAt / 2);   // going back releases nothing more
    EXPECT_EQ(view.substr(c.releaseAt), std::string_view(expected).substr(c.releaseAt));
  }
  platform::FileBytes missing;
  bool cut = false;
  EXPECT_FALSE(missing.Read((dir_ / "FEHLT.TXT").string(), cut, 100));
}

}  // namespace
