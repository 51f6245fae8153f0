// A damaged controller or clip is reported once, naming the file and the place, and leaves the
// animator still; the scene that refers to it loads all the same.
#include "anim_fixture.h"
#include "engine/core/log.h"

namespace unseen::test {
namespace {

// Holds the level at 9 while a Dial starts at 0, so a clip that plays in spite of the damage shows
// up at once.
constexpr const char* kGoodClip = R"({"length": 1, "curves": [
    {"component": "Dial", "field": "level", "keys": [{"time": 0, "value": 9}]}]})";

// Both files are written in each case, the undamaged one in working order, so a single error is
// expected and it must point to the damaged one.
struct DamageCase {
    const char* label;
    const char* controller;
    const char* clip;       // animations/c.clip.json
    const char* file;       // expected in the message
    const char* place;      // expected in the message
};

class DamagedFileTest : public AnimTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedFileTest, OneErrorNamingFileAndPlaceAndTheAnimatorStaysStill) {
    const DamageCase& c = GetParam();
    WriteFile("c.controller.json", c.controller);
    WriteFile("c.clip.json", c.clip);
    // Must come before LoadRig, since the loader's report is the error being counted.
    LogCapture log;
    GameObject* rig = LoadRig("c.controller.json");
    ASSERT_NE(rig, nullptr);
    Animator& a = animatorOf(rig);
    // Game code goes on using an animator whose files are broken, so setting a parameter and
    // asking for a state must neither log anything nor start any movement.
    a.SetFloat("Speed", 1.0f);
    a.Play("A");
    Run(1.0f);
    EXPECT_FLOAT_EQ(dialOf(rig).level, 0.0f);
    EXPECT_EQ(log.count(LogLevel::Error), 1);
    EXPECT_EQ(log.count(LogLevel::Warning), 0) << "the animator adds nothing to the loader's report";
    // Stops the test when nothing was logged, because front() on an empty list is undefined.
    ASSERT_FALSE(log.texts(LogLevel::Error).empty());
    const std::string line = log.texts(LogLevel::Error).front();
    EXPECT_NE(line.find(c.file), std::string::npos) << line;
    EXPECT_NE(line.find(c.place), std::string::npos) << line;
}

// A sound controller for the cases with a damaged clip. It declares Speed and state A, so the
// calls made in the test name things that exist.
constexpr const char* kController = R"({"parameters": [{"name": "Speed", "type": "float"}],
    "states": [{"name": "A", "clip": "animations/c.clip.json"}]})";

INSTANTIATE_TEST_SUITE_P(
    Files, DamagedFileTest,
    ::testing::Values(
        DamageCase{"ControllerSyntax", "{\"states\": [\n  {\"name\": \"A\",,}\n]}", kGoodClip, "c.controller.json",
                   "line 2"},
        DamageCase{"ControllerUnknownParameter",
                   R"({"states": [{"name": "A", "clip": "animations/c.clip.json"}],
                       "transitions": [{"from": "A", "to": "A", "conditions": [{"parameter": "Sped", "mode": "Greater"}]}]})",
                   kGoodClip, "c.controller.json", "transitions[0].conditions[0].parameter"},
        DamageCase{"ControllerBadType", R"({"parameters": [{"name": "Speed", "type": "double"}], "states": [{"name": "A"}]})",
                   kGoodClip, "c.controller.json", "parameters[0].type"},
        DamageCase{"ControllerNoStates", R"({"states": []})", kGoodClip, "c.controller.json", "states"},
        DamageCase{"ClipKeyOfWrongShape", kController,
                   R"({"length": 1, "curves": [{"component": "Dial", "field": "level",
                       "keys": [{"time": 0, "value": 9}, {"time": 1, "value": [1, 2]}]}]})",
                   "c.clip.json", "curves[0].keys[1].value"},
        DamageCase{"ClipKeysOutOfOrder", kController,
                   R"({"length": 1, "curves": [{"component": "Dial", "field": "level",
                       "keys": [{"time": 0.5, "value": 9}, {"time": 0.2, "value": 1}]}]})",
                   "c.clip.json", "curves[0].keys[1].time"},
        DamageCase{"ClipEventOutsideClip", kController,
                   R"({"length": 1, "events": [{"time": 2, "function": "Step"}]})", "c.clip.json", "events[0].time"},
        DamageCase{"ClipNotJson", kController, "not json", "c.clip.json", "line 1"}),
    [](const ::testing::TestParamInfo<DamageCase>& info) { return std::string(info.param.label); });

// LoadRig itself checks that the scene loads without its controller. Setting a parameter and
// running four frames must then add no further error.
TEST_F(AnimTest, MissingControllerFileIsReportedOnceAndNothingMoves) {
    LogCapture log;
    GameObject* rig = LoadRig("absent.controller.json");
    animatorOf(rig).SetBool("IsTransitioning", true);
    Run(0.5f);
    EXPECT_EQ(log.count(LogLevel::Error), 1);
    EXPECT_TRUE(log.contains(LogLevel::Error, "absent.controller.json"));
    // Without a controller there is no state to be in, and the name comes back empty.
    EXPECT_TRUE(animatorOf(rig).currentStateName().empty());
}

}  // namespace
}  // namespace unseen::test
