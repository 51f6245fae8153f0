// Actions on devices written directly: delivery rules, composites, processors, paths and groups.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/input/action_document.h"
#include "engine/input/input_devices.h"

namespace unseen {
namespace {

// Tests input actions without a window or real hardware. Small helpers put together the JSON of an
// action map, ActionTest::load parses it and attaches a set of devices, and the tests write key,
// stick, pointer and touch states straight into those devices. Each step() then lets the actions
// read the devices and closes the device frame. Results are read from the action itself or from a
// Journal, which records callbacks in the order they came; it has to listen before Enable, because
// enabling can already trigger an action.
struct Journal {
    std::vector<std::pair<InputActionPhase, Vec2>> calls;
    // The callbacks keep the address of this Journal, so it must not be moved or go away while the
    // action can still fire.
    void listen(InputAction* a) {
        a->started.Connect([this](const CallbackContext& c) { calls.emplace_back(c.phase, c.value); });
        a->performed.Connect([this](const CallbackContext& c) { calls.emplace_back(c.phase, c.value); });
        a->canceled.Connect([this](const CallbackContext& c) { calls.emplace_back(c.phase, c.value); });
    }
    int count(InputActionPhase p) const {
        int n = 0;
        // The comparison is a bool, adding 1 for each call in that phase.
        for (auto& c : calls) n += c.first == p;
        return n;
    }
};

// One map "M" with the given actions and bindings.
std::string Doc(const std::string& actions, const std::string& bindings, const std::string& schemes = "[]") {
    // `actions` and `bindings` are comma-separated items without brackets, while `schemes` is a
    // complete JSON list. Nothing is escaped, so the pieces must already be valid JSON.
    return R"({"name": "T", "maps": [{"name": "M", "id": "m", "actions": [)" + actions + R"(], "bindings": [)" +
           bindings + R"(]}], "controlSchemes": )" + schemes + "}";
}
std::string Action(const std::string& name, const std::string& type, const std::string& control, bool isc = false) {
    return R"({"name": ")" + name + R"(", "type": ")" + type + R"(", "expectedControlType": ")" + control +
           R"(", "initialStateCheck": )" + (isc ? "true" : "false") + "}";
}
// `extra` goes in after the path and before the closing brace, so it has to begin with a comma.
std::string Bind(const std::string& action, const std::string& path, const std::string& extra = "") {
    return R"({"action": ")" + action + R"(", "path": ")" + path + "\"" + extra + "}";
}
// Here the path names the kind of composite, with its parameters, and not a control. Its Part
// entries follow it directly in the binding list.
std::string Composite(const std::string& action, const std::string& path) {
    return Bind(action, path, R"(, "isComposite": true)");
}
// The binding's "name" says which part of the composite the control drives; two entries may share
// a part.
std::string Part(const std::string& action, const std::string& part, const std::string& path) {
    return Bind(action, path, R"(, "name": ")" + part + R"(", "isPartOfComposite": true)");
}

class ActionTest : public ::testing::Test {
protected:
    // Replaces the asset of an earlier load. The actions are left disabled, so that a test can
    // attach its listeners or hold a key before calling Enable.
    InputActionAsset& load(const std::string& text) {
        std::string error;
        asset = ReadActionDocument(text, "test.json", error);
        EXPECT_TRUE(asset) << error;
        asset->AttachDevices(&devices, 0);
        return *asset;
    }
    // Update comes first so that the actions see this frame's input before EndFrame closes it. One
    // step is 16 ms of test time.
    void step() {
        asset->Update(time += 0.016);
        devices.EndFrame();
    }
    // The name must exist in the loaded document, since the result is dereferenced.
    InputAction& action(const char* name) { return *asset->FindAction(name); }

    // Declared before the asset and so destroyed after it, because the asset holds a pointer to
    // the devices.
    InputDevices devices;
    std::unique_ptr<InputActionAsset> asset;
    double time = 0;
};

