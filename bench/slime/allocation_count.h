// Counts every allocation the benchmark process makes, on any thread (allocation_count.cpp):
// operator new in all its forms, the malloc family, oneTBB's own allocations, and the task objects
// oneTBB's algorithms take from its per-thread pools.
#pragma once

namespace bench {

long long AllocationCount();

}  // namespace bench
