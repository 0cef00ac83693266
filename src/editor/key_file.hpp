// Key file playback: a text file typed into the document as if its characters were keys
// (Ctrl-F3, and the loading by typing of the file menu). It runs until the file's end, or until
// Esc: a playback that takes long shows its progress on the hint line and watches the keyboard.
#pragma once
#include <optional>
#include <string_view>

#include "platform/keys.hpp"

namespace editor {

// Files larger than a document may be are not typed in.
constexpr long long MaxKeyFileBytes = 64LL << 20;
// Playback checks the keyboard and shows progress every so many characters once it has run this long.
constexpr long long KeyFileQuietMs = 300;

// Opens the file (an operating-system path) as KeyFile and switches the editor's input to it;
// false, with the keyboard kept, when it cannot be opened or is larger than MaxKeyFileBytes
// (then with a message).
bool StartKeyFile(std::string_view osPath);
// True while keys come from KeyFile.
bool KeyFilePlaying();
// The next character of KeyFile as a key (typed when above 31). At the file's end the file is
// closed, the keyboard takes over and nothing comes back. A byte 0xFF (a paragraph end in the
// program's own files, followed by its line end) is passed over.
std::optional<platform::KeyEvent> NextKeyFileKey();
// Closes KeyFile and gives the input back to the keyboard.
void StopKeyFile();

}  // namespace editor
