// The player's input state from scripted device input, through the shipped document, the action
// system, the per-player input component and its messages.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "player_rig.h"

namespace unseen::test {
namespace {

using PlayerInputState = PlayerRig;

// Follows movement from keys to stick, one change per frame, and checks the value after each.
TEST_F(PlayerInputState, KeysGiveUnnormalizedMovementAndTheStickItsOwnDeflection) {
    Build();
    // Script frames count from the call to Play, so a later script in the same test starts at 1
    // again.
    Play(R"([{"frame": 1, "key": "w", "down": true}, {"frame": 1, "key": "d", "down": true},
             {"frame": 2, "key": "w", "down": false},
             {"frame": 3, "key": "d", "down": false},
             {"frame": 4, "pad": {"leftStick": [0.3, -0.6]}},
             {"frame": 5, "pad": {"leftStick": [0, 0]}}])");
    Frames(1);
    // W and D together give the full (1, 1) instead of a diagonal scaled to length one.
    EXPECT_EQ(inputs->move, Vec2(1, 1));
    Frames(1);
    EXPECT_EQ(inputs->move, Vec2(1, 0));
    Frames(1);
    EXPECT_EQ(inputs->move, Vec2(0, 0));
    Frames(1);
    // The stick's values arrive unchanged, neither scaled up to full length nor rounded to a
    // direction.
    EXPECT_EQ(inputs->move, Vec2(0.3f, -0.6f));
    EXPECT_EQ(input->currentControlScheme(), "Gamepad") << "the scheme follows the device last used";
    Frames(1);
    EXPECT_EQ(inputs->move, Vec2(0, 0));
}

// Only a press sets a flag and only its consumer clears it, so a short press isn't lost when
// nobody reads the flag in that frame.
TEST_F(PlayerInputState, PressesLatchTheirFlagsOnce) {
    struct Case {
        const char* label;
        // A pointer to member lets the same loop check jump, interact and pause.
        bool PlayerInputs::*flag;
        std::string press, release;
    };
    // Gives only the inner members of a script event, without braces, because the loop adds the
    // frame number in front of them.
    auto key = [](const char* k, bool down) {
        return std::string(R"("key": ")") + k + R"(", "down": )" + (down ? "true" : "false");
    };
    auto pad = [](const char* b, bool down) {
        return std::string(R"("padButton": ")") + b + R"(", "down": )" + (down ? "true" : "false");
    };
    const Case cases[] = {
        {"jump/space", &PlayerInputs::jump, key("space", true), key("space", false)},
        {"jump/east", &PlayerInputs::jump, pad("east", true), pad("east", false)},
        {"interact/e", &PlayerInputs::interact, key("e", true), key("e", false)},
        {"interact/mouse", &PlayerInputs::interact, R"("button": "left", "down": true)", R"("button": "left", "down": false)"},
        {"interact/south", &PlayerInputs::interact, pad("south", true), pad("south", false)},
        {"pause/p", &PlayerInputs::pause, key("p", true), key("p", false)},
        {"pause/enter", &PlayerInputs::pause, key("enter", true), key("enter", false)},
        {"pause/escape", &PlayerInputs::pause, key("escape", true), key("escape", false)},
        {"pause/start", &PlayerInputs::pause, pad("start", true), pad("start", false)},
    };
    Build();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A reference to the live field, so each check reads the current value. It is cleared
        // first because several cases share one flag and the previous case may have left it set.
        bool& flag = inputs->*c.flag;
        flag = false;
        // The checks below stop at frames 1, 4, 5 and 8: after the first press, after its release
        // in frame 3, at the second press, and after that has been held and released. The control
        // is up again when the next case starts.
        Play("[{\"frame\": 1, " + c.press + "}, {\"frame\": 3, " + c.release + "}, {\"frame\": 5, " + c.press +
             "}, {\"frame\": 8, " + c.release + "}]");
        Frames(1);
        EXPECT_TRUE(flag) << "set by the press";
        Frames(3);
        EXPECT_TRUE(flag) << "holding and releasing leave it set";
        flag = false;  // a consumer clears it
        Frames(1);
        EXPECT_TRUE(flag) << "a new press sets it again";
        flag = false;
        Frames(3);
        EXPECT_FALSE(flag) << "holding does not set it again";
    }
}

// Presses everything that might plausibly sprint and leaves it held, then shows that the widget
// call alone changes the flag.
TEST_F(PlayerInputState, SprintComesOnlyFromTheTouchWidget) {
    Build();
    // Each event gets a frame of its own: eight keys in 1 to 8, five pad buttons in 9 to 13, the
    // right mouse button in 14 and a touch in 15.
    std::string events = "[";
    int frame = 1;
    for (const char* k : {"leftShift", "rightShift", "leftCtrl", "space", "w", "e", "tab", "leftAlt"})
        events += R"({"frame": )" + std::to_string(frame++) + R"(, "key": ")" + k + R"(", "down": true},)";
    for (const char* b : {"south", "east", "west", "north", "start"})
        events += R"({"frame": )" + std::to_string(frame++) + R"(, "padButton": ")" + b + R"(", "down": true},)";
    events += R"({"frame": )" + std::to_string(frame++) + R"(, "button": "right", "down": true},)";
    events += R"({"frame": )" + std::to_string(frame++) + R"(, "touch": {"id": 1, "x": 0.9, "y": 0.9, "phase": "down"}},)";
    // These come to 16 and 17, so the widget's press and release can be checked one frame apart.
    int widgetDown = frame++, widgetUp = frame++;
    events += R"({"frame": )" + std::to_string(widgetDown) +
              R"(, "call": "TouchControls/UICanvasControllerInput.VirtualSprintInput", "arg": true},)";
    // The last event closes the array, while the ones before it end in a comma.
    events += R"({"frame": )" + std::to_string(widgetUp) +
              R"(, "call": "TouchControls/UICanvasControllerInput.VirtualSprintInput", "arg": false}])";
    Play(events);
    // Runs up to frame 15, when all the other controls are down and the widget hasn't been called
    // yet.
    Frames(widgetDown - 1);
    EXPECT_FALSE(inputs->sprint) << "no key, button or touch sets sprint";
    Frames(1);
    EXPECT_TRUE(inputs->sprint);
    Frames(1);
    EXPECT_FALSE(inputs->sprint);
}

// With the flag off, mouse and stick must not write look, but the touch widget's direct call still
// does.
TEST_F(PlayerInputState, CursorInputForLookGatesDeviceLookOnly) {
    Build();
    inputs->cursorInputForLook = false;
    Play(R"([{"frame": 1, "mouse": {"dx": 5, "dy": 2}},
             {"frame": 2, "pad": {"rightStick": [0.8, 0.1]}},
             {"frame": 3, "call": "TouchControls/UICanvasControllerInput.VirtualLookInput", "arg": [0.5, -0.25]},
             {"frame": 4, "mouse": {"dx": 1, "dy": 1}}])");
    Frames(2);
    EXPECT_EQ(inputs->look, Vec2(0, 0));
    Frames(1);
    EXPECT_EQ(inputs->look, Vec2(0.5f, -0.25f)) << "the look widget still writes";
    // Covers the mouse movement in frame 4 and its return to rest in frame 5. Neither may
    // overwrite the widget's value, not even with zero.
    Frames(2);
    EXPECT_EQ(inputs->look, Vec2(0.5f, -0.25f));

    inputs->cursorInputForLook = true;
    Play(R"([{"frame": 1, "mouse": {"dx": 3, "dy": 4}}, {"frame": 3, "pad": {"rightStick": [0.5, 0.5]}}])");
    Frames(1);
    // The delta (3, 4) has length 5, so it becomes (0.6, 0.8) before the signs flip. The division
    // can round, hence the tolerance.
    EXPECT_NEAR(inputs->look.x, -0.6f, 1e-6f) << "normalized, then both axes inverted";
    EXPECT_NEAR(inputs->look.y, -0.8f, 1e-6f);
    Frames(1);
    EXPECT_EQ(inputs->look, Vec2(0, 0)) << "the delta comes to rest";
    Frames(1);
    // The stick's binding inverts but doesn't normalize, so (0.5, 0.5) keeps its length.
    EXPECT_EQ(inputs->look, Vec2(-0.5f, -0.5f));
}

// The indexes count Look's own bindings: 0 is the pointer delta and 1 the gamepad's right stick.
// The DualShock binding at 2 is left alone.
TEST_F(PlayerInputState, CameraOverrideReplacesTheFirstTwoLookBindingsProcessors) {
    Build();
    InputAction* look = input->FindAction("Look");
    ASSERT_NE(look, nullptr);
    // The override takes the place of the whole processor list, so normalizing goes too and (3, 4)
    // becomes (3, -4). The processor name is accepted with a small first letter, although the
    // document writes it with a capital.
    ASSERT_TRUE(look->ApplyBindingOverride(0, "invertVector2(invertX=false,invertY=true)"));
    ASSERT_TRUE(look->ApplyBindingOverride(1, "invertVector2(invertX=false,invertY=true)"));
    Play(R"([{"frame": 1, "mouse": {"dx": 3, "dy": 4}}, {"frame": 2, "pad": {"rightStick": [0.5, 0.5]}}])");
    Frames(1);
    EXPECT_EQ(inputs->look, Vec2(3, -4)) << "mouse up gives a negative look.y, which tilts the view up";
    Frames(1);
    EXPECT_EQ(inputs->look, Vec2(0.5f, -0.5f));
}

// The expected mode depends on cursorLocked alone: gaining and losing focus both apply it.
TEST_F(PlayerInputState, FocusPutsTheCursorWhereCursorLockedSays) {
    struct Case {
        bool cursorLocked, hasFocus;
        CursorLockMode expected;
    };
    const Case cases[] = {{true, false, CursorLockMode::Locked},
                          {true, true, CursorLockMode::Locked},
                          {false, false, CursorLockMode::None},
                          {false, true, CursorLockMode::None}};
    Build();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.cursorLocked) + "/" + std::to_string(c.hasFocus));
        inputs->cursorLocked = c.cursorLocked;
        // The cursor starts in the opposite mode, so the check passes only if the focus change
        // really set it.
        screen.SetCursorLockState(c.expected == CursorLockMode::Locked ? CursorLockMode::None : CursorLockMode::Locked);
        world->SetApplicationFocus(c.hasFocus);
        EXPECT_EQ(screen.cursorLockState(), c.expected);
    }
}

