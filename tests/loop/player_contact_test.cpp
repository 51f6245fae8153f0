// The player's contacts with the enemy and its pause input: the game-over on touch (also while paused
// or talking), and the pause press during the intro on a first and on a later run.
#include "engine/dialogue/dialogue_runtime.h"
#include "engine/timeline/timeline_player.h"
#include "tests/loop/loop_world.h"

namespace unseen::test {
namespace {

class PlayerContactTest : public LoopWorld {
protected:
    void Touch() {
        PlaceEnemy({0, 0, 0.6f});  // the capsules overlap
        Frames(2);
    }
    TimelinePlayer* intro(int n) const {
        return world->FindByPath(n == 1 ? "Intro/Intro1" : "Intro/Intro2")->GetComponent<TimelinePlayer>();
    }

    // The touch on a desktop or a phone: what it leaves, checked for both.
    void ExpectCaught(bool mobile) {
        BuildLoop({.mobile = mobile});
        GameObject* touch = world->FindByPath("TouchControls");
        enemy->StartChase();
        Touch();
        EXPECT_TRUE(controller->disableMovement);
        EXPECT_FALSE(enemy->isChasing());
        EXPECT_TRUE(gameOver->activeSelf());
        EXPECT_FALSE(touch->activeSelf()) << "hidden on a phone, never shown on a desktop";
        Vec3 at = position();
        Play(R"([{"frame": 1, "key": "w", "down": true}])");
        Frames(20);
        EXPECT_EQ(position(), at);
    }
};

TEST_F(PlayerContactTest, TheEnemysTouchFreezesThePlayerStopsTheChaseAndBeginsTheGameOver) { ExpectCaught(false); }

TEST_F(PlayerContactTest, OnAPhoneTheTouchAlsoHidesTheTouchControls) { ExpectCaught(true); }

TEST_F(PlayerContactTest, WhilePausedTheTouchWaitsForTheResume) {
    BuildLoop();
    menu->Pause();
    Touch();
    Frames(20);
    EXPECT_FALSE(gameOver->activeSelf()) << "no physics step at time scale 0, no contact";
    menu->Resume();
    Frames(2);
    EXPECT_TRUE(gameOver->activeSelf());
    EXPECT_TRUE(controller->disableMovement) << "the touch after the resume froze the player again";
}

TEST_F(PlayerContactTest, ATouchDuringADialogueStillEndsTheRun) {
    BuildLoop();
    manager->BeginByTrigger(1, false);
    Touch();
    EXPECT_TRUE(gameOver->activeSelf());
    EXPECT_TRUE(controller->disableMovement);
    EXPECT_TRUE(runtime().isActive()) << "the conversation stays on screen behind the game-over";
}

TEST_F(PlayerContactTest, OnAFirstRunThePauseInputDuringTheIntroDoesNothing) {
    BuildLoop({.intro = true});
    ASSERT_TRUE(flow->isIntroPlaying);
    for (int i = 0; i < 3; ++i) PressKey("p");
    EXPECT_FALSE(paused()) << "while the intro is marked as playing the menu never opens";
    EXPECT_TRUE(flow->isIntroPlaying);
    EXPECT_LT(intro(1)->time(), 1.0) << "the intro was not run out";
    Frames(150);  // 2.5 s
    EXPECT_FALSE(flow->isIntroPlaying) << "it played to its end";
    EXPECT_EQ(prefs.GetInt(GameManager::kFirstTimeIntroKey), 1);
    PressKey("p");
    EXPECT_TRUE(paused()) << "after the intro the press opens the menu";
}

TEST_F(PlayerContactTest, OnALaterRunThePauseInputSkipsTheIntroAndTheNextOpensTheMenu) {
    prefs.SetInt(GameManager::kFirstTimeIntroKey, 1);
    BuildLoop({.intro = true});
    PressKey("p");
    EXPECT_FALSE(flow->isIntroPlaying);
    EXPECT_FALSE(paused()) << "the press went to the skip";
    Frames(3);
    EXPECT_FALSE(intro(1)->isPlaying()) << "run out at speed";
    EXPECT_FALSE(intro(2)->isPlaying());
    PressKey("p");
    EXPECT_TRUE(paused());
}

TEST_F(PlayerContactTest, AGamePausedByItselfDuringTheIntroResumesOnThePauseInput) {
    prefs.SetInt(GameManager::kFirstTimeIntroKey, 1);
    BuildLoop({.intro = true});
    world->SetApplicationFocus(false);
    ASSERT_TRUE(paused());
    PressKey("escape");
    EXPECT_FALSE(paused()) << "the press resumes rather than skipping";
    EXPECT_TRUE(flow->isIntroPlaying) << "the intro goes on from where it stood";
}

TEST_F(PlayerContactTest, InteractIsUsedUpEveryFrameInEveryMode) {
    BuildLoop();
    for (bool frozen : {false, true}) {
        SCOPED_TRACE(frozen ? "frozen" : "free");
        if (frozen) controller->DisableMovement();
        inputs->interact = true;
        Frames(1);
        EXPECT_FALSE(inputs->interact);
    }
}

}  // namespace
}  // namespace unseen::test
