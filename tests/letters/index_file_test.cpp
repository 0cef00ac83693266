/*
 * Drives the paged index through insert, find, step and remove, and compares both the answers and
 * the stored bytes with what a correct tree must hold. The fixture keeps one index open on a
 * temporary file; a test that has changed it closes it before reading the file and opens it again
 * to go on. Fixed tables cover stepping, splitting, borrowing and merging, and seeded random
 * sequences run against a std::map as the model. The last tests look into the engine's shared page
 * cache and stop the file from growing in the middle of a split.
 */
#include "letters/index_file.hpp"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <map>
#include <optional>
#include <random>
#include <set>

#include "card_test_support.hpp"
#include "letters/kartei/card_check.hpp"

namespace {

using cardtest::NumberKey;
using letters::Engine;
using letters::PageRecordSize;

// What one index operation delivered. Key goes in as the argument and comes back as the key found,
// so it counts as a result only when ok is true.
struct Outcome {
  bool ok = false;
  std::string key;
  std::int32_t ref = 0;
};

class IndexTest : public cardtest::EngineTest {
 protected:
  void SetUp() override { OpenNew(letters::MaxKeyLength); }

  // The key length is stored in k first, because Open and the page arithmetic in Page and
  // FileLength's callers rely on k matching the file.
  void OpenNew(int keyLength) {
    k = keyLength;
    cardtest::CreateIndex(path, keyLength);
    Open();
  }
  // A new empty index in place of the closed one.
  void Fresh() {
    std::remove(path.c_str());
    OpenNew(letters::MaxKeyLength);
  }
  void Open() {
    letters::IndexFileOpen(index, path, k);
    ASSERT_TRUE(Engine().EngineOk);
  }
  void Close() { letters::IndexFileClose(index); }

  // Works on a copy because IndexInsert takes the key by non-const reference. The result is false
  // when the key is already in the index.
  bool Insert(const std::string& key, std::int32_t ref = 7) {
    std::string k2 = key;
    letters::IndexInsert(index, ref, k2);
    return Engine().EngineOk;
  }
  // Each key is stored with its own length as the reference, so "BA" gets 2 and "K0150" gets 5. A
  // test can then work out the expected reference from the key alone.
  void InsertAll(const std::vector<std::string>& keys) {
    for (const std::string& key : keys) ASSERT_TRUE(Insert(key, static_cast<std::int32_t>(key.size()))) << key;
  }
  std::optional<std::int32_t> Remove(const std::string& key) {
    // No test stores -5, so a removal that reports success without setting the reference is
    // noticed.
    std::int32_t ref = -5;
    std::string k2 = key;
    letters::IndexRemove(index, ref, k2);
    if (!Engine().EngineOk) return std::nullopt;
    return ref;
  }
  // Find, search, next and prev share one signature, so one helper runs them all. For next and
  // prev the key is purely an output and starts empty.
  Outcome Run(void (*op)(letters::IndexFile&, std::int32_t&, std::string&), const std::string& key = "") {
    Outcome o;
    o.key = key;
    op(index, o.ref, o.key);
    o.ok = Engine().EngineOk;
    return o;
  }

  // The keys of page p as stored, read from the file.
  struct RawPage {
    int used;
    std::int32_t leftChild;
    std::vector<std::string> keys;
  };
  // Decodes a page straight from the file, independently of the engine's own reading code. It sees
  // what is on disk, so the index must be closed after a change for the result to be current.
  RawPage Page(std::int32_t p) const {
    const std::vector<std::uint8_t> b = cardtest::ReadBytes(path);
    const std::uint8_t* page = b.data() + static_cast<std::size_t>(p) * PageRecordSize(k);
    // The item count is a signed byte: 0xF0 reads as -16, and the loop below then takes no items.
    RawPage raw{static_cast<std::int8_t>(page[0]), letters::GetInt32(page + 1), {}};
    for (int i = 0; i < raw.used; ++i) {
      // Items follow the 5 leading bytes at a stride of k + 9. With k = 45 the third item (i = 2)
      // starts at 5 + 2 * 54 = 113, its length byte is at 121 and its text starts at 122.
      const std::uint8_t* item = page + 5 + i * (k + 9);
      raw.keys.emplace_back(reinterpret_cast<const char*>(item + 9), item[8]);
    }
    return raw;
  }
  long FileLength() const { return static_cast<long>(cardtest::ReadBytes(path).size()); }

