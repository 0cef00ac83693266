// The system clock and the fake clock for tests.
#include "platform/clock.hpp"

#include <chrono>
#include <ctime>

namespace platform {

namespace {
SystemClock systemClock;
Clock* current = &systemClock;

LocalTime FromTm(const std::tm& tm) {
  // std::tm counts years from 1900 and months from 0, so 126 and 11 become 2026 and 12.
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, tm.tm_wday};
}
}  // namespace

std::int64_t SystemClock::NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

LocalTime SystemClock::Now() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  return FromTm(tm);
}

FakeClock::FakeClock(LocalTime start) : start_(start) {}

LocalTime FakeClock::Now() {
  std::tm tm{};
  tm.tm_year = start_.year - 1900;
  tm.tm_mon = start_.month - 1;
  tm.tm_mday = start_.day;
  tm.tm_hour = start_.hour;
  tm.tm_min = start_.minute;
  // May go beyond 59, and timegm carries it over: 9:30:00 plus 90000 ms gives second 90, which
  // becomes 9:31:30.
  tm.tm_sec = start_.second + static_cast<int>((nowMs_ - startMs_) / 1000);
  tm.tm_isdst = 0;
  // Works in UTC, so the time zone of the machine does not shift the result.
  timegm(&tm);   // normalises the fields and sets the weekday
  return FromTm(tm);
}

Clock& TheClock() { return *current; }
void SetClock(Clock* clock) { current = clock ? clock : &systemClock; }

}  // namespace platform
