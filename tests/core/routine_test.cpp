/*
 * Tests coroutines that components start and the world resumes frame by frame. Waiter's routines
 * note their progress in a list, and a test starts them, ticks the world and compares the list. A
 * routine runs at once up to its first wait, then continues during later ticks until it finishes,
 * is stopped, throws, or loses its active object. Tests with worker tasks also poll in real time,
 * since the moment a worker finishes is not tied to frames.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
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
    // The task is taken by value, so the coroutine frame keeps its own copy across the wait.
    // result() is reached only if the task succeeded.
    Routine AwaitTask(Task<int> t) {
        co_await WaitTask(t);
        events.push_back("task=" + std::to_string(t.result()));
    }
    // With 0 the exception leaves before any wait, so it is raised inside StartRoutine; otherwise
    // it is raised during a tick.
    Routine ThrowAfter(int frames) {
        for (int i = 0; i < frames; ++i) co_await NextFrame();
        throw std::runtime_error("bad step");
    }
};

class RoutineTest : public ::testing::Test {
protected:
    // Matches the 0.1 passed to Tick, so scaled and real time advance by the same amount at scale
    // 1.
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
    // Five frames are 0.5 seconds of real time, past the 0.25 wait, while scaled time stands
    // still.
    frames(5);
    EXPECT_EQ(w->events, std::vector<std::string>{"real"});
    world.time().timeScale = 1;
    // Scaled time needs three frames to pass 0.25, as two reach only 0.2.
    frames(3);
    EXPECT_EQ(w->events, (std::vector<std::string>{"real", "scaled"}));
}

TEST_F(RoutineTest, RunsAtOnceUntilFirstWaitThenOnceAFrame) {
    Waiter* w = make();
    w->StartRoutine(w->Frames(2));
    EXPECT_EQ(w->events, std::vector<std::string>{"frame0"});
    frames(1);
    EXPECT_EQ(w->events.back(), "frame1");
    // The second tick resumes the last wait of the loop, which then ends and adds the closing
    // entry.
    frames(1);
    EXPECT_EQ(w->events.back(), "frames-done");
}

TEST_F(RoutineTest, StoppedByHandleAndEndsWithItsComponentsObject) {
    Waiter* w = make();
    RoutineHandle h = w->StartRoutine(w->Scaled(0.15));
    w->StartRoutine(w->Real(0.15));
    w->StopRoutine(h);
    EXPECT_FALSE(world.IsRoutineRunning(h));
    // The first routine was stopped by its handle; this ends the second one, which is still
    // waiting.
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
    // The wait of 10 seconds could not end within one frame, so only the destruction can stop the
    // routine.
    world.Destroy(&w->gameObject());
    frames(1);
    EXPECT_FALSE(world.IsRoutineRunning(h));
}

TEST_F(RoutineTest, AwaitedTaskResumesOnMainThread) {
    Waiter* w = make();
    Task<int> t = world.tasks().Run<int>([] { return 42; });
    w->StartRoutine(w->AwaitTask(t));
    // Each round runs a frame to let the routine resume and sleeps to give the worker time. The
    // limit of 2000 rounds turns a hang into a failed test.
    for (int i = 0; i < 2000 && w->events.empty(); ++i) {
        frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(w->events, std::vector<std::string>{"task=42"});
}

TEST_F(RoutineTest, ATaskThatThrowsEndsItsAwaitingRoutineAloneAndTheGameGoesOn) {
    Waiter* w = make();
    Waiter* other = make();
    // make() names both objects "W"; the new name makes the 'W' in the error message point to one
    // of them.
    other->gameObject().setName("Other");
    Task<int> bad = world.tasks().Run<int>([] { return Json::parse("{ not json").get<int>(); });
    LogCapture log;
    RoutineHandle h = w->StartRoutine(w->AwaitTask(bad));
    other->StartRoutine(other->Frames(50));
    // Waits without ticking, so the frame count checked below stays exact: frame0 comes at the
    // start and three ticks lead to frame3.
    for (int i = 0; i < 2000 && !bad.done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(bad.done());
    EXPECT_TRUE(bad.failed());
    frames(3);
    EXPECT_FALSE(world.IsRoutineRunning(h));
    EXPECT_TRUE(w->events.empty()) << "the routine did not go on past the failed task";
    ASSERT_EQ(log.count(LogLevel::Error), 1);
    EXPECT_TRUE(log.contains(LogLevel::Error, "'W'")) << log.lines().front().text;
    EXPECT_TRUE(log.contains(LogLevel::Error, "parse error"));
    EXPECT_EQ(other->events.back(), "frame3") << "other routines keep running";
    // The worker survived too: a later task runs.
    Task<int> good = world.tasks().Run<int>([] { return 7; });
    w->StartRoutine(w->AwaitTask(good));
    // The list is still empty after the failed task, so this loop ends on the new result alone.
    for (int i = 0; i < 2000 && w->events.empty(); ++i) {
        frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(w->events, std::vector<std::string>{"task=7"});
}

TEST_F(RoutineTest, ARoutineThatThrowsEndsAloneAtOnceOrLater) {
    Waiter* w = make();
    LogCapture log;
    RoutineHandle atOnce = w->StartRoutine(w->ThrowAfter(0));
    RoutineHandle later = w->StartRoutine(w->ThrowAfter(2));
    w->StartRoutine(w->Frames(5));
    EXPECT_FALSE(world.IsRoutineRunning(atOnce));
    EXPECT_EQ(log.count(LogLevel::Error), 1);
    // ThrowAfter(2) uses up its waits and throws on the second tick.
    frames(3);
    EXPECT_FALSE(world.IsRoutineRunning(later));
    EXPECT_EQ(log.count(LogLevel::Error), 2);
    EXPECT_TRUE(log.contains(LogLevel::Error, "bad step"));
    // Frames(5) needs five ticks to finish, and six have run by now, so neither exception stopped
    // it.
    frames(3);
    EXPECT_EQ(w->events.back(), "frames-done");
}

TEST_F(RoutineTest, CannotStartOnInactiveObject) {
    Waiter* w = make();
    w->gameObject().SetActive(false);
    LogCapture log;
    // Handle 0 means that no routine was started.
    EXPECT_EQ(w->StartRoutine(w->Frames(1)), 0u);
    EXPECT_TRUE(log.contains(LogLevel::Error, "inactive object"));
}

}  // namespace
}  // namespace unseen::test
