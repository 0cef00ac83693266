// Guards around the document's file: another program or a second running copy may change it.
//   - What was loaded or saved last (size and modification time) is remembered; a save over a
//     file that has changed since asks first.
//   - A lock file beside the document (".NAME.wml": process id and host) tells a second running
//     copy that opens the same document; a lock whose process is gone is stale and taken over.
#pragma once
#include <string>

namespace files {

// Remembers the file's state after a load or a save (a missing file is remembered as missing).
void RememberDiskState(const std::string& name);
// True when the file is not as remembered (changed, replaced, created or removed since). False
// when nothing was remembered for that name.
bool ChangedOnDisk(const std::string& name);
// Before a save over the document's own file: when it changed on disk, asks whether to
// overwrite it. True: go on.
bool ConfirmOverwriteChanged(const std::string& name);

// Takes the lock of the document (releasing the one held for another); when a running copy holds
// it, says so in a message box and goes on without it.
void LockDocument(const std::string& name);
// Gives the lock back (orderly end, termination, another document).
void UnlockDocument();
// The process holding the document's lock, 0 when none or a stale one (tests, the message).
int LockHolder(const std::string& name);

void ResetDocumentGuard();

}  // namespace files
