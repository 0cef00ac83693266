// Heap budget accounting.
#include "platform/heap_budget.hpp"

#include <cstdlib>
#include <string>

namespace platform {

namespace {
std::int64_t budget = DefaultHeapBudget;   // total bytes the program may account
std::int64_t used = 0;                     // bytes taken now
}  // namespace

// What is already taken stays taken: a budget below it makes HeapFree negative and refuses further
// positive takes.
void HeapSetBudget(std::int64_t bytes) { budget = bytes; }

void HeapInitFromEnvironment() {
  if (const char* v = std::getenv("WORTMAL_HEAP")) {
    char* end = nullptr;
    long long n = std::strtoll(v, &end, 10);
    // Only a whole positive number counts; "12x" or "0" leaves the budget as it was.
    if (end != v && *end == '\0' && n > 0) budget = n;
  }
}

bool HeapTake(std::int64_t bytes) {
  // Compared by subtraction, as used + bytes could overflow for a huge request.
  if (bytes > budget - used) return false;
  used += bytes;
  return true;
}

// Giving back too much stops at zero, so free never exceeds the budget.
void HeapGive(std::int64_t bytes) { used = bytes > used ? 0 : used - bytes; }
std::int64_t HeapFree() { return budget - used; }
std::int64_t HeapLargestFree() { return budget - used; }
std::int64_t HeapBudget() { return budget; }

}  // namespace platform
