// EnemyCaptions: what a player would hear of the thing, written as captions: its approach while it
// creeps up, its steps once it is close behind, its music when it starts or turns angry; nothing
// while it holds under the player's eyes.
#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/platform/accessibility.h"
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

}  // namespace
}  // namespace unseen::test