// While the menu map is current, gameplay actions must stay silent and the same keys take on their
// menu meaning.
TEST_F(PlayerInputState, PausedMenuMapStillPausesWhileEnterAndSpaceServeTheMenus) {
    Build();
    // The handlers stay connected for the whole test and add to these locals, so each case has to
    // set them back to zero.
    int submits = 0, cancels = 0;
    input->FindAction("UI_Navigation/Submit")->performed.Connect([&](const CallbackContext&) { ++submits; });
    input->FindAction("UI_Navigation/Cancel")->performed.Connect([&](const CallbackContext&) { ++cancels; });
    // W goes down before the switch and is never released, which the checks on movement below
    // depend on.
    Play(R"([{"frame": 1, "key": "w", "down": true},
             {"frame": 2, "call": "Player/PlayerInput.SwitchCurrentActionMap", "arg": "UI_Navigation"}])");
    Frames(1);
    EXPECT_EQ(inputs->move, Vec2(0, 1));
    Frames(1);
    EXPECT_EQ(input->currentActionMap()->name(), "UI_Navigation");
    EXPECT_EQ(inputs->move, Vec2(0, 0)) << "disabling the map brings movement to rest";

    struct Case {
        const char* label;
        std::string press, release;
        bool pauses;
        int submits, cancels;
    };
    // Enter pauses, Space jumps and E interacts during gameplay. Here Enter only submits, Space
    // only cancels and E does nothing, while P, Escape and start still pause.
    const Case cases[] = {
        {"P", R"("key": "p", "down": true)", R"("key": "p", "down": false)", true, 0, 0},
        {"Escape", R"("key": "escape", "down": true)", R"("key": "escape", "down": false)", true, 0, 0},
        {"start", R"("padButton": "start", "down": true)", R"("padButton": "start", "down": false)", true, 0, 0},
        {"Enter", R"("key": "enter", "down": true)", R"("key": "enter", "down": false)", false, 1, 0},
        {"Space", R"("key": "space", "down": true)", R"("key": "space", "down": false)", false, 0, 1},
        {"E", R"("key": "e", "down": true)", R"("key": "e", "down": false)", false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The flags stay set until cleared, so without this a pause from one case would show up in
        // the next.
        inputs->pause = inputs->jump = inputs->interact = false;
        submits = cancels = 0;
        Play("[{\"frame\": 1, " + c.press + "}, {\"frame\": 2, " + c.release + "}]");
        Frames(2);
        EXPECT_EQ(inputs->pause, c.pauses);
        EXPECT_FALSE(inputs->jump);
        EXPECT_FALSE(inputs->interact);
        EXPECT_EQ(submits, c.submits);
        EXPECT_EQ(cancels, c.cancels);
        EXPECT_EQ(inputs->move, Vec2(0, 0)) << "W, held all along, moves nothing in the menus";
    }

    // W is still held: the initial state check moves the player as soon as gameplay returns.
    Play(R"([{"frame": 1, "key": "p", "down": true}])");
    Frames(1);
    // No frame runs between the switch and the check, so the held W has to reach move within this
    // call.
    input->SwitchCurrentActionMap("Gameplay");
    EXPECT_EQ(inputs->move, Vec2(0, 1));
}

