// SDL events as the window hands them over: directions converted at the device, touch copies ignored.
#include <gtest/gtest.h>

#include "engine/core/asset.h"
#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/input/sdl_input.h"
#include "engine/platform/screen.h"
#include "engine/platform/sdl_event_hub.h"

namespace unseen {
namespace {

// Dispatches SDL events through the hub and reads the resulting control values from the input
// system's devices. The fixture connects hub, SDL input and system to an 800x600 headless screen,
// which fixes the pixel positions the tests expect. An event takes effect during the dispatch, so
// values are read right after sending; Step is called just where a test checks that a one-step
// value is cleared.
class SdlInputTest : public ::testing::Test {
protected:
    SdlInputTest() : world(registry, assets), system(world), sdl(system, &hub, &screen, false) {}

    void send(SDL_Event e) { hub.Dispatch(e); }
    // The device must have a control of that name, since the result is dereferenced directly.
    InputControl& control(InputDevice& d, const char* name) { return *d.control(name); }

    TypeRegistry registry;
    AssetStore assets;
    World world;
    HeadlessScreen screen{800, 600};
    SdlEventHub hub;
    InputSystem system;
    SdlInput sdl;
};

TEST_F(SdlInputTest, MouseMotionIsPositiveUpward) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.xrel = 4;
    e.motion.yrel = 5;  // SDL: downward
    e.motion.x = 100;
    e.motion.y = 50;
    send(e);
    InputDevice& mouse = system.devices().mouse();
    EXPECT_EQ(control(mouse, "delta").value, Vec2(4, -5));
    // 50 pixels below the top of a 600-pixel screen is 550 above the bottom.
    EXPECT_EQ(control(mouse, "position").value, Vec2(100, 550));
    EXPECT_EQ(system.devices().lastUsed(), &mouse);

    e.motion.which = SDL_TOUCH_MOUSEID;  // SDL's mouse copy of a finger
    send(e);
    // The copy carries the same relative motion, so counting it would have made this (8, -10).
    EXPECT_EQ(control(mouse, "delta").value, Vec2(4, -5));
    system.Step();
    EXPECT_EQ(control(mouse, "delta").value, Vec2(0, 0)) << "a delta lasts one input step";
}

TEST_F(SdlInputTest, ControllerSticksArePositiveUpwardWithADeadZone) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.which = 3;
    e.caxis.axis = SDL_CONTROLLER_AXIS_LEFTY;
    e.caxis.value = 32767;  // SDL: pushed down
    send(e);
    // No connect event was sent: the first axis event is enough to make the pad findable by its
    // SDL id.
    InputDevice* pad = system.devices().FindByPlatformId(3);
    ASSERT_NE(pad, nullptr);
    EXPECT_TRUE(pad->IsA("Gamepad"));
    EXPECT_NEAR(control(*pad, "leftStick").value.y, -1.0f, 1e-4f);
    // 2000 of 32767 is about 0.06 of full travel, which must read as exactly zero and not as a
    // small tilt.
    e.caxis.value = 2000;  // resting noise
    send(e);
    EXPECT_EQ(control(*pad, "leftStick").value, Vec2(0, 0));

    e.type = SDL_CONTROLLERBUTTONDOWN;
    // SDL_Event is a union, so the id is written again through the member that belongs to the new
    // event type.
    e.cbutton.which = 3;
    e.cbutton.button = SDL_CONTROLLER_BUTTON_DPAD_UP;
    send(e);
    EXPECT_EQ(control(*pad, "dpad").value, Vec2(0, 1));
    e.cbutton.button = SDL_CONTROLLER_BUTTON_START;
    send(e);
    EXPECT_TRUE(control(*pad, "start").Read(ControlPart::Whole).x > 0.5f);
}

TEST_F(SdlInputTest, KeysByScancodeIgnoringRepeats) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = SDL_SCANCODE_RETURN;
    send(e);
    InputDevice& kb = system.devices().keyboard();
    EXPECT_EQ(control(kb, "enter").value.x, 1.0f);
    e.type = SDL_KEYUP;
    send(e);
    e.type = SDL_KEYDOWN;
    e.key.repeat = 1;  // auto-repeat of a key that is already up here: not a new press
    send(e);
    EXPECT_EQ(control(kb, "enter").value.x, 0.0f);
}

TEST_F(SdlInputTest, FingerTapReachesThePrimaryTouch) {
    SDL_Event e{};
    e.type = SDL_FINGERDOWN;
    e.tfinger.fingerId = 42;
    e.tfinger.x = 0.5f;
    e.tfinger.y = 0.25f;
    send(e);
    InputDevice& ts = system.devices().touchscreen();
    // x is 0.5 * 800 = 400; y is flipped, (1 - 0.25) * 600 = 450.
    EXPECT_EQ(control(ts, "primaryTouch/position").value, Vec2(400, 450));
    // The finger lifts where it landed and the world clock has not moved, so this counts as a tap.
    e.type = SDL_FINGERUP;
    send(e);
    EXPECT_EQ(control(ts, "primaryTouch/tap").Read(ControlPart::Whole).x, 1.0f);
    system.Step();
    EXPECT_EQ(control(ts, "primaryTouch/tap").Read(ControlPart::Whole).x, 0.0f) << "a tap is a one-step pulse";
}

}  // namespace
}  // namespace unseen
