#pragma once
// Counts every heap allocation of the process (the global operator new is replaced where this is
// linked), so a benchmark can show that its steady-state frames allocate nothing.

namespace unseen::bench {

long AllocationCount();

}  // namespace unseen::bench
