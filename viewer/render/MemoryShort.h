#pragma once
// Allocations that found no memory. Qt, fontconfig and dxflib use memory they do not check: in the
// viewer's program an allocation that fails gives up a reserve of address space held for that
// moment and is tried again (viewer/MemoryReserve.cpp), so that the work goes on to the next place
// that looks at this count and ends there, said as memory running out. Elsewhere no reserve is
// held and the count stays at zero.
namespace render {

// Takes the reserve, from now on for the whole program.
void HoldMemoryReserve();
// Gives it up and counts a failed allocation (the program's own allocator, on a failure).
void GiveUpMemoryReserve();
// Before work that uses memory without checking it: false when the reserve was given up and
// cannot be taken again (memory is still short). True where no reserve is held.
bool RetakeMemoryReserve();

// How many allocations have failed so far in this program.
unsigned long AllocationsFailed();
// Throws std::bad_alloc when an allocation has failed since `before` was counted.
void ThrowIfAllocationsFailedSince(unsigned long before);

} // namespace render