  // Closes, checks the file's structure and that it holds exactly the model, reopens.
  void ExpectSound(const std::map<std::string, std::int32_t>& model) {
    Close();
    const letters::kartei::IndexCheck check = letters::kartei::CheckIndexFile(path, k);
    for (const std::string& problem : check.problems) ADD_FAILURE() << problem;
    // std::string compares bytes as unsigned and puts a prefix first, the same order the index
    // keeps, so the map's sequence can be compared with the checker's keys directly.
    const std::vector<std::pair<std::string, std::int32_t>> expected(model.begin(), model.end());
    EXPECT_EQ(check.keys, expected);
    // Reopening also puts the position back before the first key, which the stepping loops of the
    // random test build on.
    Open();
  }

  std::string path = dir.Path("T.IDX");
  int k = letters::MaxKeyLength;
  letters::IndexFile index;
};

// Number keys are padded with zeros, so their byte order is their numeric order and the list comes
// out sorted.
std::vector<std::string> Keys(int from, int to) {
  std::vector<std::string> keys;
  for (int n = from; n <= to; ++n) keys.push_back(NumberKey(n));
  return keys;
}

// ---- finding and stepping ----

struct NavStep {
  const char* op;    // rewind, find, search, next, prev
  std::string arg;
  bool ok;
  std::string key;   // the delivered key when ok
};

// The steps run one after another on the same index, and each starts from the position the
// previous one left.
struct NavCase {
  const char* name;
  std::vector<std::string> keys;
  std::vector<NavStep> steps;
};

// The position survives a failed call. With A, C and E, a find of D fails but stands on C, so next
// gives E and, after another failed find of D, prev gives A. Stepping off either end leaves the
// position outside the keys: the next call in the same direction starts over from the other side,
// as next after C gives A again.
TEST_F(IndexTest, FindsAndStepsAsTheTableSays) {
  const std::vector<NavCase> cases = {
      {"empty index", {}, {{"next", "", false, ""}, {"prev", "", false, ""}, {"search", "A", false, ""}}},
      {"search lands on the next greater key",
       {"A", "BA", "C"},
       {{"find", "B", false, ""}, {"search", "B", true, "BA"}, {"next", "", true, "C"}, {"search", "D", false, ""},
        {"prev", "", true, "C"}, {"search", "", true, "A"}}},
      {"stepping past either end",
       {"A", "B", "C"},
       {{"next", "", true, "A"}, {"next", "", true, "B"}, {"next", "", true, "C"}, {"next", "", false, ""},
        {"next", "", true, "A"}, {"prev", "", false, ""}, {"prev", "", true, "C"}, {"rewind", "", false, ""},
        {"prev", "", true, "C"}}},
      {"a failed find leaves the greatest smaller key",
       {"A", "C", "E"},
       {{"find", "D", false, ""}, {"next", "", true, "E"}, {"find", "D", false, ""}, {"prev", "", true, "A"},
        {"find", "0", false, ""}, {"next", "", true, "A"}}},
      {"unsigned byte order, prefix first",
       {"a", "\x81", "ab", "Z"},
       {{"next", "", true, "Z"}, {"next", "", true, "a"}, {"next", "", true, "ab"}, {"next", "", true, "\x81"}}},
      {"across pages and through inner keys",
       Keys(1, 300),
       {{"find", NumberKey(150), true, NumberKey(150)}, {"next", "", true, NumberKey(151)},
        {"prev", "", true, NumberKey(150)}, {"prev", "", true, NumberKey(149)},
        {"search", NumberKey(200) + "x", true, NumberKey(201)}, {"find", NumberKey(0), false, ""},
        {"next", "", true, NumberKey(1)}, {"search", "L", false, ""}, {"prev", "", true, NumberKey(300)},
        {"find", NumberKey(11), true, NumberKey(11)}, {"prev", "", true, NumberKey(10)},
        {"next", "", true, NumberKey(11)}, {"next", "", true, NumberKey(12)}}},
  };
  for (const NavCase& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    InsertAll(c.keys);
    for (const NavStep& step : c.steps) {
      SCOPED_TRACE(std::string(step.op) + " " + step.arg);
      Outcome o;
      // Made a std::string so that == compares the text; on two char pointers it would compare
      // addresses.
      const std::string op = step.op;
      // Rewinding delivers no key, so the ok and key of its row are not looked at. Its effect
      // shows in the step that follows.
      if (op == "rewind") {
        letters::IndexRewind(index);
        continue;
      }
      if (op == "find") o = Run(letters::IndexFind, step.arg);
      if (op == "search") o = Run(letters::IndexSearch, step.arg);
      if (op == "next") o = Run(letters::IndexNext);
      if (op == "prev") o = Run(letters::IndexPrev);
      EXPECT_EQ(o.ok, step.ok);
      if (step.ok) {
        EXPECT_EQ(o.key, step.key);
        // InsertAll stored the key's length as its reference.
        EXPECT_EQ(o.ref, static_cast<std::int32_t>(step.key.size()));
      }
    }
    Close();
  }
}

// Stored and searched keys are both cut at 45 bytes. The 50 x's are kept as 45, so inserting 45
// x's meets an existing key, and a search with 52 characters still finds the entry.
TEST_F(IndexTest, KeysAreCutToTheKeyLength) {
  const std::string longKey(50, 'x');
  ASSERT_TRUE(Insert(longKey, 3));
  EXPECT_FALSE(Insert(std::string(45, 'x'), 4));   // the same key once cut
  const Outcome found = Run(letters::IndexFind, longKey + "yy");
  EXPECT_TRUE(found.ok);
  EXPECT_EQ(found.key, std::string(45, 'x'));
  EXPECT_EQ(found.ref, 3);
}

// The refused insert brings reference 99 for a key stored with 5. Comparing the whole file shows
// that neither the reference nor the header nor a page was touched.
TEST_F(IndexTest, InsertingAnExistingKeyChangesNothing) {
  InsertAll(Keys(1, 30));
  Close();
  const std::vector<std::uint8_t> before = cardtest::ReadBytes(path);
  Open();
  EXPECT_FALSE(Insert(NumberKey(17), 99));
  Close();
  EXPECT_EQ(cardtest::ReadBytes(path), before);
  Open();
}

// ---- splitting ----

// Whatever the position of the 21st key, the 10 smallest stay on the old page, the 11th rises
// into a new root, and the 10 largest go to the new page.
TEST_F(IndexTest, TheTwentyFirstKeySplitsTheOnlyPage) {
  // The page holds the even numbers 2 to 40, and the five keys hit different places. 1 and 19 fall
  // in the lower half and push 20 up, 21 is itself the middle key, and 23 and 41 fall in the upper
  // half and leave 22 to rise.
  const std::vector<std::string> twentyFirst = {NumberKey(1), NumberKey(19), NumberKey(21), NumberKey(23), NumberKey(41)};
  for (const std::string& last : twentyFirst) {
    SCOPED_TRACE(last);
    Fresh();
    std::vector<std::string> all;
    for (int n = 2; n <= 40; n += 2) all.push_back(NumberKey(n));
    InsertAll(all);
    ASSERT_TRUE(Insert(last));
    Close();
    all.push_back(last);
    std::sort(all.begin(), all.end());
    const cardtest::Header h = cardtest::ReadHeader(path);
    // Page 1 is the old leaf, page 2 takes the upper half and page 3 becomes the root. With the
    // header's slot that makes the four pages checked next.
    EXPECT_EQ(h.rootPage, 3);
    EXPECT_EQ(FileLength(), 4L * PageRecordSize(k));
    const RawPage root = Page(3);
    // Of 21 sorted keys, index 10 is the eleventh, with 10 keys on either side.
    EXPECT_EQ(root.keys, std::vector<std::string>{all[10]});
    EXPECT_EQ(root.leftChild, 1);
    EXPECT_EQ(Page(1).keys, std::vector<std::string>(all.begin(), all.begin() + 10));
    EXPECT_EQ(Page(2).keys, std::vector<std::string>(all.begin() + 11, all.end()));
    Open();
  }
}

// ---- removing: borrowing and merging ----

struct RemoveCase {
  const char* name;
  std::vector<std::string> extra;          // inserted after K0001 … K0021
  std::string removed;
  std::vector<std::string> rootKeys;       // afterwards
  std::vector<std::string> left, right;    // the two leaves, empty when the root is the only page
};

// A leaf that falls to 9 keys is refilled. Beside a neighbour of 10 the two merge with the root's
// key: 9 + 1 + 10 = 20, just a full page. Beside a neighbour of 14 keys pass through the root:
// with 1 removed, 11 comes down, 12 moves over and 13 rises, which leaves 11 and 12 keys. The last
// row is the mirror image, where 11 comes down, 10 moves over and 9 rises.
TEST_F(IndexTest, UnderfullLeavesBorrowOrMergeAsTheTableSays) {
  // "K0001a" sorts between K0001 and K0002, so these extra keys land in the left leaf and leave
  // the right one alone.
  auto a = [](int n) { return NumberKey(n) + "a"; };
  auto range = [](int from, int to) { return Keys(from, to); };
  auto join = [](std::vector<std::string> x, const std::vector<std::string>& y) {
    x.insert(x.end(), y.begin(), y.end());
    std::sort(x.begin(), x.end());
    return x;
  };
  const std::vector<RemoveCase> cases = {
      {"right neighbour of 10 merges", {}, NumberKey(1), range(2, 21), {}, {}},
      {"right neighbour of 14 lends 2", range(22, 25), NumberKey(1), {NumberKey(13)}, range(2, 12), range(14, 25)},
      {"rightmost leaf merges into its left neighbour", {}, NumberKey(21), range(1, 20), {}, {}},
      {"left neighbour of 14 lends 2",
       {a(1), a(2), a(3), a(4)},
       NumberKey(21),
       {NumberKey(9)},
       join(range(1, 8), {a(1), a(2), a(3), a(4)}),
       range(10, 20)},
  };
  for (const RemoveCase& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    InsertAll(Keys(1, 21));
    InsertAll(c.extra);
    ASSERT_TRUE(Remove(c.removed).has_value());
    Close();
    const cardtest::Header h = cardtest::ReadHeader(path);
    const RawPage root = Page(h.rootPage);
    EXPECT_EQ(root.keys, c.rootKeys);
    // An empty left list stands for a merge that leaves the root as the only page.
    if (c.left.empty()) {
      // The neighbour and the old root went onto the free list; the file keeps its length.
      EXPECT_EQ(h.rootPage, 1);
      EXPECT_EQ(root.leftChild, 0);
      EXPECT_EQ(h.freeCount, 2);
      EXPECT_EQ(FileLength(), 4L * PageRecordSize(k));
      // The list runs 3, 2, end. The merged leaf was freed first and the old root was put in front
      // of it, so the page freed last is the head.
      EXPECT_EQ(h.freeHead, 3);
      EXPECT_EQ(cardtest::ReadInt32(path, 3L * PageRecordSize(k)), 2);
      EXPECT_EQ(cardtest::ReadInt32(path, 2L * PageRecordSize(k)), -1);
    } else {
      // The root has a single key, so its leftmost child is the left leaf and the child of its
      // first item, read below, is the right one.
      EXPECT_EQ(Page(root.leftChild).keys, c.left);
      EXPECT_EQ(h.freeCount, 0);
    }
    Open();
    std::map<std::string, std::int32_t> model;
    for (const std::string& key : join(range(1, 21), c.extra))
      if (key != c.removed) model[key] = static_cast<std::int32_t>(key.size());
    ExpectSound(model);
    if (!c.right.empty()) {
      // ExpectSound has opened the index again, so it is closed once more before the file is read.
      Close();
      // Skips the root's 5 leading bytes and the 4-byte reference of item 1 to reach that item's
      // child.
      const std::int32_t rightPage = cardtest::ReadInt32(path, static_cast<long>(h.rootPage) * PageRecordSize(k) + 5 + 4);
      EXPECT_EQ(Page(rightPage).keys, c.right);
      Open();
    }
  }
}

TEST_F(IndexTest, RemovingTheLastKeyFreesTheRootAndTheNextInsertReusesIt) {
  ASSERT_TRUE(Insert("A", 5));
  EXPECT_EQ(Remove("A"), std::optional<std::int32_t>(5));
  EXPECT_FALSE(Remove("A").has_value());
  Close();
  cardtest::Header h = cardtest::ReadHeader(path);
  // The two empty marks differ: 0 means that there is no root page, while -1 ends the free list.
  EXPECT_EQ(h.rootPage, 0);
  EXPECT_EQ(h.freeHead, 1);
  EXPECT_EQ(h.freeCount, 1);
  EXPECT_EQ(cardtest::ReadInt32(path, PageRecordSize(k)), -1);   // the freed page links to nothing
  EXPECT_EQ(FileLength(), 2L * PageRecordSize(k));
  Open();
  EXPECT_FALSE(Run(letters::IndexNext).ok);
  ASSERT_TRUE(Insert("B", 6));
  Close();
  h = cardtest::ReadHeader(path);
  // The freed page 1 is taken again before the file would grow, so the length stays at two pages.
  EXPECT_EQ(h.rootPage, 1);
  EXPECT_EQ(h.freeHead, -1);
  EXPECT_EQ(h.freeCount, 0);
  EXPECT_EQ(FileLength(), 2L * PageRecordSize(k));
  Open();
}

TEST_F(IndexTest, PagesFreedByRemovalsAreReusedByLaterInserts) {
  InsertAll(Keys(1, 600));
  for (const std::string& key : Keys(1, 600)) ASSERT_TRUE(Remove(key).has_value());
  Close();
  const long grown = FileLength();
  // With every key gone, each page except the header's slot must be on the free list.
  EXPECT_EQ(cardtest::ReadHeader(path).freeCount, grown / PageRecordSize(k) - 1);
  Open();
  InsertAll(Keys(1, 600));
  Close();
  // The same keys in the same order need as many pages as before. The equal length and the free
  // count of 0 together show that each freed page was used again and none was added.
  EXPECT_EQ(FileLength(), grown);
  EXPECT_EQ(cardtest::ReadHeader(path).freeCount, 0);
  Open();
  std::map<std::string, std::int32_t> model;
  for (const std::string& key : Keys(1, 600)) model[key] = static_cast<std::int32_t>(key.size());
  ExpectSound(model);
}

// ---- random sequences against a model ----

struct RandomCase {
  int keyLength;
  int steps;
  int pool;         // distinct keys drawn from
  int checkEvery;   // structural check (with close and reopen) every this many steps
  unsigned seed;
};

class RandomIndexTest : public IndexTest, public ::testing::WithParamInterface<RandomCase> {
 protected:
  // The test opens the index itself with the key length of its row, so the inherited SetUp must
  // not open one at full length first.
  void SetUp() override {}
};

TEST_P(RandomIndexTest, MatchesASetAfterEveryStep) {
  const RandomCase c = GetParam();
  OpenNew(c.keyLength);
  // A fixed seed makes a failing step repeatable. Plain remainders are used below because the
  // standard leaves the results of its distributions to each library.
  std::mt19937 rng(c.seed);
  std::vector<std::string> pool;
  // The two bytes from 0x80 up would sort before the letters if chars were compared as signed.
  const std::string alphabet = "ABab0\x7f\x80\xe1";
  for (int i = 0; i < c.pool; ++i) {
    std::string key;
    // Lengths run from 1 to the key length, so no key is empty and none is cut.
    const int len = 1 + static_cast<int>(rng() % static_cast<unsigned>(c.keyLength));
    for (int j = 0; j < len; ++j) key += alphabet[rng() % alphabet.size()];
    pool.push_back(key);
  }
  std::map<std::string, std::int32_t> model;
  for (int step = 1; step <= c.steps; ++step) {
    const std::string& key = pool[rng() % pool.size()];
    // Grow for the first half, shrink in the second.
    const bool insert = (rng() % 100) < (step <= c.steps / 2 ? 70u : 30u);
    SCOPED_TRACE("step " + std::to_string(step) + (insert ? " insert " : " remove ") + key);
    if (insert) {
      const std::int32_t ref = step;
      const bool fresh = !model.count(key);
      ASSERT_EQ(Insert(key, ref), fresh);
      // A repeated insert leaves the model's first reference in place, so an engine that overwrote
      // it would fail at the later removal or structure check.
      if (fresh) model[key] = ref;
    } else {
      const auto removed = Remove(key);
      const auto it = model.find(key);
      ASSERT_EQ(removed.has_value(), it != model.end());
      if (removed) {
        EXPECT_EQ(*removed, it->second);
        model.erase(it);
      }
    }
    // Between checks the index stays open, so pages live on in the cache over many operations. The
    // last step is checked whatever the interval is.
    if (step % c.checkEvery == 0 || step == c.steps) {
      ExpectSound(model);
      // Failures inside ExpectSound do not stop the caller, and stepping through a broken tree
      // would only add noise.
      if (HasFailure()) return;
      // Both directions of stepping deliver the model in order.
      std::vector<std::string> forward, backward;
      // Starts before the first key after the reopening. The call that ends this loop leaves the
      // position past the last key, which is where the backward loop has to begin.
      for (Outcome o = Run(letters::IndexNext); o.ok; o = Run(letters::IndexNext)) forward.push_back(o.key);
      for (Outcome o = Run(letters::IndexPrev); o.ok; o = Run(letters::IndexPrev)) backward.push_back(o.key);
      std::reverse(backward.begin(), backward.end());
      std::vector<std::string> expected;
      for (const auto& entry : model) expected.push_back(entry.first);
      ASSERT_EQ(forward, expected);
      ASSERT_EQ(backward, expected);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Sequences, RandomIndexTest,
                         ::testing::Values(RandomCase{45, 800, 250, 1, 1},       // checked after every step
                                           RandomCase{8, 800, 250, 1, 2},        // packed pages
                                           RandomCase{45, 8000, 4000, 400, 3},   // deeper tree, cache evictions mid-operation
                                           RandomCase{3, 6000, 2000, 100, 4}));

}  // namespace

namespace {

// ---- the page cache ----

// Pages of the slots in order of use, least recently used first (0 for an empty slot).
std::vector<std::int32_t> CachedPages() {
  std::vector<std::int32_t> pages;
  for (const int slot : Engine().CacheOrder) {
    const letters::CacheEntry& entry = Engine().PageCache[static_cast<std::size_t>(slot)];
    pages.push_back(entry.owner ? entry.page : 0);
  }
  return pages;
}

// Runs lookups beside a simple list model of the cache and compares the order after each one. It
// then creates a second index to show which slot a new page takes and what remains in it.
TEST_F(IndexTest, TheCacheKeepsTheTenLastUsedPagesAndNewPagesKeepTheirSlotsBytes) {
  InsertAll(Keys(1, 400));
  Close();
  // Empties the cache, so that it starts equal to the model's list of zeros.
  letters::EngineInit();
  Open();
  // A model of least-recently-used replacement over the pages each lookup descends through.
  std::vector<std::int32_t> model(letters::CacheSlots, 0);
  std::mt19937 rng(5);
  for (int i = 0; i < 60; ++i) {
    const std::string key = NumberKey(1 + static_cast<int>(rng() % 400));
    SCOPED_TRACE(key);
    ASSERT_TRUE(Run(letters::IndexFind, key).ok);
    // After a find the stack holds the pages from the root down, which is the order the lookup
    // touched them. Replaying it therefore ages the model as the engine aged its slots.
    for (int d = 0; d < index.PositionDepth; ++d) {
      const std::int32_t page = index.PositionStack[static_cast<std::size_t>(d)].page;
      auto at = std::find(model.begin(), model.end(), page);
      if (at == model.end()) at = model.begin();   // a miss takes the least recently used slot
      // Hit and miss end alike: the entry leaves its place and the page goes to the back as the
      // one used last. While slots are empty, a miss uses up one of the leading zeros.
      model.erase(at);
      model.push_back(page);
    }
    ASSERT_EQ(CachedPages(), model);
  }
  // A new page is built in the least recently used slot and keeps that slot's other bytes.
  const std::int32_t evicted = model.front();
  Close();
  const std::string other = dir.Path("B.IDX");
  cardtest::CreateIndex(other);
  letters::IndexFile b;
  letters::IndexFileOpen(b, other, letters::MaxKeyLength);
  std::int32_t ref = 1;
  std::string key = "X";
  letters::IndexInsert(b, ref, key);
  letters::IndexFileClose(b);
  const std::vector<std::uint8_t> a = cardtest::ReadBytes(path);
  const std::vector<std::uint8_t> created = cardtest::ReadBytes(other);
  const long size = PageRecordSize(k);
  const long firstUnused = 5 + letters::ItemSize;   // after item 1
  // The comparison below reads a whole page of the new file, so its length has to be certain
  // first.
  ASSERT_EQ(static_cast<long>(created.size()), 2 * size);
  // Past its one item, page 1 of the new file must equal the same stretch of the evicted page in
  // the old file, byte for byte.
  EXPECT_TRUE(std::equal(created.begin() + size + firstUnused, created.end(), a.begin() + evicted * size + firstUnused));
  Open();
}

// ---- a full disk ----

// The file-size limit of the process for as long as it lives; SIGXFSZ ignored so that a write
// beyond it fails with EFBIG as on a full disk.
class FileSizeLimit {
 public:
  // Lowers the soft limit alone. The hard limit stays, so the destructor may raise the soft one
  // again without privileges.
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    previous_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  // The limit holds for the whole process and every file it writes, so it has to be lifted before
  // the test goes on.
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previous_);
  }

 private:
  rlimit saved_{};
  void (*previous_)(int) = SIG_DFL;
};

// A split needs a new page at the end of the file; when the file cannot grow, the engine stops
// before any page that would point at the new one is written, so every earlier key stays.
TEST_F(IndexTest, AFileThatCannotGrowLeavesTheTreeAsItWas) {
  // Twenty keys fill page 1 exactly, so key 21 forces the split.
  InsertAll(Keys(1, 20));
  Close();
  Open();
  {
    // With the limit at the current length, pages already in the file can still be rewritten and
    // just the growth fails. A wrong order of writes would therefore leave its traces in the file.
    FileSizeLimit limit(static_cast<rlim_t>(FileLength()));
    EXPECT_EQ(cardtest::FailStatus([&] { Insert(NumberKey(21)); }), letters::StatusWriteFailed);
  }
  letters::RecordFileDrop(index.file);   // the program ends here: nothing more is written
  // Clears the cached pages of the broken-off insert, so that they cannot pass for the file's
  // contents.
  letters::EngineInit();
  std::map<std::string, std::int32_t> model;
  for (const std::string& key : Keys(1, 20)) model[key] = static_cast<std::int32_t>(key.size());
  const letters::kartei::IndexCheck check = letters::kartei::CheckIndexFile(path, k);
  EXPECT_EQ(check.problems, std::vector<std::string>{});
  const std::vector<std::pair<std::string, std::int32_t>> expected(model.begin(), model.end());
  EXPECT_EQ(check.keys, expected);
  Open();
}

}  // namespace
