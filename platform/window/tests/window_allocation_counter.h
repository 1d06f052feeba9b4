#pragma once

// Counts the heap allocations made through operator new in the windowing tests, so a test can
// show that a steady run of an operation allocates nothing.

#include <cstdint>

// Allocations since the program started.
std::uint64_t WindowTestAllocations();
