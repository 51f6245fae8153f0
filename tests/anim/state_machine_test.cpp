// Parameters, transitions, triggers and exit times, observed through the state an animator ends in.
#include "anim_fixture.h"
#include "engine/core/log.h"

namespace unseen::test {
namespace {

// This is one member of a JSON object without the outer braces, so that Controller can splice it
// in. Speed defaults to 0.2, which the LessUsesDefault case and the mistyped-set test both rely
// on; changing it changes what they prove.
constexpr const char* kParameters = R"("parameters": [
    {"name": "Speed", "type": "float", "default": 0.2},
    {"name": "Count", "type": "int"},
    {"name": "Flag", "type": "bool"},
    {"name": "Go", "type": "trigger"},
    {"name": "Back", "type": "trigger"}])";

// Both arguments must be whole JSON arrays, brackets included, since they are pasted in as they
// are. Starting from a std::string makes each + a string concatenation; two bare character
// pointers could not be added.
std::string Controller(const std::string& states, const std::string& transitions) {
    return std::string("{") + kParameters + R"(, "states": )" + states + R"(, "transitions": )" + transitions + "}";
}

constexpr const char* kTwoEmptyStates = R"([{"name": "Idle"}, {"name": "Moved"}])";

struct ConditionCase {
    // Used as the test's name suffix, so it must be unique in the suite and made of letters,
    // digits or underscores.
    const char* label;
    const char* condition;                 // JSON of the one condition on Idle -> Moved
    std::function<void(Animator&)> setUp;  // parameter changes before the frame
    bool moves;
};

class ConditionTest : public AnimTest, public ::testing::WithParamInterface<ConditionCase> {};

// The controller file has to exist before LoadRig is given its name, and setUp has to run before
// the only Tick, because a single frame must be enough for the transition to fire.
TEST_P(ConditionTest, TransitionFiresOnlyWhenItsConditionHolds) {
    const ConditionCase& c = GetParam();
    WriteFile("c.controller.json",
              Controller(kTwoEmptyStates, std::string(R"([{"from": "Idle", "to": "Moved", "conditions": [)") +
                                              c.condition + "]}]"));
    GameObject* rig = LoadRig("c.controller.json");
    Animator& a = animatorOf(rig);
    c.setUp(a);
    world.Tick(kFrame);
    EXPECT_EQ(a.currentStateName(), c.moves ? "Moved" : "Idle");
}

// The comparisons are strict: 0.5 against Greater 0.5 and 0.3 against Less 0.3 both stay in Idle,
// while the untouched default 0.2 is below 0.3 and moves. The trigger conditions leave out the
// mode, and a bool that was not set counts as false.
INSTANTIATE_TEST_SUITE_P(
    Modes, ConditionTest,
    ::testing::Values(
        ConditionCase{"GreaterAbove", R"({"parameter": "Speed", "mode": "Greater", "threshold": 0.5})",
                      [](Animator& a) { a.SetFloat("Speed", 0.6f); }, true},
        ConditionCase{"GreaterAtThreshold", R"({"parameter": "Speed", "mode": "Greater", "threshold": 0.5})",
                      [](Animator& a) { a.SetFloat("Speed", 0.5f); }, false},
        ConditionCase{"LessUsesDefault", R"({"parameter": "Speed", "mode": "Less", "threshold": 0.3})",
                      [](Animator&) {}, true},
        ConditionCase{"LessAbove", R"({"parameter": "Speed", "mode": "Less", "threshold": 0.3})",
                      [](Animator& a) { a.SetFloat("Speed", 0.3f); }, false},
        ConditionCase{"IntGreater", R"({"parameter": "Count", "mode": "Greater", "threshold": 2})",
                      [](Animator& a) { a.SetInteger("Count", 3); }, true},
        ConditionCase{"IntEquals", R"({"parameter": "Count", "mode": "Equals", "threshold": 2})",
                      [](Animator& a) { a.SetInteger("Count", 2); }, true},
        ConditionCase{"IfTrue", R"({"parameter": "Flag", "mode": "If"})", [](Animator& a) { a.SetBool("Flag", true); },
                      true},
        ConditionCase{"IfFalse", R"({"parameter": "Flag", "mode": "If"})", [](Animator&) {}, false},
        ConditionCase{"IfNotFalse", R"({"parameter": "Flag", "mode": "IfNot"})", [](Animator&) {}, true},
        ConditionCase{"IfNotTrue", R"({"parameter": "Flag", "mode": "IfNot"})",
                      [](Animator& a) { a.SetBool("Flag", true); }, false},
        ConditionCase{"TriggerSet", R"({"parameter": "Go"})", [](Animator& a) { a.SetTrigger("Go"); }, true},
        ConditionCase{"TriggerReset", R"({"parameter": "Go"})",
                      [](Animator& a) {
                          a.SetTrigger("Go");
                          a.ResetTrigger("Go");
                      },
                      false}),
    [](const ::testing::TestParamInfo<ConditionCase>& info) { return std::string(info.param.label); });

