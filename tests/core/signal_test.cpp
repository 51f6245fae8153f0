// The one notification type: what listeners see when they connect, disconnect or raise again from
// inside a raise, and when the signal or a subscription goes away.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/signal.h"
#include "tests/support/allocation_counter.h"

namespace unseen::test {
namespace {

TEST(SignalTest, ListenersRunInConnectionOrderWithTheArguments) {
    Signal<int, const std::string&> s;
    std::vector<std::string> calls;
    s.Connect([&](int n, const std::string& t) { calls.push_back("a" + std::to_string(n) + t); });
    s.Connect([&](int n, const std::string& t) { calls.push_back("b" + std::to_string(n) + t); });
    s.Raise(1, "x");
    EXPECT_EQ(calls, (std::vector<std::string>{"a1x", "b1x"}));
}

TEST(SignalTest, AListenerConnectedDuringARaiseWaitsForTheNextOne) {
    Signal<> s;
    int late = 0;
    bool added = false;
    s.Connect([&] {
        // Keeps the test at one late listener; without the guard a further one would be connected
        // on each raise.
        if (!added) {
            added = true;
            s.Connect([&] { ++late; });
        }
    });
    s.Raise();
    EXPECT_EQ(late, 0);
    s.Raise();
    EXPECT_EQ(late, 1);
}

TEST(SignalTest, AListenerDisconnectedDuringARaiseIsNotCalledAgainEvenLaterInTheSameRaise) {
    Signal<> s;
    std::vector<std::string> calls;
    // Declared before the first listener, which captures it by reference. It receives its real id
    // below, before the raise reads it.
    SignalConnectionId second = 0;
    SignalConnectionId first = s.Connect([&] {
        calls.push_back("first");
        s.Disconnect(second);  // a later listener
    });
    second = s.Connect([&] { calls.push_back("second"); });
    s.Connect([&] {
        calls.push_back("third");
        s.Disconnect(first);  // an earlier one, and itself is left alone
    });
    s.Raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "third"}));
    calls.clear();
    s.Raise();
    // The third listener disconnects first again here, although that id is already gone, and this
    // must have no effect.
    EXPECT_EQ(calls, (std::vector<std::string>{"third"}));
    EXPECT_EQ(s.listenerCount(), 1u);
}

TEST(SignalTest, AListenerMayDisconnectItselfThroughItsSubscription) {
    Signal<> s;
    int calls = 0;
    // Declared empty and assigned afterwards so that the listener can capture it. The reset()
    // inside then drops the connection while that same listener is still running.
    Subscription sub;
    sub = s.Subscribe([&] {
        ++calls;
        sub.reset();
    });
    int other = 0;
    s.Connect([&] { ++other; });
    s.Raise();
    s.Raise();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(other, 2);
    EXPECT_FALSE(sub.connected());
}

TEST(SignalTest, NestedRaisesFollowTheSameRules) {
    Signal<int> s;
    std::vector<std::string> calls;
    SignalConnectionId b = 0;
    s.Connect([&](int depth) {
        calls.push_back("a" + std::to_string(depth));
        // Raises again at depth 0 alone, which keeps the recursion to one level.
        if (depth == 0) s.Raise(1);
    });
    b = s.Connect([&](int depth) {
        calls.push_back("b" + std::to_string(depth));
        if (depth == 1) s.Disconnect(b);
    });
    s.Raise(0);
    // The nested raise ran both; b removed itself there and is skipped when the outer raise reaches it.
    EXPECT_EQ(calls, (std::vector<std::string>{"a0", "a1", "b1"}));
    EXPECT_EQ(s.listenerCount(), 1u);
}

TEST(SignalTest, AListenerMayDestroyTheSignalAndTheRaiseStops) {
    // Held by a pointer so that a listener can destroy the signal while Raise is still on the
    // stack. Raise must then return without touching the signal's members or calling the second
    // listener.
    auto s = std::make_unique<Signal<>>();
    int after = 0;
    Subscription survivor;
    s->Connect([&] { s.reset(); });
    survivor = s->Subscribe([&] { ++after; });
    s->Raise();
    EXPECT_EQ(s, nullptr);
    EXPECT_EQ(after, 0);
    EXPECT_FALSE(survivor.connected());
    survivor.reset();  // outliving the signal is safe
}

TEST(SignalTest, ADestroyedSubscriptionDisconnectsItsListener) {
    Signal<> s;
    int calls = 0;
    {
        Subscription sub = s.Subscribe([&] { ++calls; });
        // The move hands over the one connection, so the raise below counts once. When the scope
        // ends, moved disconnects the listener and the empty sub has nothing left to do.
        Subscription moved = std::move(sub);
        EXPECT_FALSE(sub.connected());
        EXPECT_TRUE(moved.connected());
        s.Raise();
    }
    s.Raise();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(s.empty());
}

TEST(SignalTest, DisconnectAllDuringARaiseStopsTheRest) {
    Signal<> s;
    int later = 0;
    // The calling listener is removed along with the others, so the second raise finds nobody to
    // call.
    s.Connect([&] { s.DisconnectAll(); });
    s.Connect([&] { ++later; });
    s.Raise();
    s.Raise();
    EXPECT_EQ(later, 0);
    EXPECT_TRUE(s.empty());
}

TEST(SignalTest, RaisingAllocatesNothing) {
    Signal<int> s;
    int sum = 0;
    for (int i = 0; i < 8; ++i) s.Connect([&](int n) { sum += n; });
    // One raise before counting starts, so a cost paid on first use is left out of the
    // measurement.
    s.Raise(1);
    long before = AllocationCount();
    for (int i = 0; i < 100; ++i) s.Raise(1);
    EXPECT_EQ(AllocationCount() - before, 0);
    // 8 listeners each add 1 per raise, over 1 + 100 raises: 8 * 101 = 808. This shows that the
    // measured raises really reached the listeners.
    EXPECT_EQ(sum, 808);
}

}  // namespace
}  // namespace unseen::test
