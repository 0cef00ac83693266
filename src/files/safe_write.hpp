// Writing a file so that a failure never loses the old one: the new content goes completely
// into a temporary file in the same directory first; only then is the back-up rotated and the
// new file renamed into place. On any failure the old file is left as it was.
#pragma once
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace files {

enum class WriteStep : std::uint8_t {
  Done,      // the new file is in place
  NotRegular,  // the name is taken by a directory, FIFO, device or a link that leads nowhere
  Create,    // the temporary file could not be created (no directory, no permission, bad name)
  Write,     // writing or flushing it failed (disk full, input/output error)
  Backup,    // the old file could not become the back-up
  Replace,   // the new file could not take the old one's name
};

struct WriteOutcome {
  WriteStep step = WriteStep::Done;
  int error = 0;             // errno of the failing call
  std::string writtenName;   // the name the file got (an existing file of another case keeps its)
  bool Ok() const { return step == WriteStep::Done; }
};

// Writes bytes as the file name. makeBackup: an existing file that is not itself a back-up
// becomes the back-up (StripExtension(name) + ".BAK") once the new content is safe on disk.
// An existing file whose name differs only in case is replaced under its own name.
// durable: the content reaches the disk before the rename (documents); a small index that
// can be rebuilt (the pick list) skips that wait.
WriteOutcome WriteFileSafely(std::string_view name, std::string_view bytes, bool makeBackup,
                             bool durable = true);

// The content of a file given piece by piece: each call puts the next piece into piece (empty
// before the call); an empty piece ends the content. A large document is so never held twice.
using ContentPieces = std::function<void(std::string& piece)>;
WriteOutcome WriteFileSafely(std::string_view name, const ContentPieces& content, bool makeBackup,
                             bool durable = true);

// The system call that writes the bytes; tests put one in that fails like a full disk.
using WriteFunction = ssize_t (*)(int fd, const void* data, size_t size);
void SetWriteFunction(WriteFunction write);   // nullptr: the system's write again

}  // namespace files