TEST_F(AnimTest, TriggerIsConsumedByTheTransitionItFires) {
    // Go leads away from Idle, Back returns; the Moved -> Idle edge also needs Flag, so Go stays
    // consumed while Back waits for it.
    WriteFile("t.controller.json", Controller(kTwoEmptyStates, R"([
        {"from": "Idle", "to": "Moved", "conditions": [{"parameter": "Go"}]},
        {"from": "Moved", "to": "Idle", "conditions": [{"parameter": "Back"}, {"parameter": "Flag"}]}])"));
    Animator& a = animatorOf(LoadRig("t.controller.json"));
    // Both triggers are set before the first frame. Only Go has an edge out of Idle, so that frame
    // must spend Go and leave Back pending.
    a.SetTrigger("Go");
    a.SetTrigger("Back");
    world.Tick(kFrame);
    EXPECT_EQ(a.currentStateName(), "Moved");
    world.Tick(kFrame);
    EXPECT_EQ(a.currentStateName(), "Moved") << "Back alone must not fire the two-condition edge";
    a.SetBool("Flag", true);
    world.Tick(kFrame);
    EXPECT_EQ(a.currentStateName(), "Idle") << "Back stayed set until its transition could fire";
    // The state is checked after each of the two frames. Were both triggers still set, the first
    // frame would go to Moved and the second back to Idle, and a single check at the end would
    // miss it.
    for (int i = 0; i < 2; ++i) {
        world.Tick(kFrame);
        EXPECT_EQ(a.currentStateName(), "Idle") << "Go and Back were consumed by the transitions they fired";
    }
}

TEST_F(AnimTest, AnyStateTransitionSkipsItsOwnStateUnlessAllowed) {
    WriteFile("clip.clip.json", R"({"length": 1, "loop": true})");
    WriteFile("any.controller.json", Controller(R"([{"name": "Idle"}, {"name": "Pop", "clip": "animations/clip.clip.json"}])",
                                                R"([{"from": "Any", "to": "Pop", "conditions": [{"parameter": "Go"}],
                                                     "canTransitionToSelf": true},
                                                    {"from": "Any", "to": "Idle", "conditions": [{"parameter": "Flag"}]}])"));
    Animator& a = animatorOf(LoadRig("any.controller.json"));
    a.SetTrigger("Go");
    // Go is spent on entering Pop in the first frame, so the frames that follow only advance the
    // clip: 0.5 s less one 0.125 s frame gives 0.375 of the 1 s length.
    Run(0.5f);
    EXPECT_EQ(a.currentStateName(), "Pop");
    EXPECT_FLOAT_EQ(a.currentNormalizedTime(), 0.375f);  // entered after the first frame's advance
    a.SetTrigger("Go");
    world.Tick(kFrame);
    EXPECT_EQ(a.currentStateName(), "Pop");
    EXPECT_FLOAT_EQ(a.currentNormalizedTime(), 0.0f) << "a re-fired trigger restarts the state";
    a.SetBool("Flag", true);
    Run(0.5f);
    EXPECT_EQ(a.currentStateName(), "Idle");
}

