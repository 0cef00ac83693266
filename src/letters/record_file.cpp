// Record files and the engine's module state.
#include "letters/record_file.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <cstring>
#include <vector>

#include "letters/engine_fail.hpp"
#include "platform/file_util.hpp"
#include "platform/heap_budget.hpp"

namespace letters {

namespace {

// Reads or writes count bytes at offset; the number of bytes transferred.
long long Transfer(int fd, std::uint8_t* buffer, int count, off_t offset, bool write) {
  long long done = 0;
  // One call may transfer less than asked, so each round goes on behind the bytes already done,
  // until count is reached.
  while (done < count) {
    const auto rest = static_cast<std::size_t>(count - done);
    const ssize_t n = write ? ::pwrite(fd, buffer + done, rest, offset + done) : ::pread(fd, buffer + done, rest, offset + done);
    // A signal interrupted the call before it moved a byte, so the same piece is tried again.
    if (n < 0 && errno == EINTR) continue;
    // Zero is the end of the file on a read. The short count goes back to the caller, which
    // compares it with the full length.
    if (n <= 0) break;
    done += n;
  }
  return done;
}

// The position of record n; a negative record number fails as the seek to it would.
off_t RecordOffset(const RecordFile& handle, std::int32_t n) {
  if (n < 0) EngineFailIn(handle, EINVAL);
  // Widened before multiplying, since the product can exceed 32 bits: record 3000000 of 807 bytes
  // starts at 2421000000.
  return static_cast<off_t>(n) * handle.RecordSize;
}

// Record 0 is the header and can't be on the free list; with RecordCount 5 the valid numbers are 1
// to 4.
bool InFile(const RecordFile& handle, std::int32_t n) { return n >= 1 && n < handle.RecordCount; }

}  // namespace

// An exact match wins. Otherwise only the last path component is compared without regard to case;
// the directory part is used as it is spelled.
std::string FindFileIgnoringCase(const std::string& name) {
  struct stat st {};
  if (::stat(name.c_str(), &st) == 0) return name;
  const std::size_t slash = name.rfind('/');
  // The slash stays with the directory, so that dir and the entry found can simply be joined.
  const std::string dir = slash == std::string::npos ? "" : name.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
  const std::optional<std::string> entry = platform::FindIgnoringCase(dir, base, platform::EntryKind::Any);
  return entry ? dir + *entry : name;
}

RecordFile::~RecordFile() { RecordFileDrop(*this); }

// Never destroyed: handles in other modules' state may still release their pages at exit.
EngineState& Engine() {
  static EngineState& state = *new EngineState;
  return state;
}

void EngineFailWith(std::uint16_t status) {
  // Cleared so that the report does not name the file of an earlier failure.
  EngineFailFile().clear();
  Engine().EngineStatus = status;
  EngineFail();
}

void EngineFailIn(const RecordFile& handle, std::uint16_t status) {
  const std::size_t slash = handle.name.rfind('/');
  EngineFailFile() = slash == std::string::npos ? handle.name : handle.name.substr(slash + 1);
  Engine().EngineStatus = status;
  EngineFail();
}

void EngineInit() {
  EngineState& e = Engine();
  // Returns what an earlier run took, so that the check below does not count the engine's own
  // memory as missing.
  if (e.memoryTaken) platform::HeapGive(EngineMemory);
  e.memoryTaken = false;
  e.EngineOk = true;
  e.EngineStatus = 0;
  EngineFailFile().clear();
  // Cached pages are dropped here without being written, dirty ones included.
  for (CacheEntry& slot : e.PageCache) slot = CacheEntry{};
  for (int i = 0; i < CacheSlots; ++i) e.CacheOrder[static_cast<std::size_t>(i)] = i;
  e.WorkBuffer.fill(0);
  if (platform::HeapLargestFree() < EngineMemory) EngineFailWith(StatusNoMemory);
  e.memoryTaken = platform::HeapTake(EngineMemory);
}

void RecordFileOpenOnly(RecordFile& handle, const std::string& name) {
  // A handle used before still owns a descriptor and perhaps a mirror; both go before the fields
  // are filled again.
  RecordFileDrop(handle);
  handle.FreeHead = handle.FreeCount = handle.RootPage = handle.RecordCount = 0;
  handle.RecordSize = 0;
  handle.name = FindFileIgnoringCase(name);
  int fd = ::open(handle.name.c_str(), O_RDWR | O_CLOEXEC);
  struct stat st {};
  if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {   // a directory is no card file
    ::close(fd);
    fd = -1;
    // Set after the close, which may change errno itself; the status below is taken from it.
    errno = EISDIR;
  }
  EngineState& e = Engine();
  e.EngineStatus = fd >= 0 ? 0 : static_cast<std::uint16_t>(errno);
  e.EngineOk = fd >= 0;
  handle.fd = fd;
}

void RecordFileReadHeader(RecordFile& handle, int size, std::uint16_t sizeDiffersStatus) {
  EngineState& e = Engine();
  struct stat st {};
  if (::fstat(handle.fd, &st) != 0) EngineFailIn(handle, static_cast<std::uint16_t>(errno));
  // The stored size is looked at first, so that a file of another record size is reported as
  // such even when it is shorter than one record of the requested size. A file too short for
  // its header fails as the read of record 0 would.
  std::uint8_t header[HeaderBytes];
  if (st.st_size < HeaderBytes || ::pread(handle.fd, header, HeaderBytes, 0) != HeaderBytes)
    EngineFailIn(handle, StatusReadFailed);
  if (GetUint16(header + HeaderRecordSizeAt) != size) EngineFailIn(handle, sizeDiffersStatus);
  if (st.st_size < size) EngineFailIn(handle, StatusReadFailed);
  // RecordRead takes its length and offset from RecordSize, so this must be set before the call.
  handle.RecordSize = static_cast<std::uint16_t>(size);
  RecordRead(handle, 0, e.WorkBuffer.data());
  handle.FreeHead = GetInt32(&e.WorkBuffer[HeaderFreeHeadAt]);
  handle.FreeCount = GetInt32(&e.WorkBuffer[HeaderFreeCountAt]);
  handle.RootPage = GetInt32(&e.WorkBuffer[HeaderRootPageAt]);
  // The division drops an incomplete record at the end: 2000 bytes of 807-byte records count as 2,
  // the header and record 1.
  const long long count = st.st_size / size;
  handle.RecordCount = count > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(count);
  // Only the first link is checked here; RecordAllocate checks each later one when it becomes the
  // head.
  if (handle.FreeHead != NoRecord && !InFile(handle, handle.FreeHead)) EngineFailIn(handle, StatusReadFailed);
  if (handle.FreeCount < 0) EngineFailIn(handle, StatusDamagedHeader);
}

void RecordFileOpen(RecordFile& handle, const std::string& name, int size) {
  RecordFileOpenOnly(handle, name);
  // A file that can't be opened is left to the caller, through EngineOk; the failures below do not
  // return.
  if (!Engine().EngineOk) return;
  // The upper limit also keeps a whole record within WorkBuffer, which header and free-list
  // records pass through.
  if (size > MaxDataRecordSize) EngineFailIn(handle, StatusRecordTooLong);
  if (size < MinRecordSize) EngineFailIn(handle, StatusRecordTooShort);
  RecordFileReadHeader(handle, size, StatusDataSizeDiffers);
}

void RecordFileWriteHeader(RecordFile& handle) {
  EngineState& e = Engine();
  // Overwrites whatever WorkBuffer held, so nothing needed later may be kept there across this
  // call.
  e.WorkBuffer.fill(0);
  PutInt32(&e.WorkBuffer[HeaderFreeHeadAt], handle.FreeHead);
  PutInt32(&e.WorkBuffer[HeaderFreeCountAt], handle.FreeCount);
  PutInt32(&e.WorkBuffer[HeaderRootPageAt], handle.RootPage);
  PutUint16(&e.WorkBuffer[HeaderRecordSizeAt], handle.RecordSize);
  RecordWrite(handle, 0, e.WorkBuffer.data());
}

void RecordFileClose(RecordFile& handle) {
  EngineState& e = Engine();
  // Must come before the close: until then changes to the free list and the root page exist only
  // in the handle.
  RecordFileWriteHeader(handle);
  const int rc = ::close(handle.fd);
  // Marks the descriptor as gone, so that RecordFileDrop does not close the same number a second
  // time.
  handle.fd = -1;
  RecordFileDrop(handle);   // the mirror
  if (rc != 0) EngineFailIn(handle, static_cast<std::uint16_t>(errno));
  e.EngineStatus = 0;
}

void RecordFileGrow(RecordFile& handle, std::int32_t n) {
  struct stat st {};
  // The length before the write is what a failed write is cut back to.
  if (::fstat(handle.fd, &st) != 0) EngineFailIn(handle, static_cast<std::uint16_t>(errno));
  std::vector<std::uint8_t> zeros(handle.RecordSize, 0);
  const off_t at = RecordOffset(handle, n);
  if (Transfer(handle.fd, zeros.data(), handle.RecordSize, at, true) != handle.RecordSize) {
    if (::ftruncate(handle.fd, st.st_size) != 0) {
      // the file stays longer by a part of a record, which the next open does not count
    }
    EngineFailIn(handle, StatusWriteFailed);
  }
  // RecordRead checks its bounds against the mirror, so the mirror has to grow along with the
  // file. RecordCount is not changed here.
  if (handle.mirrored) {
    const auto end = static_cast<std::size_t>(at + handle.RecordSize);
    if (handle.mirror.size() < end) handle.mirror.resize(end, 0);
  }
}

// The lock belongs to the open file, so it ends when the descriptor is closed.
bool RecordFileLock(RecordFile& handle) { return ::flock(handle.fd, LOCK_EX | LOCK_NB) == 0; }

// May be called repeatedly: a closed handle has fd -1 and an empty mirror. Header fields changed
// since the last header write are lost.
void RecordFileDrop(RecordFile& handle) {
  if (handle.fd >= 0) ::close(handle.fd);
  handle.fd = -1;
  handle.mirror.clear();
  handle.mirror.shrink_to_fit();
  handle.mirrored = false;
}

void RecordFileMirror(RecordFile& handle) {
  struct stat st {};
  // Not a failure: mirrored stays as it was and the engine status is not touched.
  if (::fstat(handle.fd, &st) != 0 || st.st_size > MaxMirrorBytes) return;
  handle.mirror.resize(static_cast<std::size_t>(st.st_size));
  const int size = static_cast<int>(st.st_size);
  // Set only when the whole file has arrived; after a short read, RecordRead goes on reading from
  // the file.
  handle.mirrored = Transfer(handle.fd, handle.mirror.data(), size, 0, false) == size;
  if (!handle.mirrored) handle.mirror.clear();
}

void RecordRead(RecordFile& handle, std::int32_t n, std::uint8_t* buffer) {
  const off_t at = RecordOffset(handle, n);
  if (handle.mirrored) {
    // Takes the place of the short read that a record beyond the end of the file would give.
    if (at + handle.RecordSize > static_cast<off_t>(handle.mirror.size())) EngineFailIn(handle, StatusReadFailed);
    std::memcpy(buffer, handle.mirror.data() + at, handle.RecordSize);
  } else if (Transfer(handle.fd, buffer, handle.RecordSize, at, false) != handle.RecordSize) {
    EngineFailIn(handle, StatusReadFailed);
  }
  Engine().EngineStatus = 0;
}

void RecordWrite(RecordFile& handle, std::int32_t n, const std::uint8_t* buffer) {
  const off_t at = RecordOffset(handle, n);
  // The file comes first, so the mirror never takes a record whose write failed. Transfer only
  // reads the buffer when writing, which is why the const can be cast away.
  if (Transfer(handle.fd, const_cast<std::uint8_t*>(buffer), handle.RecordSize, at, true) != handle.RecordSize)
    EngineFailIn(handle, StatusWriteFailed);
  if (handle.mirrored) {
    const auto end = static_cast<std::size_t>(at + handle.RecordSize);
    // A new record from RecordAllocate lies just behind the old end, so its first write may extend
    // the mirror.
    if (handle.mirror.size() < end) handle.mirror.resize(end);
    std::memcpy(handle.mirror.data() + at, buffer, handle.RecordSize);
  }
  Engine().EngineStatus = 0;
}

std::int32_t RecordAllocate(RecordFile& handle) {
  if (handle.FreeHead == NoRecord) {
    if (handle.RecordCount == INT32_MAX) EngineFailIn(handle, StatusWriteFailed);
    // The old count is the new number: with 5 records (0 to 4) it returns 5 and the count becomes
    // 6. The file itself does not grow until that record is written.
    return handle.RecordCount++;
  }
  const std::int32_t n = handle.FreeHead;
  if (!InFile(handle, n)) EngineFailIn(handle, StatusReadFailed);
  EngineState& e = Engine();
  // The link has to be read now, because the caller will overwrite the record. This also replaces
  // the contents of WorkBuffer.
  RecordRead(handle, n, e.WorkBuffer.data());
  handle.FreeHead = GetInt32(&e.WorkBuffer[FreeNextAt]);
  handle.FreeCount -= 1;
  return n;
}

void RecordRelease(RecordFile& handle, std::int32_t n) {
  EngineState& e = Engine();
  // The list works as a stack: with head 7, releasing 4 stores 7 in record 4 and makes 4 the head,
  // so the next RecordAllocate returns 4 and restores 7.
  PutInt32(&e.WorkBuffer[FreeNextAt], handle.FreeHead);
  RecordWrite(handle, n, e.WorkBuffer.data());
  // Moved only after the record is written, so a failed write leaves the list as it was. The new
  // head reaches the file with the next header write.
  handle.FreeHead = n;
  handle.FreeCount += 1;
}

// The 1 is the header: 10 records with 3 free leave 6 in use.
std::int32_t RecordsInUse(const RecordFile& handle) { return handle.RecordCount - handle.FreeCount - 1; }

bool RecordFileCreate(const std::string& name, int size, std::int32_t rootPage) {
  // O_EXCL makes this fail when the name exists, so an existing file is never overwritten.
  const int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  const int length = std::max(size, HeaderBytes);
  std::vector<std::uint8_t> header(static_cast<std::size_t>(length), 0);
  PutInt32(&header[HeaderFreeHeadAt], NoRecord);
  PutInt32(&header[HeaderFreeCountAt], 0);
  PutInt32(&header[HeaderRootPageAt], rootPage);
  PutUint16(&header[HeaderRecordSizeAt], static_cast<std::uint16_t>(size));
  const bool ok = Transfer(fd, header.data(), length, 0, true) == length;
  // Saved before the close, which may change errno.
  const int saved = errno;
  const bool closed = ::close(fd) == 0;
  if (closed && ok) return true;
  // A short write need not set errno, so EIO stands in when there is no reason to report.
  const int reason = !ok ? (saved ? saved : EIO) : errno;
  ::unlink(name.c_str());   // an empty file of that name would block the next attempt
  // Restored last, since the unlink may change errno too.
  errno = reason;
  return false;
}

}  // namespace letters
