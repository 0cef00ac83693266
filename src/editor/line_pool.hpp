// The pool that holds the line store's blocks: pages of PoolPageBytes filled one block after the
// other, each block exactly as long as asked (at least a pointer's size), and a chain of given
// blocks per size, so a changed line takes back a block that a size left. When its own size has
// none, a larger given block is split. A malloc per line rounded every block up to 16 bytes plus
// its own header: about a third more for a document of short lines.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace editor {

constexpr std::size_t PoolPageBytes = 32768;
constexpr std::size_t MaxPoolBlock = 255;   // a block's size must fit its size byte

class LinePool {
 public:
  // A block of size bytes (1 … MaxPoolBlock); never fails but for want of system memory.
  std::uint8_t* Take(std::size_t size);
  // Gives back a block that Take gave for the same size.
  void Give(std::uint8_t* block, std::size_t size);
  // Drops every page: all blocks taken so far are gone.
  void Clear();
  // Bytes the pool holds from the system (its pages).
  std::size_t PageBytes() const { return pages_.size() * PoolPageBytes; }

 private:
  static constexpr std::size_t MinBlock = sizeof(std::uint8_t*);
  static std::size_t Capacity(std::size_t size) { return size < MinBlock ? MinBlock : size; }
  void Push(std::uint8_t* block, std::size_t capacity);
  std::uint8_t* Pop(std::size_t capacity);
  // The smallest capacity from first on that has a given block; 0 when none has.
  std::size_t GivenFrom(std::size_t first) const;

  std::vector<std::unique_ptr<std::uint8_t[]>> pages_;
  std::size_t used_ = PoolPageBytes;                      // bytes handed out of the last page
  std::array<std::uint8_t*, MaxPoolBlock + 1> given_{};   // per capacity: a chain of given blocks
  std::array<std::uint64_t, (MaxPoolBlock + 64) / 64> nonEmpty_{};   // bit per capacity: a chain
};

}  // namespace editor
