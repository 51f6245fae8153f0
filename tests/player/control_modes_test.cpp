/*
 * Checks what pausing, disabling movement and footstep playback do to the player. The mode tests
 * switch the controller's state between runs of scripted input, then look at position, the active
 * action map and the touch controls, which differ between desktop and phone scenes. The footstep
 * tests call PlayStepSound directly and read back which clips the audio backend started. Those
 * direct calls count only if the animation adds no footfalls of its own, so these tests first stop
 * the Animator.
 */
#include "engine/anim/animator.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/null_audio_backend.h"
#include "engine/input/player_input.h"
#include "player_world.h"

namespace unseen::test {
namespace {

using ControlModesTest = PlayerWorld;

TEST_F(ControlModesTest, PauseOnDesktopSwitchesMapsAndFreezes) {
    Build();
    PlayerInput* input = player->GetComponent<PlayerInput>();
    GameObject* touch = world->FindByPath("TouchControls");
    controller->PauseActions();
    EXPECT_TRUE(controller->disableMovement);
    EXPECT_EQ(input->currentActionMap()->name(), "UI_Navigation");
    Vec3 start = position();
    Play(R"([{"frame": 1, "key": "w", "down": true}])");
    Frames(30);
    EXPECT_EQ(position(), start) << "movement keys do nothing while paused";
    controller->ResumeActions();
    EXPECT_EQ(input->currentActionMap()->name(), "Gameplay");
    // No new key event is sent after resuming: "w" went down during the pause and was not
    // released, so movement here proves that held keys are picked up again.
    Frames(30);
    EXPECT_GT((position() - start).magnitude(), 0.5f) << "the held key moves the player again";
    EXPECT_FALSE(touch->activeSelf()) << "a desktop leaves the touch controls alone";
}

TEST_F(ControlModesTest, PhoneHidesAndShowsTouchControls) {
    // The third argument makes the screen report a phone and makes the scene start with
    // TouchControls active.
    Build("", "", true);
    PlayerInput* input = player->GetComponent<PlayerInput>();
    GameObject* touch = world->FindByPath("TouchControls");
    ASSERT_TRUE(touch->activeSelf());
    controller->DisableMovement();
    EXPECT_FALSE(touch->activeSelf());
    controller->EnableMovement();
    EXPECT_TRUE(touch->activeSelf());
    controller->PauseActions();
    EXPECT_FALSE(touch->activeSelf());
    EXPECT_EQ(input->currentActionMap()->name(), "Gameplay") << "phones keep the gameplay map while paused";
    controller->ResumeActions();
    EXPECT_TRUE(touch->activeSelf());
}

TEST_F(ControlModesTest, FrozenInTheAirStaysThereAndEasesTheAnimationToRest) {
    // Starting 10 m up leaves room: Build's 30 frames plus the 20 below are about 0.83 s, a fall
    // of roughly 5 m at 15 m/s², so the player is still in the air when frozen.
    Build("", "", false, "[0, 10, 0]");
    Play(R"([{"frame": 1, "key": "w", "down": true}])");
    Frames(20);
    controller->DisableMovement();
    Vec3 frozenAt = position();
    Frames(120);
    EXPECT_EQ(position(), frozenAt);
    EXPECT_FLOAT_EQ(controller->animatorSpeedValue(), 0.0f);
}

class FootstepTest : public PlayerWorld {
protected:
    // The clips the player's audio source started, in order.
    std::vector<std::string> playedClips() {
        std::vector<std::string> out;
        auto* audio = world->services().Get<AudioSystem>();
        // Requires the null backend, whose voice list is what makes played clips observable
        // without a sound device.
        auto* backend = dynamic_cast<NullAudioBackend*>(&audio->backend());
        for (const auto* v : backend->voices()) out.push_back(v->clip->path());
        return out;
    }
    void walk() {
        player->GetComponent<Animator>()->speed = 0;  // footfalls only when the test calls them
        Play(R"([{"frame": 1, "key": "w", "down": true}])");
        // PlayStepSound is silent for a player standing still, so the walk has to be under way
        // before a test calls it.
        Frames(10);
    }
};

TEST_F(FootstepTest, AlternatesBetweenTheTwoClips) {
    Build();
    walk();
    for (int i = 0; i < 3; ++i) controller->PlayStepSound();
    EXPECT_EQ(playedClips(), (std::vector<std::string>{"sounds/step_a.ogg", "sounds/step_b.ogg", "sounds/step_a.ogg"}));
}

TEST_F(FootstepTest, OnlyStepBPlaysEveryTimeOnlyStepAPlaysOnce) {
    // Build already writes a stepA clip, and these fields land after it in the same JSON object,
    // so the test relies on the later duplicate key winning.
    Build(R"("stepA": null)");
    walk();
    for (int i = 0; i < 3; ++i) controller->PlayStepSound();
    EXPECT_EQ(playedClips().size(), 3u);
    for (const auto& c : playedClips()) EXPECT_EQ(c, "sounds/step_b.ogg");
}

TEST_F(FootstepTest, OnlyStepAPlaysOnceThenSilence) {
    Build(R"("stepB": null)");
    walk();
    for (int i = 0; i < 3; ++i) controller->PlayStepSound();
    // Three calls give one entry: with no second clip, the sequence does not come back to the
    // first.
    EXPECT_EQ(playedClips(), std::vector<std::string>{"sounds/step_a.ogg"});
}

TEST_F(FootstepTest, SilentStandingStillOrInTheAir) {
    Build();
    player->GetComponent<Animator>()->speed = 0;
    controller->PlayStepSound();
    EXPECT_TRUE(playedClips().empty());
    // Walking and jumping together means the silence checked below comes from being airborne, not
    // from standing still.
    Play(R"([{"frame": 1, "key": "w", "down": true}, {"frame": 1, "key": "space", "down": true}])");
    // Stops on the first airborne frame; the 60-frame cap ends the wait if the jump never happens,
    // and the assertion after it reports that.
    for (int i = 0; i < 60 && controller->Grounded; ++i) Frames(1);
    ASSERT_FALSE(controller->Grounded);
    controller->PlayStepSound();
    EXPECT_TRUE(playedClips().empty());
}

TEST_F(FootstepTest, WalkingAnimationCallsFootfalls) {
    Build();
    Play(R"([{"frame": 1, "key": "w", "down": true}])");
    int changes = 0;
    // Counts frames on which the next step index differs from the previous frame. The Animator
    // keeps its normal speed here, unlike in walk(), because its events are what is being tested.
    for (int i = 0, last = controller->nextStepIndex(); i < 180; ++i) {
        Frames(1);
        changes += controller->nextStepIndex() != last;
        last = controller->nextStepIndex();
    }
    EXPECT_GE(changes, 2) << "the walk clip's events reach PlayStepSound";
}

}  // namespace
}  // namespace unseen::test
