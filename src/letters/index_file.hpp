// Index files: B-trees of key strings pointing to record numbers, stored as a record file of pages,
// kept in a shared 10-page cache with least-recently-used replacement and write-back.
//
// Page (record of 20 × (k + 9) + 5 bytes for key length k; 1085 for k = 45):
//   offset 0                 int8   UsedItems  items in use, 1 … 20 (10 … 20 below the root)
//   offset 1                 int32  LeftChild  page of all keys below item 1, 0 in a leaf
//   offset 5 + (i-1)(k+9)    item i, i = 1 … 20:
//                              +0 int32 Ref    record number in the data file
//                              +4 int32 Child  page of the keys between this key and the next, 0 in a leaf
//                              +8 1 + k bytes  Key, length byte and characters (code page 437)
// Items 1 … UsedItems hold strictly ascending keys (unsigned bytes, a prefix is smaller); the bytes
// of the other items are kept as they are.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "letters/record_file.hpp"

namespace letters {

constexpr int MaxDepth = 6;                  // levels of the tree, root included
constexpr std::int32_t MaxPageNumber = 32767;

constexpr int PageRecordSize(int keyLength) { return (keyLength + 9) * PageItems + 5; }

struct PositionEntry {
  std::int32_t page = 0;    // page of this level
  std::int32_t index = 0;   // item number on it (0: left of item 1)
};

// An open index file. The position (PositionStack 1 … PositionDepth, root first) names the current
// key; PositionDepth 0 means none. Its cache pages are dropped unwritten if it goes away unclosed.
struct IndexFile {
  RecordFile file;
  bool duplicates = false;              // duplicate keys allowed; always off here
  std::uint8_t KeyLength = 0;
  std::int32_t root = 0;                // root page, 0 when the index holds no keys
  std::int32_t PositionDepth = 0;
  std::array<PositionEntry, MaxDepth> PositionStack{};

  IndexFile() = default;
  IndexFile(const IndexFile&) = delete;
  IndexFile& operator=(const IndexFile&) = delete;
  ~IndexFile();
};

// Opens an existing index of key length k; EngineOk false when it cannot be opened. The whole tree
// and free list are checked once (EngineFail on damage), so that later steps never loop.
void IndexFileOpen(IndexFile& index, const std::string& name, int keyLength);
// Writes back this index's dirty pages and the header, closes.
void IndexFileClose(IndexFile& index);
// Writes back this index's dirty pages and the header and keeps the file open, so that a change
// reported as done is on disk.
void IndexFlush(IndexFile& index);
// Every operation that takes a key first cuts it to the key length in place.
// Exact search: on success the key becomes the position and its record number is delivered.
void IndexFind(IndexFile& index, std::int32_t& ref, std::string& key);
// The smallest key >= key, delivered into key and ref.
void IndexSearch(IndexFile& index, std::int32_t& ref, std::string& key);
// The next (previous) key; without a current key the first (last) one.
void IndexNext(IndexFile& index, std::int32_t& ref, std::string& key);
void IndexPrev(IndexFile& index, std::int32_t& ref, std::string& key);
void IndexRewind(IndexFile& index);
// EngineOk false when the key exists (nothing changes). Leaves no current key.
void IndexInsert(IndexFile& index, std::int32_t& ref, std::string& key);
// Delivers the removed key's record number; EngineOk false when the key does not exist.
void IndexRemove(IndexFile& index, std::int32_t& ref, std::string& key);

}  // namespace letters
