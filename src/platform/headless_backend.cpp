// The scripted backend of the tests.
#include "platform/headless_backend.hpp"

#include <algorithm>

#include "platform/codepage.hpp"

namespace platform {

ScriptEntry Key(KeyCode code) {
  ScriptEntry e;
  e.key = {code, false, false};
  return e;
}

ScriptEntry Typed(KeyCode code) {
  ScriptEntry e;
  e.key = {code, true, false};
  return e;
}

ScriptEntry Bytes(std::string utf8) {
  ScriptEntry e;
  e.kind = ScriptEntry::Kind::Bytes;
  e.bytes = std::move(utf8);
  return e;
}

ScriptEntry Wait(std::int64_t ms) {
  ScriptEntry e;
  e.kind = ScriptEntry::Kind::Wait;
  e.waitMs = ms;
  return e;
}

ScriptEntry Call(std::function<void()> call) {
  ScriptEntry e;
  e.kind = ScriptEntry::Kind::Call;
  e.call = std::move(call);
  return e;
}

std::vector<ScriptEntry> TypedText(std::string_view utf8) {
  std::vector<ScriptEntry> out;
  for (char c : Cp437FromUtf8(utf8)) out.push_back(Typed(static_cast<KeyCode>(c)));
  return out;
}

HeadlessBackend::HeadlessBackend(FakeClock& clock, KeyDecoderOptions decoder)
    : clock_(clock), decoder_(decoder) {}

void HeadlessBackend::Script(std::vector<ScriptEntry> entries) {
  for (ScriptEntry& e : entries) script_.push_back(std::move(e));
}

void HeadlessBackend::Script(ScriptEntry entry) { script_.push_back(std::move(entry)); }

void HeadlessBackend::Present(const ScreenState& screen) {
  presented_ = screen;
  ++presents_;
}

// All characters of an entry carry the same fake time; a sequence unfinished at its end stays in
// the decoder for the next entry or a timeout.
void HeadlessBackend::Feed(const std::string& bytes) {
  for (char32_t cp : CodePointsFromUtf8(bytes)) decoder_.Feed(cp, clock_.NowMs());
}

// Stops as soon as an entry yields an event, so later entries stay in the script, out of reach of
// FlushKeys.
void HeadlessBackend::TakeImmediate(bool runCalls) {
  auto collect = [this] {
    while (decoder_.HasEvent()) queue_.push_back(decoder_.Pop());
  };
  collect();
  while (queue_.empty() && !script_.empty()) {
    ScriptEntry& e = script_.front();
    switch (e.kind) {
      case ScriptEntry::Kind::Key:
        decoder_.Settle();   // an Esc still pending came before this key
        collect();
        queue_.push_back(e.key);
        script_.pop_front();
        break;
      case ScriptEntry::Kind::Bytes:
        Feed(e.bytes);
        script_.pop_front();
        collect();
        break;
      case ScriptEntry::Kind::Call: {
        if (!runCalls) return;
        // Moved out and popped before it runs, since the callback may itself add entries or read
        // keys.
        auto call = std::move(e.call);
        script_.pop_front();
        if (call) call();
        break;
      }
      case ScriptEntry::Kind::Wait:
        if (e.waitMs > 0) return;
        script_.pop_front();
        break;
    }
  }
}

std::optional<KeyEvent> HeadlessBackend::ReadKey(int timeoutMs) {
  std::int64_t left = timeoutMs;   // negative: no limit
  for (;;) {
    TakeImmediate();
    if (!queue_.empty()) {
      KeyEvent event = queue_.front();
      queue_.pop_front();
      return event;
    }
    if (left == 0) return std::nullopt;
    std::optional<std::int64_t> deadline = decoder_.Deadline();
    // A pending Esc still resolves by time alone, so the script counts as ended only when there is
    // no deadline either.
    if (script_.empty() && !deadline) throw ScriptEnded();

    // Time passes: up to the next scripted input, the decoder's deadline or the timeout.
    std::int64_t step = script_.empty() ? *deadline - clock_.NowMs() : script_.front().waitMs;
    // With a Wait of 500 in front, an Esc due in 25 ms and a timeout of 100, the step is 25: the
    // Wait keeps 475, the timeout 75, and Tick releases the Esc for the next round.
    if (deadline) step = std::min(step, *deadline - clock_.NowMs());
    if (left > 0) step = std::min(step, left);
    // A deadline already past would give a negative step; the clock stands still instead and Tick
    // expires the sequence.
    step = std::max<std::int64_t>(step, 0);
    clock_.Advance(step);
    // At exactly 0 the loop still takes entries once more, so a key due at the very end of the
    // timeout is delivered.
    if (left > 0) left -= step;
    // TakeImmediate left the queue empty, so the front entry can only be a Wait.
    if (!script_.empty()) script_.front().waitMs -= step;
    decoder_.Tick(clock_.NowMs());
  }
}

bool HeadlessBackend::KeyWaiting() {
  TakeImmediate(false);
  return !queue_.empty() || decoder_.Pending();
}

void HeadlessBackend::Pause(int ms) {
  std::int64_t left = ms;
  while (left > 0 && queue_.empty() && !decoder_.Pending()) {
    if (script_.empty() || script_.front().kind != ScriptEntry::Kind::Wait) {
      clock_.Advance(left);
      return;
    }
    ScriptEntry& wait = script_.front();
    // Pause(100) before a Wait of 30 and a Key lets 30 ms pass, queues the key and ends with 70
    // unused.
    const std::int64_t step = std::min(left, wait.waitMs);
    clock_.Advance(step);
    left -= step;
    wait.waitMs -= step;
    decoder_.Tick(clock_.NowMs());
    if (wait.waitMs <= 0) TakeImmediate();
  }
}

void HeadlessBackend::FlushKeys() {
  queue_.clear();
  decoder_.Reset();
}

}  // namespace platform
