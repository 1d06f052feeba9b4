#pragma once

// Counts heap allocations made through operator new in this program, so benchmarks can report
// what a frame allocates.

#include <cstdint>

// Allocations since the program started.
std::uint64_t HeapAllocations();
