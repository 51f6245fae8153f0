// --record: what SDL delivers, written down per frame and played back through scripted input,
// leaves the devices exactly as the played session left them, frame by frame.
#include <gtest/gtest.h>

#include "engine/core/asset.h"
#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/input/input_recorder.h"
#include "engine/input/input_system.h"
#include "engine/input/scripted_devices.h"
#include "engine/input/sdl_input.h"
#include "engine/platform/screen.h"
#include "engine/platform/sdl_event_hub.h"

namespace unseen {
namespace {

// Sends hand-built SDL events through the hub into one input system while a recorder listens to
// that system's device writes, then turns the recording into JSON, loads it as scripted input and
// drives a second system from it. Both systems hang on one World, so they share its frame counter
// and clock. Tests set that counter by hand before dispatching, because each recorded event
// carries the frame it was written in. One test compares devices frame by frame; the other
// inspects the recorded events directly to see how several changes within a frame are merged.
class RecordingTest : public ::testing::Test {
protected:
    // Only `played` gets the listener, so what is later written to `replayed` never lands in the
    // recording.
    RecordingTest()
        : world(registry, assets), played(world), replayed(world), sdl(played, &hub, &screen, false),
          recorder(world, &screen), scripted(replayed, &screen) {
        played.devices().SetWriteListener(&recorder);
    }
    // Members are destroyed in reverse order, so `recorder` goes before `played`. Detaching first
    // keeps the devices from holding a pointer to a destroyed listener.
    ~RecordingTest() override { played.devices().SetWriteListener(nullptr); }

    void frame(long n) { world.time().frameCount = n; }
    SDL_Event key(SDL_Scancode code, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.scancode = code;
        return e;
    }
    SDL_Event motion(int dx, int dy, int x, int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.xrel = dx;
        e.motion.yrel = dy;
        e.motion.x = x;
        e.motion.y = y;
        return e;
    }
    SDL_Event button(Uint8 b, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = b;
        return e;
    }
    SDL_Event wheel(int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.y = y;
        return e;
    }
    // Axis and button events share controller id 3, so both land on the same pad. Values are raw
    // SDL ones, where a negative stick y is up.
    SDL_Event axis(Uint8 a, Sint16 v) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERAXISMOTION;
        e.caxis.which = 3;
        e.caxis.axis = a;
        e.caxis.value = v;
        return e;
    }
    SDL_Event padButton(Uint8 b, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
        e.cbutton.which = 3;
        e.cbutton.button = b;
        return e;
    }
    // SDL gives finger positions as fractions of the window from its top-left corner, so x and y
    // run from 0 to 1.
    SDL_Event finger(SDL_EventType type, long id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    }

    // Null is a normal result while no pad is present; the caller checks that both systems agree
    // on it.
    static InputDevice* gamepad(InputSystem& s) {
        for (const auto& d : s.devices().all())
            if (d->IsA("Gamepad")) return d.get();
        return nullptr;
    }

    TypeRegistry registry;
    AssetStore assets;
    World world;
    HeadlessScreen screen{1280, 720};
    SdlEventHub hub;
    // Declared before `sdl`, `recorder` and `scripted`, which are built from these systems or the
    // world and must be destroyed first.
    InputSystem played, replayed;
    SdlInput sdl;
    InputRecorder recorder;
    ScriptedDevices scripted;
};

TEST_F(RecordingTest, APlayedSessionReplaysToTheSameDevicesEveryFrame) {
    // What a person did, frame by frame.
    std::vector<std::vector<SDL_Event>> session = {
        {key(SDL_SCANCODE_W, true), motion(3, -2, 640, 360), motion(4, 1, 644, 359)},
        {key(SDL_SCANCODE_A, true), button(SDL_BUTTON_LEFT, true), wheel(2)},
        {key(SDL_SCANCODE_E, true), key(SDL_SCANCODE_E, false), button(SDL_BUTTON_LEFT, false)},  // a tap within a frame
        {axis(SDL_CONTROLLER_AXIS_LEFTX, 20000), axis(SDL_CONTROLLER_AXIS_LEFTY, -30000), padButton(SDL_CONTROLLER_BUTTON_A, true)},
        {axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 16000), padButton(SDL_CONTROLLER_BUTTON_DPAD_UP, true),
         padButton(SDL_CONTROLLER_BUTTON_LEFTSHOULDER, true)},
        {finger(SDL_FINGERDOWN, 77001, 0.2f, 0.7f), finger(SDL_FINGERDOWN, 77002, 0.8f, 0.4f)},
        {finger(SDL_FINGERMOTION, 77001, 0.25f, 0.65f), axis(SDL_CONTROLLER_AXIS_LEFTX, 0)},
        {finger(SDL_FINGERUP, 77001, 0.25f, 0.65f), finger(SDL_FINGERUP, 77002, 0.8f, 0.4f), key(SDL_SCANCODE_W, false)},
        {finger(SDL_FINGERDOWN, 77003, 0.5f, 0.5f), finger(SDL_FINGERUP, 77003, 0.5f, 0.5f)},  // a tap
        {},
        {key(SDL_SCANCODE_A, false), padButton(SDL_CONTROLLER_BUTTON_A, false), padButton(SDL_CONTROLLER_BUTTON_START, true)},
    };
    for (size_t i = 0; i < session.size(); ++i) {
        // Index 0 becomes frame 1; the replay loop below counts the same way to find each frame's
        // events.
        frame(static_cast<long>(i + 1));
        for (const SDL_Event& e : session[i]) hub.Dispatch(e);
        played.Step();  // what the game read this frame (and deltas cleared), compared below
    }
    // The file, read back as --input reads it.
    ScriptedInput script;
    // Dumping to text and parsing again tests the file format too, not just the events in memory.
    ASSERT_TRUE(script.LoadFromJson(Json::parse(recorder.ToJson(1.0f / 60.0f, "test").dump()), "recording"));
    ASSERT_FALSE(script.deviceEvents().empty());

