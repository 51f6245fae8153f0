// Camera triggers: the virtual camera's priority while a tagged collider stays inside, the entry and
// exit events, and a trigger whose camera is missing.
#include "engine/core/log.h"
#include "engine/render/virtual_camera.h"
#include "tests/story/trigger_world.h"

namespace unseen::test {
namespace {

// Runs triggers that drive one shared camera. BuildWith must come first, since it sets `shot`; the
// tests then move the player and compare the camera's priority with what the tally recorded.
class CameraTriggerTest : public TriggerWorld {
protected:
    // One event listener in scene form: raising the event calls Note(text) on the Tally object,
    // which shows in its count and last text.
    static Json Note(const std::string& text) {
        return Json::array({{{"target", "Tally"}, {"component", "Tally"}, {"method", "Note"}, {"arg", text}}});
    }
    // A camera trigger at z = `z` raising "Triggers/Shot" (priority 3 to begin with).
    static Json Zone(const std::string& name, float z, const Json& more = Json::object()) {
        // The start, enter and exit priorities (3, 10 and 0) all differ, so a check can tell an
        // untouched camera from a raised or lowered one.
        Json fields = {{"virtualCamera", "Triggers/Shot"},
                       {"virtualCameraPriorityOnEnter", 10},
                       {"virtualCameraPriorityOnExit", 0},
                       {"onEntered", Note(name + " in")},
                       {"onExit", Note(name + " out")}};
        // Merged last, so a test can replace a default, as with a null virtualCamera, as well as
        // add a key.
        fields.update(more);
        return Volume(name, {0, 0, z}, fields, false, "CameraTrigger");
    }
    // Takes the list by value because it appends the camera, a sibling of the triggers, whose path
    // then is "Triggers/Shot".
    void BuildWith(std::vector<Json> triggers) {
        triggers.push_back({{"name", "Shot"}, {"components", {{{"type", "VirtualCamera"}, {"priority", 3}}}}});
        BuildTriggers(Graph(1, {Npc(1, {Line("Hi.")})}), triggers);
        shot = world->FindByPath("Triggers/Shot")->GetComponent<VirtualCamera>();
    }
    // Exactly one frame per move, which lets a test see the entry and the first stay separately.
    void Step(Vec3 p) {
        player->transform().setPosition(p);
        Frames(1);
    }
    VirtualCamera* shot = nullptr;
};

TEST_F(CameraTriggerTest, ThePriorityRisesOnTheFirstStayAndFallsOnExit) {
    BuildWith({Zone("Hall", 5)});
    Step({0, 0, 5});
    EXPECT_EQ(tally->last, "Hall in");
    EXPECT_EQ(shot->priority, 3) << "entering alone keeps the old priority";
    Step({0, 0, 5});
    EXPECT_EQ(shot->priority, 10) << "the first stay raises it";
    // Thirty more stays must not raise the entry event again.
    Frames(30);
    EXPECT_EQ(shot->priority, 10);
    EXPECT_EQ(tally->count, 1);
    Step({0, 0, 0});
    EXPECT_EQ(shot->priority, 0);
    EXPECT_EQ(tally->last, "Hall out");
    EXPECT_EQ(tally->count, 2);
}

TEST_F(CameraTriggerTest, WhileInsideTheFirstItOverrulesASecondThatLoweredTheCamera) {
    // Hall covers z 3..5, Porch 4.5..6.5, both driving the same camera.
    BuildWith({Zone("Hall", 4), Zone("Porch", 5.5f)});
    // 4.75 lies in both volumes.
    MoveTo({0, 0, 4.75f});
    ASSERT_EQ(shot->priority, 10);
    // 3.5 is in the hall alone. The porch's exit sets 0 and the hall's stay sets 10, so ending at
    // 10 shows that the exit was handled first.
    Step({0, 0, 3.5f});
    EXPECT_EQ(tally->last, "Porch out") << "the porch lowered it as the player left";
    EXPECT_EQ(shot->priority, 10) << "the hall's stay in the same step raises it again";
    Step({0, 0, 0});
    EXPECT_EQ(shot->priority, 0) << "out of both";
}

TEST_F(CameraTriggerTest, OnlyCollidersWithTheTagCount) {
    BuildWith({Zone("Hall", 5, {{"triggerTag", "Cart"}}),
               {{"name", "Cart"},
                {"tag", "Cart"},
                {"position", {0, 0, 20}},
                {"components", {{{"type", "CharacterController"}, {"height", 1}, {"radius", 0.3}}}}}});
    MoveTo({0, 0, 5});
    EXPECT_EQ(shot->priority, 3) << "the player is not what this trigger waits for";
    EXPECT_EQ(tally->count, 0);
    // The cart waits at z 20, well outside, and is then put beside the player. It needs two
    // frames: one for the entry, one for the stay that raises the priority.
    world->FindByPath("Triggers/Cart")->transform().setPosition({0.5f, 0, 4.5f});
    Frames(2);
    EXPECT_EQ(shot->priority, 10);
    EXPECT_EQ(tally->last, "Hall in");
}

TEST_F(CameraTriggerTest, AMissingCameraIsReportedOnceAndTheEventsStillRun) {
    // Capturing starts before the build because the error is logged there. Walking in and out
    // afterwards must not add a second one.
    LogCapture log;
    BuildWith({Zone("Blind", 5, {{"virtualCamera", nullptr}})});
    ASSERT_EQ(log.count(LogLevel::Error), 1);
    EXPECT_TRUE(log.contains(LogLevel::Error, "CameraTrigger on 'Triggers/Blind' has no virtualCamera"));
    MoveTo({0, 0, 5});
    MoveTo({0, 0, 0});
    EXPECT_EQ(tally->count, 2);
    EXPECT_EQ(shot->priority, 3);
    EXPECT_EQ(log.count(LogLevel::Error), 1);
}

}  // namespace
}  // namespace unseen::test