TEST_F(AnimTest, ExitTimeWaitsForTheStateToPlayThatFar) {
    WriteFile("one.clip.json", R"({"length": 1, "loop": false})");
    WriteFile("loop.clip.json", R"({"length": 1, "loop": true})");
    WriteFile("e.controller.json",
              Controller(R"([{"name": "Once", "clip": "animations/one.clip.json"},
                             {"name": "Cycle", "clip": "animations/loop.clip.json"}, {"name": "Done"}])",
                         R"([{"from": "Once", "to": "Cycle", "exitTime": 0.75},
                             {"from": "Cycle", "to": "Done", "exitTime": 0.5, "conditions": [{"parameter": "Flag"}]}])"));
    Animator& a = animatorOf(LoadRig("e.controller.json"));
    // The clip lasts 1 s, so seconds equal normalized time. 0.625 is short of the 0.75 exit time,
    // and one more 0.125 s frame reaches it exactly, which is enough to leave. Eighths are exact
    // in binary, so no rounding blurs the threshold.
    Run(0.625f);
    EXPECT_EQ(a.currentStateName(), "Once");
    world.Tick(kFrame);
    EXPECT_EQ(a.currentStateName(), "Cycle");
    // A looping state passes its exit time once a loop: Flag set after the half-way point waits for
    // the next loop's half.
    Run(0.625f);
    // Cycle stands at 0.625 here, already past 0.5. The next 0.75 s bring it to 1.375, or 0.375
    // into the second loop, and the following frame reaches 1.5, the second half-way point.
    a.SetBool("Flag", true);
    Run(0.75f);
    EXPECT_EQ(a.currentStateName(), "Cycle");
    world.Tick(kFrame);
    EXPECT_EQ(a.currentStateName(), "Done");
}

TEST_F(AnimTest, UnknownOrMistypedParameterWarnsOncePerName) {
    WriteFile("w.controller.json", Controller(kTwoEmptyStates, "[]"));
    Animator& a = animatorOf(LoadRig("w.controller.json"));
    // Capturing starts after loading, so that messages from the load are not counted.
    LogCapture log;
    // Nine bad calls are made in three rounds, yet two warnings are expected: one for Sped, shared
    // by SetFloat and SetTrigger, and one for Speed.
    for (int i = 0; i < 3; ++i) {
        a.SetFloat("Sped", 1.0f);
        a.SetBool("Speed", true);
        a.SetTrigger("Sped");  // same name: already reported
        world.Tick(kFrame);
    }
    EXPECT_EQ(log.count(LogLevel::Warning), 2);
    EXPECT_TRUE(log.contains(LogLevel::Warning, "'Sped' does not exist"));
    EXPECT_TRUE(log.contains(LogLevel::Warning, "'Speed' is a float, not a bool"));
    EXPECT_FLOAT_EQ(a.GetFloat("Speed"), 0.2f) << "a mistyped set changes nothing";
}

TEST_F(AnimTest, PlayJumpsToAStateAndAnUnknownOneIsReportedOnce) {
    WriteFile("p.controller.json", Controller(kTwoEmptyStates, "[]"));
    Animator& a = animatorOf(LoadRig("p.controller.json"));
    // Play takes effect at once, with no Tick in between, and its second argument is the
    // normalized time to start at.
    a.Play("Moved", 0.5f);
    EXPECT_EQ(a.currentStateName(), "Moved");
    EXPECT_FLOAT_EQ(a.currentNormalizedTime(), 0.5f);
    LogCapture log;
    a.Play("Nowhere");
    a.Play("Nowhere");
    EXPECT_EQ(log.count(LogLevel::Warning), 1);
    EXPECT_EQ(a.currentStateName(), "Moved");
}

}  // namespace
}  // namespace unseen::test