    // Play both again side by side: the played devices from SDL, the others from the file.
    played.devices().SetWriteListener(nullptr);
    // `played` has already stepped through the session, so a fresh system takes the same events
    // from the start. It gets no hub; the loop hands it events through OnEvent.
    InputSystem again(world);
    SdlInput sdlAgain(again, nullptr, &screen, false);
    for (size_t i = 0; i < session.size(); ++i) {
        long n = static_cast<long>(i + 1);
        for (const SDL_Event& e : session[i]) sdlAgain.OnEvent(e);
        for (const ScriptedDeviceEvent& e : script.deviceEvents())
            if (e.frame == n) scripted.OnScriptedEvent(e);
        // Compares the value and whether the control was pressed at all. In frame 3, E goes down
        // and up again, so its final value cannot show the press and the peak has to.
        auto same = [&](InputDevice& a, InputDevice& b, const char* name) {
            EXPECT_NEAR(a.control(name)->value.x, b.control(name)->value.x, 0.01f) << "frame " << n << " " << name;
            EXPECT_NEAR(a.control(name)->value.y, b.control(name)->value.y, 0.01f) << "frame " << n << " " << name;
            EXPECT_EQ(a.control(name)->peak > 0, b.control(name)->peak > 0) << "frame " << n << " press of " << name;
        };
        InputDevices& p = again.devices();
        InputDevices& r = replayed.devices();
        // Compare before Step: a step clears one-step values such as the mouse delta, and
        // afterwards two zeros would match whatever was replayed.
        for (const char* k : {"w", "a", "e"}) same(p.keyboard(), r.keyboard(), k);
        for (const char* m : {"delta", "position", "scroll", "leftButton"}) same(p.mouse(), r.mouse(), m);
        for (const char* t : {"touch0/position", "touch0/press", "touch0/tap", "touch1/position", "touch1/press",
                              "primaryTouch/position", "primaryTouch/tap"})
            same(p.touchscreen(), r.touchscreen(), t);
        InputDevice* pp = gamepad(again);
        InputDevice* rp = gamepad(replayed);
        // The session's first pad event comes in frame 4, so a pad may be missing before that, but
        // then it must be missing on both sides.
        ASSERT_EQ(pp != nullptr, rp != nullptr) << "frame " << n;
        if (pp)
            for (const char* c : {"leftStick", "dpad", "buttonSouth", "start", "leftShoulder", "leftTrigger"}) same(*pp, *rp, c);
        world.time().frameCount = n;
        // One assignment moves the clock for both systems, so taps are measured alike; frame 9 is
        // at 0.15 s.
        world.time().unscaledTime = n / 60.0;  // taps are timed
        again.Step();
        replayed.Step();
    }
}

// Five dispatched events become three recorded ones: a mouse and a pad event for frame 5, and a
// mouse event for frame 6.
TEST_F(RecordingTest, MouseMotionAndStickChangesFoldIntoOneEventPerFrame) {
    frame(5);
    hub.Dispatch(motion(1, 0, 10, 10));
    hub.Dispatch(motion(2, 3, 12, 7));
    hub.Dispatch(axis(SDL_CONTROLLER_AXIS_LEFTX, 10000));
    hub.Dispatch(axis(SDL_CONTROLLER_AXIS_LEFTY, 10000));
    // No Step runs in between; the new frame number alone makes the next motion start its own
    // event.
    frame(6);
    hub.Dispatch(motion(-1, 0, 11, 7));
    ASSERT_EQ(recorder.events().size(), 3u);
    const ScriptedDeviceEvent& first = recorder.events()[0];
    EXPECT_EQ(first.frame, 5);
    EXPECT_EQ(first.delta, Vec2(3, -3)) << "deltas add up; y upward";
    EXPECT_TRUE(first.hasPointerPosition);
    // Positions are not summed: the later motion's (12, 7) replaces (10, 10) and is stored as a
    // fraction of the 1280x720 screen.
    EXPECT_NEAR(first.pointerPosition.x, 12.0f / 1280.0f, 1e-5f);
    EXPECT_NEAR(first.pointerPosition.y, 7.0f / 720.0f, 1e-5f) << "top-left origin, as scripts write it";
    EXPECT_EQ(recorder.events()[1].kind, ScriptedDeviceEvent::Kind::Pad);
    EXPECT_TRUE(recorder.events()[1].hasLeftStick);
    EXPECT_EQ(recorder.events()[2].frame, 6);
}

}  // namespace
}  // namespace unseen
