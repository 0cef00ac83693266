// Keeping typed text when the program cannot save it in the ordinary way.
//   - The rescue file: when the program is told to end (a termination signal, the terminal
//     closed) or stops for a run-time error with unsaved changes, the text goes into NAME.SAV
//     (NAME.S01 … when that exists) in the first place that takes it: beside the document, the
//     current directory, $HOME, the temporary directory.
//   - The recovery copy: while the text is unsaved, it is written in idle moments (a few seconds
//     after the last key) to a hidden file in the same places, removed after a save or an orderly
//     end, and offered when that document is opened next. A crash or SIGKILL then loses at most
//     the last seconds.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace files {

// Idle time after the last key before the recovery copy is written.
constexpr std::int64_t RecoveryDelayMs = 3000;

// The directories tried, in order, for a file about the document (each ending in "/", no
// directory twice): the document's own, the current one, $HOME, the temporary directory.
std::vector<std::string> SafePlaces(const std::string& docName);
// The document's name as an absolute path (a bare new name lies in the start directory).
std::string DocumentPath(const std::string& docName);

// Writes the unsaved text into a rescue file and keeps a line for the standard output that
// names where it went (or that it could not be saved). Nothing when the text is saved. True when
// the text is safe in a rescue file.
bool RescueUnsavedText();

// The key reader's idle step: idleMs since the last key. Writes the recovery copy once the text
// is unsaved and idleMs reaches RecoveryDelayMs with keys typed since the last copy; removes the
// copy once the text is saved or the document changed.
void RecoveryIdle(std::int64_t idleMs);
// Writes the recovery copy now (unsaved text only); false when no place took it.
bool WriteRecoveryCopy();
// Removes the recovery copy written last (after a save, an orderly end, a rescue).
void RemoveRecoveryCopy();
// Where the last recovery copy lies; empty when there is none.
const std::string& RecoveryCopyName();

// The recovery copy of a document, when one exists in one of the safe places and holds that
// document's text.
std::optional<std::string> FindRecoveryCopy(const std::string& docName);
// After a document was opened: offers its recovery copy. "Ja" puts the copy's text in place of
// the document (unsaved, so that the user saves it); "Nein" removes the copy; Esc leaves it for
// the next time. True when the copy was taken.
bool OfferRecoveryCopy();

// Forgets the module's state (tests).
void ResetRecovery();

}  // namespace files
