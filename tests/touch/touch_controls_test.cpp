// The touch controls template on a phone screen, driven by scripted touches: each widget writes the
// player's input state through UICanvasControllerInput.
#include "game/player/PlayerInputs.h"
#include "touch_world.h"

namespace unseen::test {
namespace {

constexpr float kStickRange = 110;  // the template's joystickRange, canvas units
constexpr float kLookMultiplier = 0.05f;  // the template's look area magnitudeMultiplier

class TouchControls : public TouchWorld {
protected:
    void SetUp() override {
        Build(R"({"objects": [
          {"name": "EventSystem", "components": [{"type": "EventSystem"}]},
          {"name": "Player", "tag": "Player", "components": [{"type": "PlayerInputs"}]},
          {"name": "TouchControls", "template": "touch_controls"}]})");
        inputs = get<PlayerInputs>("Player");
        ASSERT_NE(inputs, nullptr);
        scale = get<Canvas>("TouchControls")->scale();
        ASSERT_GT(scale, 0.0f);
    }
    // Pixels on this screen for a distance in the template's canvas units.
    float px(float units) const { return units * scale; }

    PlayerInputs* inputs = nullptr;
    float scale = 1;
};

TEST_F(TouchControls, StickDragMovesWithDirectionAndMagnitudeAndReleaseStops) {
    struct Case {
        const char* name;
        Vec2 dragUnits;  // screen direction: x right, y down
        Vec2 expected;   // y up
    } cases[] = {
        {"half right, half up", {55, -55}, {0.5f, 0.5f}},
        {"down-left a quarter", {-27.5f, 27.5f}, {-0.25f, -0.25f}},
        {"far past the range clamps to length 1", {0, -400}, {0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Vec2 start = touchPoint("TouchControls/MoveStick");
        Vec2 drag = touchPoint("TouchControls/MoveStick", {px(c.dragUnits.x), px(c.dragUnits.y)});
        Play("[" + TouchEvent(1, 0, "down", start) + "," + TouchEvent(2, 0, "move", drag) + "]");
        Frames(2);
        EXPECT_NEAR(inputs->move.x, c.expected.x, 0.01f);
        EXPECT_NEAR(inputs->move.y, c.expected.y, 0.01f);
        // The handle follows the finger, within the range.
        Vec2 handle = get<RectTransform>("TouchControls/MoveStick/Handle")->anchoredPosition;
        EXPECT_NEAR(handle.x, c.expected.x * kStickRange, 0.5f);
        EXPECT_NEAR(handle.y, -c.expected.y * kStickRange, 0.5f);

        Play("[" + TouchEvent(1, 0, "up", drag) + "]");
        Frames(1);
        EXPECT_EQ(inputs->move, Vec2{});
        EXPECT_EQ(get<RectTransform>("TouchControls/MoveStick/Handle")->anchoredPosition, Vec2{});
    }
}

TEST_F(TouchControls, SecondFingerLooksWhileTheFirstHoldsTheStick) {
    Vec2 stick = touchPoint("TouchControls/MoveStick");
    Vec2 pushed = touchPoint("TouchControls/MoveStick", {0, -px(kStickRange)});
    Vec2 look = touchPoint("TouchControls/LookArea", {-px(200), 0});
    // 30 units right and 12 up in one frame, then the finger rests.
    Vec2 looked = touchPoint("TouchControls/LookArea", {-px(200) + px(30), -px(12)});
    Play("[" + TouchEvent(1, 0, "down", stick) + "," + TouchEvent(2, 0, "move", pushed) + "," +
         TouchEvent(2, 1, "down", look) + "," + TouchEvent(3, 1, "move", looked) + "]");
    Frames(3);
    EXPECT_NEAR(inputs->move.y, 1.0f, 0.01f);
    // Right turns right; up looks up (the area mirrors y for the camera's pitch).
    EXPECT_NEAR(inputs->look.x, 30 * kLookMultiplier, kLookMultiplier);  // within one canvas unit
    EXPECT_NEAR(inputs->look.y, -12 * kLookMultiplier, kLookMultiplier);  // within one canvas unit

    Frames(1);  // the look finger stands still: no more turning; the stick is still held
    EXPECT_EQ(inputs->look, Vec2{});
    EXPECT_NEAR(inputs->move.y, 1.0f, 0.01f);

    Play("[" + TouchEvent(1, 0, "up", pushed) + "]");
    Frames(1);
    EXPECT_EQ(inputs->move, Vec2{});
    EXPECT_EQ(eventSystem()->pressedBy(EventSystem::kFirstTouchPointer + 1),
              get<Selectable>("TouchControls/LookArea"));
}

TEST_F(TouchControls, LiftingTheLookFingerMidDragStopsTheTurn) {
    Vec2 a = touchPoint("TouchControls/LookArea");
    Vec2 b = touchPoint("TouchControls/LookArea", {px(40), 0});
    Vec2 c = touchPoint("TouchControls/LookArea", {px(80), 0});
    Play("[" + TouchEvent(1, 3, "down", a) + "," + TouchEvent(2, 3, "move", b) + "," + TouchEvent(3, 3, "move", c) +
         "," + TouchEvent(3, 3, "up", c) + "]");
    Frames(2);
    EXPECT_NEAR(inputs->look.x, 40 * kLookMultiplier, kLookMultiplier);  // within one canvas unit
    Frames(1);
    EXPECT_EQ(inputs->look, Vec2{});
}

TEST_F(TouchControls, SprintIsHeldAndJumpInteractPauseLatchOnPress) {
    Vec2 sprint = touchPoint("TouchControls/SprintButton");
    Play("[" + TouchEvent(1, 0, "down", sprint) + "]");
    Frames(3);
    EXPECT_TRUE(inputs->sprint);
    Play("[" + TouchEvent(1, 0, "up", sprint) + "]");
    Frames(1);
    EXPECT_FALSE(inputs->sprint);

    struct Case {
        const char* button;
        bool PlayerInputs::*flag;
    } cases[] = {{"TouchControls/JumpButton", &PlayerInputs::jump},
                 {"TouchControls/InteractButton", &PlayerInputs::interact},
                 {"TouchControls/PauseButton", &PlayerInputs::pause}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        Vec2 at = touchPoint(c.button);
        // A quick tap: down and up in one frame still presses.
        Play("[" + TouchEvent(1, 2, "down", at) + "," + TouchEvent(1, 2, "up", at) + "]");
        Frames(1);
        EXPECT_TRUE(inputs->*c.flag);
        Frames(2);  // the release does not clear a latched flag; its consumer does
        EXPECT_TRUE(inputs->*c.flag);
        EXPECT_FALSE(inputs->sprint);
        inputs->*c.flag = false;
    }
}

TEST_F(TouchControls, HidingTheControlsMidDragReleasesTheStick) {
    Vec2 stick = touchPoint("TouchControls/MoveStick");
    Vec2 pushed = touchPoint("TouchControls/MoveStick", {px(kStickRange), 0});
    Vec2 sprint = touchPoint("TouchControls/SprintButton");
    Play("[" + TouchEvent(1, 0, "down", stick) + "," + TouchEvent(2, 0, "move", pushed) + "," +
         TouchEvent(1, 1, "down", sprint) + "]");
    Frames(2);
    ASSERT_NEAR(inputs->move.x, 1.0f, 0.01f);
    ASSERT_TRUE(inputs->sprint);
    // The controller hides the controls when the player is frozen; nothing stays pushed.
    world->FindByPath("TouchControls")->SetActive(false);
    EXPECT_EQ(inputs->move, Vec2{});
    EXPECT_FALSE(inputs->sprint);
    // Shown again with the finger still down: the old press is over, a drag does not resume it.
    world->FindByPath("TouchControls")->SetActive(true);
    Play("[" + TouchEvent(1, 0, "move", stick) + "]");
    Frames(2);
    EXPECT_EQ(inputs->move, Vec2{});
}

TEST_F(TouchControls, ASecondFingerCannotTakeAHeldStick) {
    Vec2 stick = touchPoint("TouchControls/MoveStick");
    Vec2 right = touchPoint("TouchControls/MoveStick", {px(kStickRange), 0});
    Vec2 left = touchPoint("TouchControls/MoveStick", {-px(kStickRange) * 0.5f, 0});
    Play("[" + TouchEvent(1, 0, "down", stick) + "," + TouchEvent(2, 0, "move", right) + "," +
         TouchEvent(3, 1, "down", left) + "," + TouchEvent(4, 1, "up", left) + "]");
    Frames(4);
    EXPECT_NEAR(inputs->move.x, 1.0f, 0.01f);
}

class TouchControlsOnDesktop : public TouchWorld {};

TEST_F(TouchControlsOnDesktop, AreHidden) {
    screen.setMobile(false);
    Build(R"({"objects": [
      {"name": "EventSystem", "components": [{"type": "EventSystem"}]},
      {"name": "Player", "tag": "Player", "components": [{"type": "PlayerInputs"}]},
      {"name": "TouchControls", "template": "touch_controls"}]})");
    EXPECT_FALSE(world->FindByPath("TouchControls")->activeSelf());
}

}  // namespace
}  // namespace unseen::test
