// Answers of platform services reach the main thread in a later frame's input phase, in the order
// posted, also when they were posted from another thread.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "engine/core/world.h"
#include "engine/services/service_answers.h"

namespace unseen {
namespace {

TEST(ServiceAnswersTest, AnAnswerWaitsForItsFrameAndAnswersKeepTheirOrder) {
    ServiceAnswers answers;
    std::vector<int> delivered;
    answers.Post([&] { delivered.push_back(1); });
    answers.Post([&] { delivered.push_back(3); }, 3);
    answers.Post([&] { delivered.push_back(2); });
    answers.Post([&] { delivered.push_back(0); }, 0);  // never inside the call: counts as the next frame
    EXPECT_TRUE(delivered.empty());
    answers.DeliverFrame();
    EXPECT_EQ(delivered, (std::vector<int>{1, 2, 0}));
    answers.DeliverFrame();
    EXPECT_EQ(delivered.size(), 3u);
    answers.DeliverFrame();
    EXPECT_EQ(delivered, (std::vector<int>{1, 2, 0, 3}));
    EXPECT_EQ(answers.pending(), 0u);
}

TEST(ServiceAnswersTest, AnAnswerPostedWhileDeliveringWaitsForTheNextFrame) {
    ServiceAnswers answers;
    int second = 0;
    answers.Post([&] { answers.Post([&] { ++second; }); });
    answers.DeliverFrame();
    EXPECT_EQ(second, 0);
    answers.DeliverFrame();
    EXPECT_EQ(second, 1);
}

TEST(ServiceAnswersTest, AnswersFromAnotherThreadAreDeliveredOnTheMainThreadInTheInputPhase) {
    TypeRegistry registry;
    AssetStore assets;
    World world(registry, assets);
    ServiceAnswers answers(&world);
    const std::thread::id mainThread = std::this_thread::get_id();
    std::vector<std::thread::id> ranOn;
    std::thread platform([&] {
        for (int i = 0; i < 100; ++i) answers.Post([&] { ranOn.push_back(std::this_thread::get_id()); });
    });
    platform.join();
    EXPECT_TRUE(ranOn.empty());
    world.Tick(0.016f);
    ASSERT_EQ(ranOn.size(), 100u);
    for (std::thread::id id : ranOn) EXPECT_EQ(id, mainThread);
}

}  // namespace
}  // namespace unseen