TEST_F(ActionTest, CompositeModesShapeTheDiagonal) {
    struct Case {
        const char* path;
        Vec2 expected;
    };
    // Up is fully pressed and right stands at 0.6. The default mode treats both as pressed and
    // scales (1, 1) to length 1, giving 0.7071 each; mode 1 leaves (1, 1); mode 2 keeps the
    // stick's own 0.6.
    const Case cases[] = {{"2DVector", {0.70710677f, 0.70710677f}}, {"2DVector(mode=1)", {1, 1}}, {"2DVector(mode=2)", {0.6f, 1}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Starts each case with no keys held and no pads. The pad reference is taken afterwards,
        // as one from the round before would point at a device that is gone.
        devices = InputDevices();
        InputDevice& pad = devices.AddGamepad("pad", false);
        load(Doc(Action("Move", "Value", "Vector2"),
                 Composite("Move", c.path) + "," + Part("Move", "up", "<Keyboard>/w") + "," +
                     Part("Move", "up", "<Keyboard>/upArrow") + "," + Part("Move", "right", "<Gamepad>/leftStick/right")));
        asset->Enable();
        devices.SetKey("upArrow", true);  // the second binding of the part "up" presses it
        devices.SetStick(pad, "leftStick", {0.6f, 0});  // past the press point for the digital modes
        step();
        Vec2 v = action("Move").ReadVector2();
        EXPECT_NEAR(v.x, c.expected.x, 1e-5f);
        EXPECT_NEAR(v.y, c.expected.y, 1e-5f);
    }
}

// A gamepad that comes in the frame its d-pad is pressed (a scripted pad made by its first event,
// or a controller plugged in with a finger on it): the press is a change from rest, not the value
// the binding starts from. A pad already read keeps what it last showed.
TEST_F(ActionTest, APadThatArrivesWithAControlHeldReportsIt) {
    load(Doc(Action("P", "PassThrough", "Vector2"), Bind("P", "<Gamepad>/dpad")));
    Journal p;
    p.listen(&action("P"));
    asset->Enable();
    // One frame passes with no gamepad at all, so the pad below arrives while the action is
    // already enabled.
    step();
    InputDevice& pad = devices.AddGamepad("pad", false);
    devices.SetStick(pad, "dpad", {0, -1});
    step();
    // Stops here if nothing was recorded, because calls.back() needs an entry.
    ASSERT_EQ(p.count(InputActionPhase::Performed), 1);
    EXPECT_EQ(p.calls.back().second, Vec2(0, -1));
    devices.AddGamepad("second", false);  // another device: the first pad's held d-pad is not news
    step();
    EXPECT_EQ(p.count(InputActionPhase::Performed), 1);
}

TEST_F(ActionTest, DeliveryFollowsTheActionType) {
    // One action of each type is driven through the same four frames, so the differences in the
    // counts come from the type alone.
    load(Doc(Action("V", "Value", "Vector2") + "," + Action("B", "Button", "Button") + "," + Action("P", "PassThrough", "Button"),
             Bind("V", "<Gamepad>/leftStick") + "," + Bind("B", "<Keyboard>/space") + "," + Bind("B", "<Keyboard>/e") + "," +
                 Bind("P", "<Keyboard>/leftShift")));
    InputDevice& pad = devices.AddGamepad("pad", false);
    Journal v, b, p;
    v.listen(&action("V"));
    b.listen(&action("B"));
    p.listen(&action("P"));
    asset->Enable();

    // The stick goes 0.2, 0.5, 0.5, 0 over the four steps: it starts once, performs for the two
    // new values and cancels on the return to rest.
    devices.SetStick(pad, "leftStick", {0.2f, 0});
    devices.SetKey("space", true);
    devices.SetKey("leftShift", true);
    step();
    devices.SetStick(pad, "leftStick", {0.5f, 0});
    devices.SetKey("e", true);  // a second control on a held Button action does not press it again
    step();
    step();  // nothing changes: nothing is told
    devices.SetStick(pad, "leftStick", {0, 0});
    devices.SetKey("space", false);
    devices.SetKey("e", false);
    devices.SetKey("leftShift", false);
    step();

    using P = InputActionPhase;
    EXPECT_EQ(v.count(P::Started), 1);
    EXPECT_EQ(v.count(P::Performed), 2);
    ASSERT_EQ(v.count(P::Canceled), 1);
    EXPECT_EQ(v.calls.back().second, Vec2(0, 0)) << "a Value action reports its rest value";
    // Two keys are bound to B, yet holding both gives one press, and letting both go gives one
    // cancel.
    EXPECT_EQ(b.count(P::Performed), 1);
    EXPECT_EQ(b.count(P::Canceled), 1);
    ASSERT_EQ(p.count(P::Performed), 2) << "press and release";
    EXPECT_EQ(p.calls[0].second.x, 1.0f);
    EXPECT_EQ(p.calls[1].second.x, 0.0f);
}

TEST_F(ActionTest, PressAndReleaseInsideOneFrameStillPressesOnce) {
    load(Doc(Action("B", "Button", "Button"), Bind("B", "<Keyboard>/space")));
    Journal b;
    b.listen(&action("B"));
    asset->Enable();
    // By the time step() runs the key is up again, so the press counts only if the devices
    // remember it within the frame.
    devices.SetKey("space", true);
    devices.SetKey("space", false);
    step();
    // The second step shows that the remembered press is used up and not told again.
    step();
    EXPECT_EQ(b.count(InputActionPhase::Performed), 1);
}

TEST_F(ActionTest, InitialStateCheckDecidesWhetherAHeldControlCountsOnEnable) {
    load(Doc(Action("Checked", "Value", "Vector2", true) + "," + Action("Unchecked", "Button", "Button", false),
             Composite("Checked", "2DVector(mode=1)") + "," + Part("Checked", "up", "<Keyboard>/w") + "," +
                 Bind("Unchecked", "<Keyboard>/space")));
    Journal checked, unchecked;
    checked.listen(&action("Checked"));
    unchecked.listen(&action("Unchecked"));
    devices.SetKey("w", true);
    devices.SetKey("space", true);
    // This frame passes before Enable, so both keys count as held from earlier and not as pressed
    // in the frame of enabling.
    step();
    asset->Enable();
    // No step has run since Enable, so the callback must have come from Enable itself.
    EXPECT_EQ(checked.count(InputActionPhase::Performed), 1) << "triggers at once";
    EXPECT_EQ(action("Checked").ReadVector2(), Vec2(0, 1));
    step();
    EXPECT_EQ(unchecked.count(InputActionPhase::Performed), 0) << "a key held through enabling is not a press";
    // The key has to be seen up for one frame before its next press counts.
    devices.SetKey("space", false);
    step();
    devices.SetKey("space", true);
    step();
    EXPECT_EQ(unchecked.count(InputActionPhase::Performed), 1);

    // The w key is still down, so the cancel and the zero value come from disabling and not from a
    // release.
    asset->Disable();
    ASSERT_FALSE(checked.calls.empty());
    EXPECT_EQ(checked.calls.back().first, InputActionPhase::Canceled);
    EXPECT_EQ(action("Checked").ReadVector2(), Vec2(0, 0));
}

TEST_F(ActionTest, ProcessorsAndOverrides) {
    // Binding 0 is the pointer delta and binding 1 the stick, the indices that the overrides below
    // refer to. The J in the second raw string is needed because its text contains a bracket
    // followed by a quote, which would end a plain one. The odd capitals check that processor
    // names ignore case.
    load(Doc(Action("Look", "Value", "Vector2"),
             Bind("Look", "<Pointer>/delta", R"(, "processors": "normalizeVECTOR2, InvertVector2")") + "," +
                 Bind("Look", "<Gamepad>/rightStick", R"J(, "processors": "InvertVector2(invertX=false)")J")));
    InputDevice& pad = devices.AddGamepad("pad", false);
    asset->Enable();
    // The processors run from left to right: (3, 4) has length 5 and becomes (0.6, 0.8), then both
    // signs turn.
    devices.AddPointerDelta({3, 4});
    step();
    EXPECT_NEAR(action("Look").ReadVector2().x, -0.6f, 1e-6f);
    EXPECT_NEAR(action("Look").ReadVector2().y, -0.8f, 1e-6f);
    devices.AddPointerDelta({0.000001f, 0});  // below the normalizer's limit: the zero vector
    step();
    EXPECT_EQ(action("Look").ReadVector2(), Vec2(0, 0));

    // With only invertX switched off, y is still inverted, since both axes are by default.
    devices.SetStick(pad, "rightStick", {0.5f, 0.25f});
    step();
    EXPECT_EQ(action("Look").ReadVector2(), Vec2(0.5f, -0.25f));
    // Back to rest, so the readings that follow come from the pointer alone.
    devices.SetStick(pad, "rightStick", {0, 0});

    // An override replaces the whole list: the delta is no longer normalized.
    ASSERT_TRUE(action("Look").ApplyBindingOverride(0, "invertVector2(invertX=false,invertY=true)"));
    devices.AddPointerDelta({3, 4});
    step();
    EXPECT_EQ(action("Look").ReadVector2(), Vec2(3, -4));

    LogCapture log;
    // The action has two bindings, so index 5 does not exist; the next line has a valid index but
    // a processor nobody knows. Both must be refused.
    EXPECT_FALSE(action("Look").ApplyBindingOverride(5, "InvertVector2"));
    EXPECT_FALSE(action("Look").ApplyBindingOverride(0, "Squash"));
    EXPECT_TRUE(log.contains(LogLevel::Error, "Look"));
    devices.AddPointerDelta({3, 4});
    step();
    EXPECT_EQ(action("Look").ReadVector2(), Vec2(3, -4)) << "a refused override leaves the last one standing";
}

TEST_F(ActionTest, PathsSelectTheirControls) {
    struct Case {
        const char* path;
        const char* device;  // which device is actuated
        bool expected;
    };
    // The table covers matching by usage, by device type and by wildcard. A DualShock pad answers
    // to the general gamepad path, but a plain pad does not answer to the DualShock one. A touch
    // counts as a pointer press, key names ignore case, and a path for a device that is absent
    // loads and stays silent.
    const Case cases[] = {
        {"*/{Submit}", "enter", true},         {"*/{Submit}", "padSouth", true},
        {"*/{Submit}", "space", false},        {"<DualShockGamepad>/buttonSouth", "dualSouth", true},
        {"<Gamepad>/buttonSouth", "dualSouth", true}, {"<DualShockGamepad>/buttonSouth", "padSouth", false},
        {"<Touchscreen>/touch*/press", "touch", true}, {"<Pointer>/press", "touch", true},
        {"<Keyboard>/W", "w", true},            {"<Joystick>/stick/up", "w", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " <- " + c.device);
        devices = InputDevices();
        InputDevice& pad = devices.AddGamepad("pad", false);
        InputDevice& dual = devices.AddGamepad("dual", true);
        load(Doc(Action("A", "Button", "Button"), Bind("A", c.path)));
        asset->Enable();
        std::string d = c.device;
        // Three words stand for a control on a certain device; everything else is taken as a key
        // name.
        if (d == "padSouth") devices.SetPadButton(pad, "buttonSouth", true);
        else if (d == "dualSouth") devices.SetPadButton(dual, "buttonSouth", true);
        else if (d == "touch") devices.Touch(7, {10, 10}, TouchPhase::Down, 0);
        else devices.SetKey(d, true);
        step();
        EXPECT_EQ(action("A").IsPressed(), c.expected);
    }
}

TEST_F(ActionTest, BindingMaskKeepsBindingsOfTheSchemeAndThoseWithoutGroups) {
    // The three bindings have one group, two groups separated by a semicolon, and none. The one
    // without a group must work under whichever mask is set.
    load(Doc(Action("A", "Button", "Button"), Bind("A", "<Keyboard>/e", R"(, "groups": "Keys")") + "," +
                                                  Bind("A", "<Keyboard>/t", R"(, "groups": "Pad;Touch")") + "," +
                                                  Bind("A", "<Keyboard>/escape")));
    struct Case {
        const char* mask;
        const char* key;
        bool expected;
    };
    const Case cases[] = {{"Keys", "e", true}, {"Pad", "e", false}, {"Pad", "t", true},
                          {"Touch", "t", true}, {"Keys", "t", false}, {"Touch", "escape", true}};
    asset->Enable();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mask) + "/" + c.key);
        // The mask changes while the asset is enabled, so it has to take effect without enabling
        // again.
        asset->SetBindingMask(std::string(c.mask));
        devices.SetKey(c.key, true);
        step();
        EXPECT_EQ(action("A").IsPressed(), c.expected);
        // Released and stepped before the next mask, so that no case starts with the action
        // already pressed.
        devices.SetKey(c.key, false);
        step();
    }
}

TEST_F(ActionTest, TapIsShortAndStill) {
    load(Doc(Action("Tap", "Button", "Button"), Bind("Tap", "<Touchscreen>/primaryTouch/tap")));
    Journal j;
    j.listen(&action("Tap"));
    asset->Enable();
    struct Case {
        double held;
        Vec2 moved;
        bool tap;
    };
    // Both limits are tried alone: a long touch that stays put and a short one that moves 40 units
    // each fail, while a shift of (5, 5), about 7 units, still counts as still.
    const Case cases[] = {{0.05, {0, 0}, true}, {0.15, {5, 5}, true}, {0.5, {0, 0}, false}, {0.05, {40, 0}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.held);
        j.calls.clear();
        devices.Touch(1, {100, 100}, TouchPhase::Down, time);
        step();
        // `time` has moved on by one step since the touch went down, so the real hold is 0.016
        // longer than the table says: 0.15 becomes 0.166.
        devices.Touch(1, Vec2(100, 100) + c.moved, TouchPhase::Up, time + c.held);
        step();
        // The extra frame would reveal a tap that is reported twice.
        step();
        EXPECT_EQ(j.count(InputActionPhase::Performed), c.tap ? 1 : 0);
    }
}

}  // namespace
}  // namespace unseen
