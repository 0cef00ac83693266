// Record files: fixed-length records addressed by number, record 0 the header, released records on
// a free list. Also the engine's module state shared with the index layer (status, page cache).
//
// Header (record 0, little-endian; the rest of record 0 is written as zero bytes):
//   offset 0  int32   FreeHead    first record of the free list, -1 when empty
//   offset 4  int32   FreeCount   records on the free list
//   offset 8  int32   RootPage    index files: root page (0 = no keys); data files: kept as read
//   offset 12 uint16  RecordSize  record length in bytes
// A record on the free list holds the number of the next free record in its first 4 bytes.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace letters {

constexpr int MaxDataRecordSize = 807;
constexpr int MinRecordSize = 14;
constexpr int HeaderBytes = 14;
constexpr int HeaderFreeHeadAt = 0, HeaderFreeCountAt = 4, HeaderRootPageAt = 8, HeaderRecordSizeAt = 12;
constexpr int WorkBufferSize = 1094;
constexpr int FreeNextAt = 0;             // in a free record: the next one of the list
constexpr std::int32_t NoRecord = -1;   // end of the free list

// Index page images as the cache holds them: every item takes the maximum size.
constexpr int MaxKeyLength = 45;
constexpr int PageItems = 20;
constexpr int PageOrder = 10;                         // a page other than the root holds 10 … 20 items
constexpr int ItemSize = 4 + 4 + 1 + MaxKeyLength;    // Ref, Child, Key: 54 bytes
// A page: its item count (1 byte), the child left of its first item (int32), then the items.
constexpr int PageUsedAt = 0, PageLeftChildAt = 1, PageItemsAt = 5;
constexpr int ItemRefAt = 0, ItemChildAt = 4, ItemKeyAt = 8;   // the key: its length byte, then its characters
// An item on disk: its key takes only the file's key length k.
constexpr int PackedItemSize(int k) { return ItemKeyAt + 1 + k; }
constexpr int PageImageSize = PageItemsAt + PageItems * ItemSize;   // 1085
constexpr int CacheSlots = 10;
// The memory the engine accounts for: ten cache slots of 1094 bytes (a page image of 1085 bytes
// and its bookkeeping), the order table of 20 bytes and the work buffer.
constexpr int CacheSlotMemory = 1094;
constexpr int CacheMemory = CacheSlots * CacheSlotMemory;                       // 10940
constexpr int OrderTableMemory = 2 * CacheSlots;                                // 20
constexpr int EngineMemory = CacheMemory + OrderTableMemory + WorkBufferSize;   // 12054

// An open record file. Fill it only through RecordFileOpen; it closes the descriptor (without
// writing anything) when it goes away unclosed.
struct RecordFile {
  int fd = -1;                   // operating-system file, -1 when closed
  std::string name;              // as opened, named in failure reports
  std::int32_t FreeHead = 0;     // header fields as read from record 0 and kept up to date
  std::int32_t FreeCount = 0;
  std::int32_t RootPage = 0;
  std::uint16_t RecordSize = 0;
  std::int32_t RecordCount = 0;  // records in the file, header included (file length / RecordSize)
  std::vector<std::uint8_t> mirror;   // the whole file, kept equal to it by every write, when mirrored
  bool mirrored = false;              // reads are served from mirror (index files up to MaxMirrorBytes)

  RecordFile() = default;
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;
  ~RecordFile();
};

struct IndexFile;

// One page of the shared cache.
struct CacheEntry {
  std::array<std::uint8_t, PageImageSize> image{};   // unpacked page image
  IndexFile* owner = nullptr;                         // index the page belongs to, none when empty
  std::int32_t page = 0;                              // page number in that index
  bool dirty = false;                                 // changed since it was read
};

// The engine's module state.
struct EngineState {
  std::uint16_t EngineStatus = 0;   // result of the last operation, 0 = no error
  bool EngineOk = true;             // success of the last operation
  std::int32_t FoundRef = 0;        // the record number every card operation goes through
  std::array<std::uint8_t, WorkBufferSize> WorkBuffer{};   // header and free-list records
  std::array<CacheEntry, CacheSlots> PageCache{};
  std::array<int, CacheSlots> CacheOrder{};   // slot numbers (0-based), least recently used first
  bool memoryTaken = false;                   // EngineMemory is taken from the heap budget
};

EngineState& Engine();

// Start-up: status cleared, cache empty and in order 1 … 10. Ends through EngineFail with 1005 when
// the heap budget holds less than 12054 bytes. Running it again starts afresh (tests).
void EngineInit();

// Opens an existing file for reading and writing; EngineOk tells whether it could be opened
// (no failure reaction then). A size outside 14 … 807, a stored size that differs or a damaged
// header end through EngineFail.
void RecordFileOpen(RecordFile& handle, const std::string& name, int size);
// Writes the header as record 0 and closes.
void RecordFileClose(RecordFile& handle);
// Writes the header as record 0 and keeps the file open.
void RecordFileWriteHeader(RecordFile& handle);
// Reads or writes record n (RecordSize bytes).
void RecordRead(RecordFile& handle, std::int32_t n, std::uint8_t* buffer);
void RecordWrite(RecordFile& handle, std::int32_t n, const std::uint8_t* buffer);
// A record number to write to: the head of the free list, or a new record at the end.
std::int32_t RecordAllocate(RecordFile& handle);
// Puts record n on the free list.
void RecordRelease(RecordFile& handle, std::int32_t n);
std::int32_t RecordsInUse(const RecordFile& handle);

// Shared by the index layer: the open and header steps, and the check after each step.
void RecordFileOpenOnly(RecordFile& handle, const std::string& name);
void RecordFileReadHeader(RecordFile& handle, int size, std::uint16_t sizeDiffersStatus);
[[noreturn]] void EngineFailWith(std::uint16_t status);
// The same, naming the file at fault in the failure report.
[[noreturn]] void EngineFailIn(const RecordFile& handle, std::uint16_t status);

// Appends record n = RecordCount as a record of zero bytes, so that a later write of it never has
// to grow the file; on failure the file keeps its length and the engine fails with 101.
void RecordFileGrow(RecordFile& handle, std::int32_t n);

// An exclusive advisory lock on the open file, without waiting; false when another process holds
// it (or locks are not possible there).
bool RecordFileLock(RecordFile& handle);

// Keeps a copy of the whole file in memory for reads; writes still go to the file at once.
// Nothing happens for a file above MaxMirrorBytes.
constexpr long long MaxMirrorBytes = 64LL * 1024 * 1024;
void RecordFileMirror(RecordFile& handle);

// Closes the descriptor without writing (a half-opened card file).
void RecordFileDrop(RecordFile& handle);

// The name itself when such a file exists, else a file of the same directory whose name matches it
// ignoring ASCII case (card files come from DOS), else the name itself.
std::string FindFileIgnoringCase(const std::string& name);

// Creates a new, empty record file (header only); false with errno set when it cannot, and then
// no file of that name is left behind.
bool RecordFileCreate(const std::string& name, int size, std::int32_t rootPage = 0);

// Little-endian fields.
inline std::int32_t GetInt32(const std::uint8_t* p) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
                                   static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24);
}
inline void PutInt32(std::uint8_t* p, std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  p[0] = static_cast<std::uint8_t>(u);
  p[1] = static_cast<std::uint8_t>(u >> 8);
  p[2] = static_cast<std::uint8_t>(u >> 16);
  p[3] = static_cast<std::uint8_t>(u >> 24);
}
inline std::uint16_t GetUint16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
inline void PutUint16(std::uint8_t* p, std::uint16_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}

}  // namespace letters
