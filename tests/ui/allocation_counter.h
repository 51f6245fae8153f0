#pragma once
// Counts heap allocations made by this test program, to show a path allocates nothing per frame.
namespace unseen::test {
long AllocationCount();
}
