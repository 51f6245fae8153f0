// Clips keying transforms and component fields, playback speed and time modes, crossfades, blends
// and animation events.
#include "anim_fixture.h"
#include "engine/core/log.h"

namespace unseen::test {
namespace {

// One second: the child's position rises 0 -> 2, the Dial's level 0 -> 10 and its tint's alpha 1 -> 0;
// its lamp switches on half way (stepped).
constexpr const char* kRise = R"({"length": 1, "loop": false, "curves": [
    {"path": "Arm", "property": "localPosition", "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [0, 2, 0]}]},
    {"component": "Dial", "field": "level", "keys": [{"time": 0, "value": 0}, {"time": 1, "value": 10}]},
    {"component": "Dial", "field": "tint.a", "keys": [{"time": 0, "value": 1}, {"time": 1, "value": 0}]},
    {"component": "Dial", "field": "lit", "keys": [{"time": 0, "value": false}, {"time": 0.5, "value": true}]},
    {"path": "Arm", "component": "Dial", "field": "offset", "interpolation": "step",
     "keys": [{"time": 0, "value": [1, 1, 1]}, {"time": 0.75, "value": [3, 3, 3]}]}]})";

// A single state and no parameters: the animator enters Rise by itself, without a call to Play.
constexpr const char* kRiseController = R"({"states": [{"name": "Rise", "clip": "animations/rise.clip.json"}]})";

TEST_F(AnimTest, ClipKeysChildTransformAndComponentFields) {
    WriteFile("rise.clip.json", kRise);
    WriteFile("rise.controller.json", kRiseController);
    GameObject* rig = LoadRig("rise.controller.json");
    GameObject* arm = rig->FindChild("Arm");
    // Set after loading and before the first tick, so the red checked below is a value that no key
    // holds.
    dialOf(rig).tint = {0.2f, 0.4f, 0.6f, 1.0f};
    // Four frames reach the middle of the clip: the arm at 2 * 0.5 = 1, the level at 10 * 0.5 = 5
    // and the alpha at 0.5.
    Run(0.5f);
    EXPECT_FLOAT_EQ(arm->transform().localPosition().y, 1.0f);
    EXPECT_FLOAT_EQ(dialOf(rig).level, 5.0f);
    EXPECT_FLOAT_EQ(dialOf(rig).tint.a, 0.5f);
    EXPECT_FLOAT_EQ(dialOf(rig).tint.r, 0.2f) << "keying the alpha leaves the other channels";
    // The lamp's key lies at exactly 0.5 s, so a key counts from its own time on.
    EXPECT_TRUE(dialOf(rig).lit);
    EXPECT_EQ(dialOf(arm).offset, (Vec3{1, 1, 1})) << "a stepped curve holds until its next key";
    // Brings the time to 1.5 s, half a second past the end of the clip.
    Run(1.0f);
    EXPECT_FLOAT_EQ(arm->transform().localPosition().y, 2.0f) << "a clip that does not loop holds its end";
    EXPECT_EQ(dialOf(arm).offset, (Vec3{3, 3, 3}));
}

// One way of driving clip time: the animator's own speed, the world's time scale and the time
// mode.
struct SpeedCase {
    const char* label;
    float speed;
    float timeScale;
    const char* updateMode;  // extra Animator JSON
    float expectedLevel;     // after 0.25 s of frames
};

class PlaybackSpeedTest : public AnimTest, public ::testing::WithParamInterface<SpeedCase> {};

TEST_P(PlaybackSpeedTest, ClipTimeFollowsSpeedAndTimeMode) {
    const SpeedCase& c = GetParam();
    WriteFile("rise.clip.json", kRise);
    WriteFile("rise.controller.json", kRiseController);
    GameObject* rig = LoadRig("rise.controller.json", c.updateMode);
    // Both settings are made before the first tick, so they hold for the whole 0.25 s.
    animatorOf(rig).speed = c.speed;
    world.time().timeScale = c.timeScale;
    Run(0.25f);
    EXPECT_FLOAT_EQ(dialOf(rig).level, c.expectedLevel);
}

