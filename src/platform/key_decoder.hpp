// Turns the code points a terminal sends into KeyCodes: a pure state machine fed with code
// points and the time they arrived, so the lone-Esc wait is decided by timestamps, not by sleeping.
#pragma once
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "platform/keys.hpp"

namespace platform {

struct KeyDecoderOptions {
  int escDelayMs = 25;         // a lone Esc counts as Esc after this long without a follower
  bool linuxConsole = false;   // TERM=linux*: CSI 23~ / 24~ are Shift-F1 / Shift-F2
};

// Default options from the environment: ESCDELAY (milliseconds) and TERM.
KeyDecoderOptions KeyDecoderOptionsFromEnvironment();

class KeyDecoder {
 public:
  explicit KeyDecoder(KeyDecoderOptions options = {});

  // One code point received at nowMs (monotonic milliseconds).
  void Feed(char32_t codePoint, std::int64_t nowMs);
  // Bytes as the terminal sends them (UTF-8), read at nowMs. A character cut off at the end of a
  // read waits for its rest; malformed UTF-8 arrives as U+FFFD.
  void FeedBytes(std::string_view bytes, std::int64_t nowMs);
  bool PartialCharacter() const { return utf8Need_ > 0; }
  // Time has passed without input: settles an Esc or a cut-off sequence whose deadline is over.
  void Tick(std::int64_t nowMs);
  // Settles whatever is pending at once, as if its deadline had passed.
  void Settle();
  // When Tick must be called next, while a sequence is pending.
  std::optional<std::int64_t> Deadline() const;
  bool Pending() const { return state_ != State::Ground; }

  bool HasEvent() const { return !events_.empty(); }
  KeyEvent Pop();
  // Drops the decoded events and any sequence in progress.
  void Reset();

 private:
  enum class State : std::uint8_t { Ground, Esc, Csi, CsiBracket, Ss3, X10 };

  void Ground(char32_t cp);
  void InEsc(char32_t cp);
  void InCsi(char32_t cp);
  void InSs3(char32_t cp);
  void CutSequence(char32_t cp);
  void CsiFinal(char32_t final);
  void Ss3Final(char32_t final);
  void Emit(KeyCode code, bool typed = false);
  void Enter(State state, std::int64_t deadline);
  void Expire();

  KeyDecoderOptions options_;
  State state_ = State::Ground;
  bool altPrefix_ = false;      // an Esc came before this Esc or sequence (rxvt's Alt + function key)
  std::string params_;          // parameter and intermediate bytes of a CSI or SS3 sequence
  std::u32string mouseBytes_;   // the three bytes of an X10 mouse report
  std::int64_t now_ = 0;
  std::int64_t deadline_ = 0;
  std::deque<KeyEvent> events_;
  int utf8Need_ = 0;            // continuation bytes still to come of a character in part
  char32_t utf8Partial_ = 0;
  char32_t utf8Least_ = 0;      // the least code point its length may carry (no overlong forms)
};

}  // namespace platform
