// What a player hears of the thing: its footfalls as it walks (EnemyFootsteps), and the captions of
// it (EnemyCaptions): its approach while it creeps up, its steps once it is close behind, its music
// when it starts or turns angry; nothing while it holds under the player's eyes.
#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/platform/accessibility.h"
#include "game/enemy/EnemyFootsteps.h"
#include "game/story/CaptionDisplay.h"
#include "game/story/EnemyCaptions.h"
#include "tests/enemy/enemy_world.h"

namespace unseen::test {
namespace {

class EnemyCaptionsTest : public EnemyWorld {
protected:
    void BuildWithCaptions(const Setup& setup) {
        Setup s = setup;
        s.extraObjects = R"({"name": "Captions", "components": [{"type": "CaptionDisplay", "holdSeconds": 30}]})";
        Build(s);
        world->services().Set<Accessibility>(&accessibility);
        enemyObject->AddComponent<EnemyCaptions>();
        // As the enemy template has it: the music source holds the chase music.
        enemyObject->GetComponent<AudioSource>()->clip = enemy->chaseMusic;
        display = world->FindByPath("Captions")->GetComponent<CaptionDisplay>();
    }
    std::vector<std::string> shown() const { return display->shownKeys(); }
    ~EnemyCaptionsTest() override { world->services().Set<Accessibility>(nullptr); }

    Accessibility accessibility;
    CaptionDisplay* display = nullptr;
};

using Keys = std::vector<std::string>;

TEST_F(EnemyCaptionsTest, ItsApproachThenItsStepsBehindThePlayer) {
    Setup s;
    s.player = {0, 0, 0};
    s.playerYaw = 180;  // the thing is behind, 12 m off
    s.enemy = {0, 0, 12};
    BuildWithCaptions(s);
    enemy->StartChase();
    Seconds(0.3f);
    EXPECT_EQ(shown(), Keys{"enemyApproach"}) << "heard coming while still beyond arm's reach of the steps";
    while (distanceToPlayer() > 6.0f && world->time().time < 10) Frames(1);
    Frames(2);
    EXPECT_EQ(shown(), (Keys{"enemyApproach", "footstepsBehind"}));
}

TEST_F(EnemyCaptionsTest, NothingWhileItHoldsUnderThePlayersEyes) {
    Setup s;
    s.enemy = {0, 0, 10};  // the player looks along +Z, straight at it
    BuildWithCaptions(s);
    enemy->StartChase();
    Seconds(1.0f);
    EXPECT_TRUE(shown().empty()) << testing::PrintToString(shown());
}

TEST_F(EnemyCaptionsTest, TheMusicStartingAndTurningAngry) {
    Setup s;
    s.enemy = {0, 0, 20};
    BuildWithCaptions(s);
    enemy->EnableChaseMusic();
    Frames(1);
    EXPECT_EQ(shown(), Keys{"chaseMusic"});
    enemy->StartAngryChase();
    Frames(1);
    EXPECT_EQ(shown(), (Keys{"chaseMusic", "angryChaseMusic"}));
}

TEST_F(EnemyCaptionsTest, CaptionsTurnedOffWriteNothingAndClearWhatIsUp) {
    Setup s;
    s.enemy = {0, 0, 20};
    BuildWithCaptions(s);
    enemy->EnableChaseMusic();
    Frames(1);
    ASSERT_EQ(shown().size(), 1u);
    accessibility.captions = false;
    Frames(1);
    EXPECT_TRUE(shown().empty());
    enemy->StartAngryChase();
    Frames(1);
    EXPECT_TRUE(shown().empty());
}

TEST_F(EnemyCaptionsTest, AFootfallForEveryStrideWalkedAndNoneForAMoveToAnotherSpot) {
    Setup s;
    s.playerYaw = 180;
    s.enemy = {0, 0, 14};
    BuildWithCaptions(s);
    auto* steps = enemyObject->AddComponent<EnemyFootsteps>();
    steps->source = Handle<AudioSource>(enemyObject->GetComponent<AudioSource>());
    steps->stepA = enemy->chaseMusic;  // any clip: what matters is when one plays
    Frames(1);
    enemy->StartChase();
    const float from = distanceToPlayer();
    Seconds(0.5f);
    const float walked = from - distanceToPlayer();
    ASSERT_GT(walked, 3.0f);
    EXPECT_NEAR(steps->stepsPlayed(), walked / steps->strideLength, 1.0f);

    enemy->StopChase();
    Frames(5);
    const int before = steps->stepsPlayed();
    enemyObject->transform().setPosition({0, 0, 30});  // the staging puts it elsewhere
    Frames(2);
    EXPECT_EQ(steps->stepsPlayed(), before);
}

}  // namespace
}  // namespace unseen::test
