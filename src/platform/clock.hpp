// Time source of the program: a monotonic millisecond count and the local time of day.
// Injectable, so tests advance time instead of sleeping.
#pragma once
#include <cstdint>

namespace platform {

struct LocalTime {
  int year = 0, month = 0, day = 0;      // day 1 … 31, month 1 … 12
  int hour = 0, minute = 0, second = 0;
  int weekday = 0;                        // 0 Sunday … 6 Saturday
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual std::int64_t NowMs() = 0;        // monotonic milliseconds
  virtual LocalTime Now() = 0;             // local time of day
};

// The system clock (steady clock and local time).
class SystemClock final : public Clock {
 public:
  std::int64_t NowMs() override;
  LocalTime Now() override;
};

// A clock that only moves when told to; starts at the given local time.
class FakeClock final : public Clock {
 public:
  explicit FakeClock(LocalTime start = {2026, 12, 16, 9, 30, 0, 3});
  std::int64_t NowMs() override { return nowMs_; }
  LocalTime Now() override;
  void Advance(std::int64_t ms) { nowMs_ += ms; }
  void SetTime(LocalTime t) { start_ = t; startMs_ = nowMs_; }

 private:
  LocalTime start_;
  std::int64_t startMs_ = 0;
  std::int64_t nowMs_ = 0;
};

// The clock every module reads; the system clock unless a test installs another.
Clock& TheClock();
void SetClock(Clock* clock);   // nullptr: back to the system clock

}  // namespace platform
