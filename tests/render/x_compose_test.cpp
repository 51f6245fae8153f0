// With the empty compose table the game starts with, key presses still reach the game as key-downs:
// plain keys, and dead keys (which a compose table turns into the next letter's accent).
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/core/world.h"
#include "engine/platform/x_compose.h"
#include "engine/render/sdl_window.h"
#include "tests/render/xvfb_display.h"

// Last: Xlib's macros (None, Bool...) would clash with the names above.
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace unseen {
namespace {

class XComposeTest : public test::XvfbSuite {};

// Sends a key press and release of `keycode` to the window, as the X server would.
void SendKey(Display* display, ::Window window, unsigned keycode) {
    for (int type : {KeyPress, KeyRelease}) {
        XEvent e{};
        e.xkey.type = type;
        e.xkey.display = display;
        e.xkey.window = window;
        e.xkey.root = DefaultRootWindow(display);
        e.xkey.keycode = keycode;
        e.xkey.same_screen = True;
        e.xkey.time = CurrentTime;
        XSendEvent(display, window, True, type == KeyPress ? KeyPressMask : KeyReleaseMask, &e);
    }
    XFlush(display);
}

TEST_F(XComposeTest, PlainAndDeadKeysArriveAsKeyDowns) {
    if (!xvfbReady()) GTEST_SKIP() << "no X display for window tests: " << xvfbWhyNot();
    unsetenv("XCOMPOSEFILE");
    SkipXComposeTable();
    ASSERT_STREQ(std::getenv("XCOMPOSEFILE"), "/dev/null");

    TypeRegistry registry;
    AssetStore assets;
    World world(registry, assets);
    AppConfig config;
    config.width = 320;
    config.height = 200;
    std::unique_ptr<SdlWindow> window = SdlWindow::Open(world, config, "English");
    ASSERT_TRUE(window);
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    ASSERT_TRUE(SDL_GetWindowWMInfo(SDL_GL_GetCurrentWindow(), &info));
    Display* display = info.info.x11.display;
    const unsigned plain = XKeysymToKeycode(display, XK_a);
    // A second key made a dead key (as "´" is on many European layouts) for this test's server only.
    const unsigned dead = XKeysymToKeycode(display, XK_q);
    KeySym deadAcute = XK_dead_acute;
    XChangeKeyboardMapping(display, static_cast<int>(dead), 1, &deadAcute, 1);
    XSync(display, False);
    std::vector<SDL_Scancode> pressed;
    window->events().AddListener([&](const SDL_Event& e) {
        if (e.type == SDL_KEYDOWN) pressed.push_back(e.key.keysym.scancode);
    });
    window->OnFrame(FramePhase::Input, world);  // what the window system sent on opening
    pressed.clear();

    SendKey(display, info.info.x11.window, plain);
    SendKey(display, info.info.x11.window, dead);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (pressed.size() < 2 && std::chrono::steady_clock::now() < deadline) window->OnFrame(FramePhase::Input, world);
    KeySym q = XK_q;
    XChangeKeyboardMapping(display, static_cast<int>(dead), 1, &q, 1);
    XSync(display, False);

    ASSERT_EQ(pressed.size(), 2u);
    EXPECT_EQ(pressed[0], SDL_SCANCODE_A);
    EXPECT_EQ(pressed[1], SDL_SCANCODE_Q);  // the key's place on the keyboard, whatever it types
}

}  // namespace
}  // namespace unseen
