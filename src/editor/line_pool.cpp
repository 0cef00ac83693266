// The line pool. A given block keeps the address of the next given block of its capacity in its
// first bytes (unaligned, so copied with memcpy).
#include "editor/line_pool.hpp"

#include <bit>
#include <cstring>

namespace editor {

void LinePool::Push(std::uint8_t* block, std::size_t capacity) {
  std::memcpy(block, &given_[capacity], sizeof(std::uint8_t*));
  given_[capacity] = block;
  nonEmpty_[capacity / 64] |= std::uint64_t{1} << (capacity % 64);
}

std::uint8_t* LinePool::Pop(std::size_t capacity) {
  std::uint8_t* block = given_[capacity];
  std::memcpy(&given_[capacity], block, sizeof(std::uint8_t*));
  if (!given_[capacity]) nonEmpty_[capacity / 64] &= ~(std::uint64_t{1} << (capacity % 64));
  return block;
}

std::size_t LinePool::GivenFrom(std::size_t first) const {
  for (std::size_t word = first / 64; word < nonEmpty_.size(); ++word) {
    std::uint64_t bits = nonEmpty_[word];
    if (word == first / 64) bits &= ~std::uint64_t{0} << (first % 64);
    if (bits) return word * 64 + static_cast<std::size_t>(std::countr_zero(bits));
  }
  return 0;
}

std::uint8_t* LinePool::Take(std::size_t size) {
  const std::size_t capacity = Capacity(size);
  if (given_[capacity]) return Pop(capacity);
  // A larger given block is split when the rest can stand as a block of its own.
  if (const std::size_t larger = GivenFrom(capacity + MinBlock)) {
    std::uint8_t* block = Pop(larger);
    Push(block + capacity, larger - capacity);
    return block;
  }
  if (used_ + capacity > PoolPageBytes) {
    pages_.push_back(std::make_unique_for_overwrite<std::uint8_t[]>(PoolPageBytes));
    used_ = 0;
  }
  std::uint8_t* block = pages_.back().get() + used_;
  used_ += capacity;
  return block;
}

void LinePool::Give(std::uint8_t* block, std::size_t size) { Push(block, Capacity(size)); }

void LinePool::Clear() {
  pages_.clear();
  used_ = PoolPageBytes;
  given_.fill(nullptr);
  nonEmpty_.fill(0);
}

}  // namespace editor
