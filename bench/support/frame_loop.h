#pragma once
// The measured loop of a per-frame benchmark: runs `frame` once per iteration and reports the heap
// allocations per frame, which should stay 0.
#include <benchmark/benchmark.h>

#include "tests/support/allocation_counter.h"

namespace unseen::bench {

template <class Frame>
void RunFramesCountingAllocations(benchmark::State& state, Frame&& frame, const char* counter = "allocs_per_frame") {
    const long before = test::AllocationCount();
    for (auto _ : state) frame();
    const long allocations = test::AllocationCount() - before;
    const auto frames = state.iterations();
    state.counters[counter] = frames ? static_cast<double>(allocations) / static_cast<double>(frames) : 0.0;
}

// The same, with `between` run before each frame outside the timing and the count: work that is not
// part of the frame measured (the next dialogue line beginning once a reveal is over, say).
template <class Between, class Frame>
void RunFramesCountingAllocationsBetween(benchmark::State& state, Between&& between, Frame&& frame,
                                         const char* counter = "allocs_per_frame") {
    long allocations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        between();
        state.ResumeTiming();
        const long before = test::AllocationCount();
        frame();
        allocations += test::AllocationCount() - before;
    }
    const auto frames = state.iterations();
    state.counters[counter] = frames ? static_cast<double>(allocations) / static_cast<double>(frames) : 0.0;
}

}  // namespace unseen::bench