// The tap binding belongs to the Gamepad and Touch groups, so the active scheme decides whether a
// tap interacts.
TEST_F(PlayerInputState, TapInteractsUnderGamepadAndTouchButNotKeyboard) {
    struct Case {
        const char* label;
        std::string scheme;
        bool pinned;
        bool interacts;
        std::string schemeAfter;
    };
    // An empty scheme name with pinning off leaves the choice to the device used, and the touch
    // then selects Touch. A pinned scheme stays whatever device is used.
    const Case cases[] = {
        {"phone pinned on Gamepad", "Gamepad", true, true, "Gamepad"},
        {"automatic switch to Touch", "", false, true, "Touch"},
        {"held on KeyboardAndMouse", "KeyboardAndMouse", true, false, "KeyboardAndMouse"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case needs a new player, since the scheme settings are given while it is built. The
        // old one is destroyed and flushed first, so that two players don't run side by side.
        if (player) world->Destroy(player);
        world->FlushDestroyed();
        player = nullptr;
        Build([&](PlayerInput& pi) {
            pi.defaultControlScheme = c.scheme;
            pi.neverAutoSwitchControlSchemes = c.pinned;
        });
        // The finger goes down and comes up two frames later at the same spot. The four frames run
        // below reach one past the release.
        Play(R"([{"frame": 1, "touch": {"id": 3, "x": 0.4, "y": 0.6, "phase": "down"}},
                 {"frame": 3, "touch": {"id": 3, "x": 0.4, "y": 0.6, "phase": "up"}}])");
        Frames(4);
        EXPECT_EQ(inputs->interact, c.interacts);
        EXPECT_EQ(input->currentControlScheme(), c.schemeAfter);
    }
}

