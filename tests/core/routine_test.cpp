#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/core/log.h"
#include "probe.h"

namespace unseen::test {
namespace {

class Waiter : public Component {
public:
    std::vector<std::string> events;
    Routine Scaled(double s) {
        co_await WaitForSeconds(s);
        events.push_back("scaled");
    }
    Routine Real(double s) {
        co_await WaitForSecondsRealtime(s);
        events.push_back("real");
    }
    Routine Frames(int n) {
        for (int i = 0; i < n; ++i) {
            events.push_back("frame" + std::to_string(i));
            co_await NextFrame();
        }
        events.push_back("frames-done");
    }
    Routine AwaitTask(Task<int> t) {
        co_await WaitTask(t);
        events.push_back("task=" + std::to_string(t.result()));
    }
};

class RoutineTest : public ::testing::Test {
protected:
    RoutineTest() : world(registry, assets) { world.time().fixedDeltaTime = 0.1f; }
    Waiter* make() { return world.CreateObject("W")->AddComponent<Waiter>(); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) world.Tick(0.1f);
    }
    TypeRegistry registry;
    AssetStore assets;
    World world;
};

TEST_F(RoutineTest, PausedScaledWaitStopsWhileRealWaitGoesOn) {
    Waiter* w = make();
    w->StartRoutine(w->Scaled(0.25));
    w->StartRoutine(w->Real(0.25));
    world.time().timeScale = 0;
    frames(5);
    EXPECT_EQ(w->events, std::vector<std::string>{"real"});
    world.time().timeScale = 1;
    frames(3);
    EXPECT_EQ(w->events, (std::vector<std::string>{"real", "scaled"}));
}

TEST_F(RoutineTest, RunsAtOnceUntilFirstWaitThenOnceAFrame) {
    Waiter* w = make();
    w->StartRoutine(w->Frames(2));
    EXPECT_EQ(w->events, std::vector<std::string>{"frame0"});
    frames(1);
    EXPECT_EQ(w->events.back(), "frame1");
    frames(1);
    EXPECT_EQ(w->events.back(), "frames-done");
}

TEST_F(RoutineTest, StoppedByHandleAndEndsWithItsComponentsObject) {
    Waiter* w = make();
    RoutineHandle h = w->StartRoutine(w->Scaled(0.15));
    w->StartRoutine(w->Real(0.15));
    w->StopRoutine(h);
    EXPECT_FALSE(world.IsRoutineRunning(h));
    w->gameObject().SetActive(false);
    frames(5);
    EXPECT_TRUE(w->events.empty());
    w->gameObject().SetActive(true);
    frames(5);
    EXPECT_TRUE(w->events.empty()) << "deactivation ends routines for good";
}

TEST_F(RoutineTest, DestroyingOwnerMidWaitFreesTheRoutine) {
    Waiter* w = make();
    RoutineHandle h = w->StartRoutine(w->Scaled(10));
    world.Destroy(&w->gameObject());
    frames(1);
    EXPECT_FALSE(world.IsRoutineRunning(h));
}

TEST_F(RoutineTest, AwaitedTaskResumesOnMainThread) {
    Waiter* w = make();
    Task<int> t = world.tasks().Run<int>([] { return 42; });
    w->StartRoutine(w->AwaitTask(t));
    for (int i = 0; i < 2000 && w->events.empty(); ++i) {
        frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(w->events, std::vector<std::string>{"task=42"});
}

TEST_F(RoutineTest, CannotStartOnInactiveObject) {
    Waiter* w = make();
    w->gameObject().SetActive(false);
    LogCapture log;
    EXPECT_EQ(w->StartRoutine(w->Frames(1)), 0u);
    EXPECT_TRUE(log.contains(LogLevel::Error, "inactive object"));
}

}  // namespace
}  // namespace unseen::test
