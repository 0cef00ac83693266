#include "editor/line_pool.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace {

using editor::LinePool;
using editor::PoolPageBytes;

struct Held {
  std::uint8_t* block;
  std::size_t size;
  std::uint8_t fill;
};

bool Intact(const Held& h) {
  for (std::size_t i = 0; i < h.size; ++i)
    if (h.block[i] != h.fill) return false;
  return true;
}

// Blocks of every size, taken and given in random order: no block ever shares a byte with
// another, whether it came from a fresh page, its own size's chain or a split larger one.
TEST(LinePoolTest, BlocksNeverOverlapWhateverTheOrder) {
  LinePool pool;
  std::mt19937 rng(12);
  std::vector<Held> held;
  for (int step = 0; step < 40000; ++step) {
    if (!held.empty() && rng() % 5 < 2) {
      const std::size_t i = rng() % held.size();
      ASSERT_TRUE(Intact(held[i])) << "step " << step;
      pool.Give(held[i].block, held[i].size);
      held[i] = held.back();
      held.pop_back();
    } else {
      const std::size_t size = 1 + rng() % editor::MaxPoolBlock;
      const auto fill = static_cast<std::uint8_t>(rng());
      std::uint8_t* block = pool.Take(size);
      std::memset(block, fill, size);
      held.push_back({block, size, fill});
    }
  }
  for (const Held& h : held) ASSERT_TRUE(Intact(h));
}

// Given blocks are taken again before the pool asks for a page: lines that change their length,
// and a document of long lines replaced by one of short lines, need no new memory.
TEST(LinePoolTest, GivenBlocksServeBeforeNewPages) {
  LinePool pool;
  std::vector<std::uint8_t*> lines;
  for (int i = 0; i < 1000; ++i) lines.push_back(pool.Take(100));
  const std::size_t pages = pool.PageBytes();
  EXPECT_EQ(pages, 4 * PoolPageBytes);

  for (std::uint8_t* line : lines) pool.Give(line, 100);
  for (int i = 0; i < 2000; ++i) pool.Take(50);   // halves of the given blocks
  EXPECT_EQ(pool.PageBytes(), pages);

  // One line typed from 1 to 140 characters and cleared again, many times over.
  std::size_t size = 3;
  std::uint8_t* line = pool.Take(size);
  for (int round = 0; round < 50; ++round) {
    for (std::size_t next = 4; next <= 142; ++next) {
      std::uint8_t* grown = pool.Take(next);
      pool.Give(line, size);
      line = grown;
      size = next;
    }
  }
  EXPECT_LE(pool.PageBytes(), pages + PoolPageBytes);

  pool.Clear();
  EXPECT_EQ(pool.PageBytes(), 0u);
  EXPECT_NE(pool.Take(10), nullptr);
}

}  // namespace