// The labels become part of the test names, so they must be unique and made of letters, digits or
// underscores. Paused and UnscaledWhilePaused differ in the time mode alone.
INSTANTIATE_TEST_SUITE_P(Speeds, PlaybackSpeedTest,
                         ::testing::Values(SpeedCase{"Normal", 1, 1, "", 2.5f},
                                           SpeedCase{"Double", 2, 1, "", 5.0f},
                                           SpeedCase{"SpeedZero", 0, 1, "", 0.0f},
                                           SpeedCase{"Paused", 1, 0, "", 0.0f},
                                           SpeedCase{"HalfTimeScale", 1, 0.5f, "", 1.25f},
                                           SpeedCase{"UnscaledWhilePaused", 1, 0, R"(, "updateMode": 1)", 2.5f}),
                         [](const ::testing::TestParamInfo<SpeedCase>& info) { return std::string(info.param.label); });

TEST_F(AnimTest, CrossfadeBlendsAndUnkeyedPropertiesReturnToTheirBoundValue) {
    // Up keys level 10 and the arm at y 4; Flat keys only level 0, so the arm fades back to where the
    // scene put it.
    WriteFile("up.clip.json", R"({"length": 1, "loop": true, "curves": [
        {"component": "Dial", "field": "level", "keys": [{"time": 0, "value": 10}]},
        {"path": "Arm", "property": "localPosition.y", "keys": [{"time": 0, "value": 4}]}]})");
    WriteFile("flat.clip.json", R"({"length": 1, "loop": true, "curves": [
        {"component": "Dial", "field": "level", "keys": [{"time": 0, "value": 0}]}]})");
    WriteFile("x.controller.json", R"({"parameters": [{"name": "Down", "type": "bool"}],
        "states": [{"name": "Up", "clip": "animations/up.clip.json"}, {"name": "Flat", "clip": "animations/flat.clip.json"}],
        "transitions": [{"from": "Up", "to": "Flat", "duration": 0.5, "conditions": [{"parameter": "Down"}]}]})");
    GameObject* rig = LoadRig("x.controller.json");
    GameObject* arm = rig->FindChild("Arm");
    arm->transform().setLocalPosition({1, 0, 3});  // before the animator starts: its rest pose
    world.Tick(kFrame);
    EXPECT_FLOAT_EQ(dialOf(rig).level, 10.0f);
    EXPECT_EQ(arm->transform().localPosition(), (Vec3{1, 4, 3})) << "only y is keyed";
    animatorOf(rig).SetBool("Down", true);
    world.Tick(kFrame);  // the transition starts
    EXPECT_TRUE(animatorOf(rig).IsInTransition());
    // The frame that starts the transition adds nothing to the blend, so these two frames make
    // 0.25 of 0.5 s, an even mix: level (10 + 0) / 2 = 5, and the arm's y half way from 4 to its
    // rest height 0. Counting the starting frame would give a level of 2.5.
    Run(0.25f);
    EXPECT_FLOAT_EQ(dialOf(rig).level, 5.0f);
    EXPECT_FLOAT_EQ(arm->transform().localPosition().y, 2.0f);
    // Only 0.25 s of the crossfade is left, so this runs well past its end.
    Run(0.5f);
    EXPECT_FALSE(animatorOf(rig).IsInTransition());
    EXPECT_FLOAT_EQ(dialOf(rig).level, 0.0f);
    // Flat has no curve for the arm, so y 0 is the rest pose captured at the start, not a leftover
    // of Up.
    EXPECT_EQ(arm->transform().localPosition(), (Vec3{1, 0, 3}));
}

TEST_F(AnimTest, BlendOnAFloatParameterMixesNeighbouringClips) {
    // Each clip holds one constant level, so the result depends on the mix and not on the clip
    // time.
    for (auto [name, level] : {std::pair{"idle", 0}, {"walk", 10}, {"run", 30}})
        WriteFile(std::string(name) + ".clip.json",
                  R"({"length": 1, "loop": true, "curves": [{"component": "Dial", "field": "level", "keys": [{"time": 0, "value": )" +
                      std::to_string(level) + "}]}]}");
    // The motions are listed out of threshold order, so neighbours have to be found by threshold
    // and not by place in the list.
    WriteFile("b.controller.json", R"({"parameters": [{"name": "Speed", "type": "float"}],
        "states": [{"name": "Move", "blend": {"parameter": "Speed", "motions": [
            {"clip": "animations/run.clip.json", "threshold": 1},
            {"clip": "animations/idle.clip.json", "threshold": 0},
            {"clip": "animations/walk.clip.json", "threshold": 0.5}]}}]})");
    GameObject* rig = LoadRig("b.controller.json");
    Animator& a = animatorOf(rig);
    // Speeds outside the thresholds take the end clip: -1 gives idle's 0 and 2 gives run's 30. In
    // between the mix is linear: 0.25 lies half way from idle to walk, so 5; 0.75 half way from
    // walk to run, so (10 + 30) / 2 = 20.
    for (auto [speed, level] : {std::pair{-1.0f, 0.0f}, {0.25f, 5.0f}, {0.75f, 20.0f}, {2.0f, 30.0f}}) {
        a.SetFloat("Speed", speed);
        // One frame is enough, since the blend follows the parameter without smoothing.
        world.Tick(kFrame);
        EXPECT_FLOAT_EQ(dialOf(rig).level, level) << "Speed " << speed;
    }
}

