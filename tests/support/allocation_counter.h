#pragma once
// Counts every heap allocation of the process (the global operator new is replaced in programs that
// call AllocationCount), so a test or benchmark can show that a per-frame path allocates nothing.

namespace unseen::test {

long AllocationCount();

}  // namespace unseen::test
