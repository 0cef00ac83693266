/*
 * Tests the record files under the card database: records of a fixed size, with a header in record
 * 0 and released records chained into a free list. The tests go through the engine's calls and
 * then read the raw bytes to see what reached the disk. Failures come in two kinds: a missing file
 * only shows in the engine's state, while a bad size or too little memory is raised with a status
 * that FailStatus hands back, 0 meaning that none was raised.
 */
#include "letters/record_file.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>

#include "card_test_support.hpp"
#include "letters/index_file.hpp"
#include "platform/heap_budget.hpp"

namespace {

using letters::Engine;

class RecordFileTest : public cardtest::EngineTest {
 protected:
  // dir comes from the base class, so it is already built when this initialiser runs.
  std::string path = dir.Path("DATA.DAT");
  letters::RecordFile file;
};

TEST_F(RecordFileTest, AMissingFileOnlyReportsFailure) {
  // Nothing is raised here, so a caller has to look at EngineOk after opening; EngineStatus then
  // holds the errno value.
  EXPECT_EQ(cardtest::FailStatus([&] { letters::RecordFileOpen(file, path, 807); }), 0);
  EXPECT_FALSE(Engine().EngineOk);
  EXPECT_EQ(Engine().EngineStatus, ENOENT);
}

TEST_F(RecordFileTest, FilesAreFoundIgnoringCase) {
  ASSERT_TRUE(letters::RecordFileCreate(dir.Path("kunden.dat"), 807));
  letters::RecordFileOpen(file, dir.Path("KUNDEN.DAT"), 807);
  EXPECT_TRUE(Engine().EngineOk);
  letters::RecordFileClose(file);
}

// One wrong way to open a file. A storedSize of 0 selects the hand-made truncated file instead of
// one from RecordFileCreate. The index cases ignore the record file they are given and open an
// IndexFile of their own on the same path.
struct OpenFailure {
  const char* name;
  int storedSize;                                      // record size the file is created with
  std::function<void(letters::RecordFile&, const std::string&)> open;
  std::uint16_t status;
};

TEST_F(RecordFileTest, BadSizesEndInTheirStatus) {
  // For 808, 13 and key length 46 the file is created with the very size that is asked for, so
  // only the limit can be at fault. In the 1004 case key length 30 is allowed, but the file has
  // pages for 45.
  const std::vector<OpenFailure> cases = {
      {"stored size differs", 500, [](auto& f, auto& p) { letters::RecordFileOpen(f, p, 807); }, 1003},
      {"size above 807", 808, [](auto& f, auto& p) { letters::RecordFileOpen(f, p, 808); }, 1000},
      {"size below 14", 13, [](auto& f, auto& p) { letters::RecordFileOpen(f, p, 13); }, 1001},
      {"key length above 45", letters::PageRecordSize(46),
       [](auto&, auto& p) {
         letters::IndexFile index;
         letters::IndexFileOpen(index, p, 46);
       },
       1002},
      {"index page size differs", letters::PageRecordSize(45),
       [](auto&, auto& p) {
         letters::IndexFile index;
         letters::IndexFileOpen(index, p, 30);
       },
       1004},
      {"shorter than its header", 0, [](auto& f, auto& p) { letters::RecordFileOpen(f, p, 807); }, letters::StatusReadFailed},
  };
  for (const OpenFailure& c : cases) {
    SCOPED_TRACE(c.name);
    // The file of the case before has to go first; in the first pass there is none, and the result
    // is ignored.
    std::remove(path.c_str());
    if (c.storedSize > 0) ASSERT_TRUE(letters::RecordFileCreate(path, c.storedSize));
    else {
      std::vector<std::uint8_t> truncated(500, 0);   // a header for 807-byte records, cut short
      // The free list end and the record size are both valid, so what remains to fail is the
      // length: 500 bytes where record 0 needs 807.
      letters::PutInt32(&truncated[0], -1);
      letters::PutUint16(&truncated[12], 807);
      cardtest::WriteBytes(path, truncated);
    }
    EXPECT_EQ(cardtest::FailStatus([&] { c.open(file, path); }), c.status);
  }
}

TEST_F(RecordFileTest, AllocateTakesTheFreeListHeadOrGrowsTheFile) {
  ASSERT_TRUE(letters::RecordFileCreate(path, 20));
  letters::RecordFileOpen(file, path, 20);
  ASSERT_TRUE(Engine().EngineOk);
  std::vector<std::uint8_t> record(20, 0xAB);
  for (int n = 1; n <= 5; ++n) {
    // Record 0 counts as a record, so a new file starts at a count of 1 and its first allocation
    // returns 1.
    EXPECT_EQ(letters::RecordAllocate(file), n);   // the old record count
    EXPECT_EQ(file.RecordCount, n + 1);
    letters::RecordWrite(file, n, record.data());
  }
  letters::RecordRelease(file, 3);
  letters::RecordRelease(file, 5);
  // Six records less record 0 and the two released ones leave 3.
  EXPECT_EQ(letters::RecordsInUse(file), 3);
  letters::RecordFileClose(file);
  const cardtest::Header h = cardtest::ReadHeader(path);
  EXPECT_EQ(h.freeHead, 5);
  EXPECT_EQ(h.freeCount, 2);
  // The first four bytes of a released record name the next free one. Record 5, at byte 100,
  // points to 3, which was released before it; record 3, at byte 60, holds -1 as the end of the
  // list.
  EXPECT_EQ(cardtest::ReadInt32(path, 5 * 20), 3);
  EXPECT_EQ(cardtest::ReadInt32(path, 3 * 20), -1);

  letters::RecordFileOpen(file, path, 20);
  // The record released last is taken first, so 5 comes before 3. Then the list is empty and the
  // file grows by record 6.
  EXPECT_EQ(letters::RecordAllocate(file), 5);
  EXPECT_EQ(letters::RecordAllocate(file), 3);
  EXPECT_EQ(letters::RecordAllocate(file), 6);
  EXPECT_EQ(file.FreeCount, 0);
  letters::RecordFileClose(file);
}

TEST_F(RecordFileTest, CloseWritesTheHeaderAndZeroesTheRestOfRecordZero) {
  ASSERT_TRUE(letters::RecordFileCreate(path, 40));
  // Bytes 20 to 39 lie behind the header fields. Filling them shows that the zeroes expected there
  // are written by the close.
  cardtest::PatchBytes(path, 20, std::vector<std::uint8_t>(20, 0x55));
  cardtest::PatchInt32(path, 8, 1234);   // RootPage of a data file is kept as it is
  letters::RecordFileOpen(file, path, 40);
  letters::RecordFileClose(file);
  std::vector<std::uint8_t> expected(40, 0);
  letters::PutInt32(&expected[0], -1);
  letters::PutInt32(&expected[8], 1234);
  letters::PutUint16(&expected[12], 40);
  EXPECT_EQ(cardtest::ReadBytes(path), expected);
}

// 10 940 bytes for the cache, 20 for the order table, 1 094 for the work buffer.
TEST_F(RecordFileTest, EngineInitNeedsItsMemory) {
  ASSERT_EQ(letters::EngineMemory, 12054);
  // One byte too few must fail, and the exact sum must be enough.
  platform::HeapSetBudget(12053);
  EXPECT_EQ(cardtest::FailStatus([] { letters::EngineInit(); }), letters::StatusNoMemory);
  platform::HeapSetBudget(12054);
  EXPECT_EQ(cardtest::FailStatus([] { letters::EngineInit(); }), 0);
  platform::HeapSetBudget(letters::EngineMemory - 1);
  EXPECT_EQ(cardtest::FailStatus([] { letters::EngineInit(); }), letters::StatusNoMemory);
  platform::HeapSetBudget(platform::DefaultHeapBudget);
  EXPECT_EQ(cardtest::FailStatus([] { letters::EngineInit(); }), 0);
  // Init has succeeded twice by now, yet its memory may be taken from the budget only once.
  EXPECT_EQ(platform::HeapFree(), platform::DefaultHeapBudget - letters::EngineMemory);
}

}  // namespace