TEST_F(AnimTest, EventsCallTheNamedOperationOncePerLoopAtTheirTime) {
    // The events are out of time order too, and "Nobody" names an operation that no component here
    // registers.
    WriteFile("steps.clip.json", R"({"length": 1, "loop": true, "events": [
        {"time": 0.75, "function": "Add", "arg": 3}, {"time": 0.25, "function": "Step"}, {"time": 0, "function": "Nobody"}]})");
    WriteFile("s.controller.json", R"({"states": [{"name": "Walk", "clip": "animations/steps.clip.json"}]})");
    GameObject* rig = LoadRig("s.controller.json");
    LogCapture log;
    world.Tick(kFrame);
    world.Tick(kFrame);
    EXPECT_EQ(dialOf(rig).steps, 0) << "0.25 s not yet passed at the start of the second frame";
    // An event fires in the frame that starts at or before its time and ends after it. This third
    // frame covers 0.25 to 0.375 s, so the step at 0.25 falls here and not in the frame that ended
    // on it.
    world.Tick(kFrame);
    EXPECT_EQ(dialOf(rig).steps, 1);
    Run(2.125f);  // to 2.5 s
    EXPECT_EQ(dialOf(rig).steps, 3);  // 0.25, 1.25, 2.25
    // Add receives the event's arg, so two calls make 2 * 3.
    EXPECT_EQ(dialOf(rig).tally, 6);  // 0.75, 1.75
    EXPECT_EQ(dialOf(rig->FindChild("Arm")).steps, 0) << "events reach the animator's own object only";
    // The event at 0 came round three times, at 0, 1 and 2 s, yet is reported a single time.
    EXPECT_EQ(log.count(LogLevel::Warning), 1) << "an event without a receiver is reported once";
    // At double speed the same clip steps twice as often; paused, it does not step at all.
    animatorOf(rig).speed = 2;
    Run(1.0f);
    // One second at double speed takes the clip from 2.5 to 4.5 s, passing the steps at 3.25 and
    // 4.25: 3 + 2 = 5.
    EXPECT_EQ(dialOf(rig).steps, 5);
    world.time().timeScale = 0;
    Run(1.0f);
    EXPECT_EQ(dialOf(rig).steps, 5);
}

TEST_F(AnimTest, CurveWithAMissingTargetIsSkippedWithOneWarningAndTheRestPlays) {
    // The first curve names a child the rig lacks and the second an int field. The good curve
    // comes last, so it plays only if the other two are passed over one by one.
    WriteFile("m.clip.json", R"({"length": 1, "curves": [
        {"path": "Leg", "property": "localScale", "keys": [{"time": 0, "value": [2, 2, 2]}]},
        {"component": "Dial", "field": "steps", "keys": [{"time": 0, "value": 4}]},
        {"component": "Dial", "field": "level", "keys": [{"time": 0, "value": 7}]}]})");
    WriteFile("m.controller.json", R"({"states": [{"name": "A", "clip": "animations/m.clip.json"}]})");
    // Opened before the scene loads, so a warning counts whether it comes at loading or at the
    // first frame.
    LogCapture log;
    GameObject* rig = LoadRig("m.controller.json");
    Run(0.5f);
    EXPECT_FLOAT_EQ(dialOf(rig).level, 7.0f);
    EXPECT_EQ(dialOf(rig).steps, 0) << "an int field is not animatable";
    // One warning for each bad curve, although four frames have run: the targets are not reported
    // again every frame.
    ASSERT_EQ(log.count(LogLevel::Warning), 2);
    EXPECT_TRUE(log.contains(LogLevel::Warning, "no child 'Leg'"));
    EXPECT_TRUE(log.contains(LogLevel::Warning, "Dial.steps"));
}

}  // namespace
}  // namespace unseen::test
