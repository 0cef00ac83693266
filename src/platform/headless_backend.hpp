// The backend of the tests: keys come from a script, time from a fake clock, and what would be
// shown is kept for inspection. A key wait never sleeps: it moves the fake clock instead.
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/backend.hpp"
#include "platform/clock.hpp"
#include "platform/key_decoder.hpp"

namespace platform {

// Thrown by a waiting ReadKey when the script has nothing left, so that a loop that would wait
// forever ends the test instead of hanging it.
class ScriptEnded : public std::runtime_error {
 public:
  ScriptEnded() : std::runtime_error("key script ended") {}
};

// One step of a key script.
struct ScriptEntry {
  enum class Kind : std::uint8_t { Key, Bytes, Wait, Call };
  Kind kind = Kind::Key;
  KeyEvent key;                  // Key: delivered as it is
  std::string bytes;             // Bytes: UTF-8 terminal input, through the real key decoder
  std::int64_t waitMs = 0;       // Wait: this much time passes before the next entry
  std::function<void()> call;    // Call: runs when the reader gets here (to look at the screen mid-way)
};

ScriptEntry Key(KeyCode code);                 // an extended or control key (KeyTyped 0)
ScriptEntry Typed(KeyCode code);               // a character typed as such (KeyTyped 1), code page 437
ScriptEntry Bytes(std::string utf8);           // raw terminal input, e.g. "\x1b[5;5~" or "ö"
ScriptEntry Wait(std::int64_t ms);
ScriptEntry Call(std::function<void()> call);
// Typed characters of a UTF-8 text, one Typed entry each (characters outside code page 437 become '?').
std::vector<ScriptEntry> TypedText(std::string_view utf8);

class HeadlessBackend final : public Backend {
 public:
  explicit HeadlessBackend(FakeClock& clock, KeyDecoderOptions decoder = {});

  // Appends to the script.
  void Script(std::vector<ScriptEntry> entries);
  void Script(ScriptEntry entry);
  // True when every entry has been used.
  bool ScriptDone() const { return script_.empty() && !decoder_.HasEvent() && !decoder_.Pending(); }

  void Present(const ScreenState& screen) override;
  // Returns the next event; with timeoutMs > 0 a Wait entry uses up to that much fake time.
  // A negative timeout waits as long as the script says. Throws ScriptEnded when a wait
  // (timeoutMs != 0) finds the script used up; ReadKey(0) then just returns nothing.
  std::optional<KeyEvent> ReadKey(int timeoutMs) override;
  // True when a key is ready without time passing; a Call entry in front counts as no key.
  bool KeyWaiting() override;
  // Drops decoded events and the rest of the Bytes entry being read; later entries are keys
  // pressed after the flush and stay.
  void FlushKeys() override;
  void Beep() override { ++beeps_; }
  TerminalSize Size() override { return size_; }
  bool HasColours() override { return colours_; }
  void Invalidate() override { ++invalidations_; }
  bool HasMouse() override { return mouse_; }
  // Lets time pass as the script says: a Wait entry is used up, and the keys behind it are
  // typed during the pause (it ends early then); keys scripted without a Wait in front of them
  // are typed after it.
  void Pause(int ms) override;

  void SetSize(TerminalSize size) { size_ = size; }
  void SetColours(bool on) { colours_ = on; }
  void SetMouse(bool on) { mouse_ = on; }

  int Beeps() const { return beeps_; }
  int Presents() const { return presents_; }
  int Invalidations() const { return invalidations_; }
  // The screen as last presented (cells, cursor position and shape).
  const ScreenState& Presented() const { return presented_; }
  FakeClock& Clock() { return clock_; }

 private:
  // Feeds immediate entries (Key, Bytes, Call) into the decoder until an event is ready or a
  // Wait or the end of the script is reached. Without runCalls a Call also stops it: a Call is a
  // moment when nothing is typed and a person looks at the screen.
  void TakeImmediate(bool runCalls = true);
  void Feed(const std::string& bytes);

  FakeClock& clock_;
  KeyDecoder decoder_;
  std::deque<ScriptEntry> script_;
  std::deque<KeyEvent> queue_;   // decoded or scripted events ready to be read
  ScreenState presented_;
  TerminalSize size_;
  bool colours_ = true;
  bool mouse_ = true;
  int beeps_ = 0;
  int presents_ = 0;
  int invalidations_ = 0;
};

}  // namespace platform
