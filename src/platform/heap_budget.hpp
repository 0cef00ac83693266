// The heap budget: the free memory that the program accounts itself (line blocks, format
// buffers, window save areas), standing in for the DOS heap that the memory checks test.
#pragma once
#include <cstdint>

namespace platform {

// Default: room for 9999 lines of 140 characters (1.42 MB with their slots) plus every
// reserve the program keeps, with margin. Figures shown to the user are clamped to their columns.
constexpr std::int64_t DefaultHeapBudget = 1600000;

// Sets the budget (bytes). WORTMAL_HEAP in the environment overrides the default at start-up.
void HeapSetBudget(std::int64_t bytes);
void HeapInitFromEnvironment();
// Takes bytes from the budget; false (nothing taken) when fewer than that are free.
bool HeapTake(std::int64_t bytes);
void HeapGive(std::int64_t bytes);
// Free bytes (MemAvail) and the largest free block (MaxAvail); the same figure here.
std::int64_t HeapFree();
std::int64_t HeapLargestFree();
std::int64_t HeapBudget();

}  // namespace platform