TEST_F(PlayerInputState, PinningAfterStartHoldsTheSchemeFromThenOn) {
    Build();
    EXPECT_EQ(input->currentControlScheme(), "KeyboardAndMouse");
    // What the phone adaptation does when it becomes active.
    input->defaultControlScheme = "Gamepad";
    // Only fields are written here and no switch is called, so the component has to take up the
    // new scheme by itself by the end of the next frame.
    input->neverAutoSwitchControlSchemes = true;
    Play(R"([{"frame": 1, "key": "w", "down": true}])");
    Frames(1);
    EXPECT_EQ(input->currentControlScheme(), "Gamepad");
    EXPECT_EQ(inputs->move, Vec2(0, 0)) << "keyboard bindings are out of the Gamepad scheme";
}

// The player must still run without an asset: movement stays at zero, and switching maps is
// harmless.
TEST_F(PlayerInputState, BrokenDocumentIsReportedOnceAndThePlayerGetsNoInput) {
    // The capture starts before Build so that an error logged while the player is being set up is
    // counted as well.
    LogCapture log;
    Build([](PlayerInput& pi) { pi.actions = "input/does-not-exist.json"; });
    Play(R"([{"frame": 1, "key": "w", "down": true}])");
    Frames(2);
    // Asking for a map when there is no asset must not log a second error; the count below covers
    // this call too.
    input->SwitchCurrentActionMap("UI_Navigation");
    EXPECT_EQ(inputs->move, Vec2(0, 0));
    EXPECT_EQ(input->actionAsset(), nullptr);
    EXPECT_EQ(log.count(LogLevel::Error), 1);
    EXPECT_TRUE(log.contains(LogLevel::Error, "does-not-exist.json"));
}

TEST_F(PlayerInputState, MissingMapKeepsTheCurrentOne) {
    Build();
    // Capturing starts after Build, so the message found below comes from the refused switch.
    LogCapture log;
    input->SwitchCurrentActionMap("Driving");
    EXPECT_EQ(input->currentActionMap()->name(), "Gameplay");
    // The current map must not be disabled before the new one is found, or a wrong name would
    // leave the player without input.
    EXPECT_TRUE(input->currentActionMap()->enabled());
    EXPECT_TRUE(log.contains("Driving"));
}

}  // namespace
}  // namespace unseen::test
