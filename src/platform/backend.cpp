// The backend in use.
#include "platform/backend.hpp"

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <thread>

namespace platform {

namespace {
Backend* current = nullptr;
}  // namespace

void Backend::Pause(int ms) {
  constexpr int SliceMs = 5;
  // Sleeps in slices of at most 5 ms, so a key ends the pause quickly: 12 ms pass as 5, 5 and 2.
  for (int waited = 0; waited < ms && !KeyWaiting(); waited += SliceMs)
    std::this_thread::sleep_for(std::chrono::milliseconds(std::min(SliceMs, ms - waited)));
}

Backend& TheBackend() {
  // SetBackend must have run first; HasBackend asks without throwing.
  if (!current) throw std::logic_error("no screen backend installed");
  return *current;
}

void SetBackend(Backend* backend) { current = backend; }
bool HasBackend() { return current != nullptr; }

}  // namespace platform
