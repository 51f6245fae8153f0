// The screen settings on the real SDL window (under a private Xvfb): a borderless full-screen window,
// a window at the chosen size, vertical sync, and frame pacing at 30, 60 or no fixed rate.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <chrono>

#include "engine/render/sdl_window.h"
#include "tests/render/xvfb_display.h"
#include "tests/settings/settings_world.h"

// Last: Xlib's macros (None, Bool...) would clash with the names above.
#include <SDL2/SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace unseen::test {
namespace {

class SettingsWindowTest : public SettingsWorld {
protected:
    static void SetUpTestSuite() {
        display = new XvfbDisplay();
        ready = display->Start(whyNot);
    }
    static void TearDownTestSuite() {
        delete display;
        display = nullptr;
    }
    void SetUp() override {
        if (!ready) GTEST_SKIP() << "no X display: " << whyNot;
        AppConfig c;
        c.width = 640;
        c.height = 360;
        window = SdlWindow::Open(*world, c, "English");
        ASSERT_TRUE(window);
        world->services().Set<Screen>(window.get());
        BuildWithoutPlayer(EventSystemObject() + ", " + SettingsObject() + ", " + MenuObject(false));
    }
    void TearDown() override {
        world->DestroyAllObjects();
        world->services().Set<Screen>(&screen);
        window.reset();
    }
    Uint32 flags() const { return SDL_GetWindowFlags(SDL_GL_GetCurrentWindow()); }
    // Where the X server has the window, in root coordinates: what the player sees.
    SDL_Rect onServer() const {
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        SDL_Rect r{-1, -1, 0, 0};
        if (!SDL_GetWindowWMInfo(SDL_GL_GetCurrentWindow(), &info) || info.subsystem != SDL_SYSWM_X11) return r;
        Display* d = info.info.x11.display;
        XSync(d, False);
        XWindowAttributes a;
        Window child;
        if (!XGetWindowAttributes(d, info.info.x11.window, &a)) return r;
        XTranslateCoordinates(d, info.info.x11.window, DefaultRootWindow(d), 0, 0, &r.x, &r.y, &child);
        r.w = a.width;
        r.h = a.height;
        return r;
    }
    SDL_Rect displayBounds() const {
        SDL_Rect b{};
        SDL_GetDisplayBounds(0, &b);
        return b;
    }
    void expectCoversTheDisplay(const char* when) {
        const SDL_Rect b = displayBounds(), w = onServer();
        EXPECT_EQ(w.x, b.x) << when;
        EXPECT_EQ(w.y, b.y) << when;
        EXPECT_EQ(w.w, b.w) << when;
        EXPECT_EQ(w.h, b.h) << when;
        EXPECT_TRUE(flags() & SDL_WINDOW_BORDERLESS) << when;
        EXPECT_EQ(window->fullScreenMode(), FullScreenMode::FullScreenWindow) << when;
    }
    // Milliseconds that three paced frames take.
    double threeFrames() {
        window->OnFrame(FramePhase::EndOfFrame, *world);
        auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < 3; ++i) window->OnFrame(FramePhase::EndOfFrame, *world);
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }

    static inline XvfbDisplay* display = nullptr;
    static inline bool ready = false;
    static inline std::string whyNot;
    std::unique_ptr<SdlWindow> window;
};

TEST_F(SettingsWindowTest, TheWindowFollowsTheScreenSettings) {
    // A fresh store: a borderless window covering the screen, no vertical sync, 60 frames a second.
    // This display has no window manager to ask, so the window covers the display itself.
    expectCoversTheDisplay("at the start");
    EXPECT_EQ(window->targetFrameRate(), 60);
    EXPECT_EQ(SDL_GL_GetSwapInterval(), 0);

    GameSettings* s = settings();
    s->ChangeWindowMode(1);
    s->ChangeResolution(0);
    EXPECT_FALSE(flags() & (SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_BORDERLESS));
    EXPECT_EQ(window->fullScreenMode(), FullScreenMode::Windowed);
    const SDL_Rect windowed = onServer();
    EXPECT_EQ(windowed.w, 1024);
    EXPECT_EQ(windowed.h, 576);
    EXPECT_EQ(window->width(), 1024) << "and the frame is drawn at that size";

    s->ChangeWindowMode(0);
    expectCoversTheDisplay("full screen again");
    EXPECT_EQ(window->width(), 1024) << "a full-screen window renders at the chosen size, scaled";
    int drawW = 0, drawH = 0;
    window->drawableSize(drawW, drawH);
    EXPECT_EQ(drawW, displayBounds().w) << "onto the whole display";

    s->ChangeWindowMode(1);
    EXPECT_EQ(onServer().w, 1024) << "back in a window, at its size";
    EXPECT_EQ(onServer().h, 576);
    EXPECT_FALSE(flags() & SDL_WINDOW_BORDERLESS);
    s->ChangeWindowMode(0);

    s->ToggleVsync(true);
    EXPECT_EQ(window->vSyncCount(), 1);
    if (SDL_GL_GetSwapInterval() == 1) {
        s->ToggleVsync(false);
        EXPECT_EQ(SDL_GL_GetSwapInterval(), 0);
    } else {
        s->ToggleVsync(false);  // this GL has no swap control: the setting is kept, the driver does nothing
    }

    s->ChangeFps(0);
    EXPECT_GE(threeFrames(), 3 * 1000.0 / 30 - 5) << "30 frames a second";
    s->ChangeFps(1);
    const double at60 = threeFrames();
    EXPECT_GE(at60, 3 * 1000.0 / 60 - 5);
    s->ChangeFps(2);
    EXPECT_LT(threeFrames(), 3 * 1000.0 / 60 - 5) << "no fixed rate: no wait of our own";
}

// Where a window manager runs, full screen is its job: the request goes to it (SDL's own flag), and
// the window is not moved over the display behind its back.
TEST_F(SettingsWindowTest, WithAWindowManagerFullScreenIsAskedOfIt) {
    window.reset();
    Display* d = XOpenDisplay(nullptr);
    ASSERT_TRUE(d);
    // What a window manager announces: a window of its own, named on the root window and on itself.
    Window wm = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
    Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False);
    XChangeProperty(d, DefaultRootWindow(d), check, XA_WINDOW, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&wm), 1);
    XChangeProperty(d, wm, check, XA_WINDOW, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&wm), 1);
    XSync(d, False);

    AppConfig c;
    c.width = 320;
    c.height = 200;
    c.fullscreenRequested = true;
    std::unique_ptr<SdlWindow> managed = SdlWindow::Open(*world, c, "English");
    ASSERT_TRUE(managed);
    const Uint32 f = SDL_GetWindowFlags(SDL_GL_GetCurrentWindow());
    EXPECT_TRUE(f & SDL_WINDOW_FULLSCREEN_DESKTOP) << "the request went to the window manager";
    EXPECT_FALSE(f & SDL_WINDOW_BORDERLESS) << "and the window was left to it";
    EXPECT_EQ(managed->fullScreenMode(), FullScreenMode::FullScreenWindow);
    managed.reset();

    XDeleteProperty(d, DefaultRootWindow(d), check);
    XDestroyWindow(d, wm);
    XCloseDisplay(d);
}

// With no locale in LC_ALL, LC_MESSAGES or LANG, the window asks the platform's preferred locales
// (SDL reads LANGUAGE here; on a phone, the device's setting).
TEST_F(SettingsWindowTest, WithoutALocaleTheWindowTakesThePlatformsPreferredLanguage) {
    window.reset();
    struct Saved {
        const char* name;
        std::string value;
        bool set;
    } saved[] = {{"LC_ALL", "", false}, {"LC_MESSAGES", "", false}, {"LANG", "", false}, {"LANGUAGE", "", false}};
    for (Saved& v : saved)
        if (const char* e = std::getenv(v.name)) v.value = e, v.set = true;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) unsetenv(name);
    setenv("LANGUAGE", "de_AT", 1);
    EXPECT_TRUE(LocaleFromEnvironment().empty());
    AppConfig c;
    std::unique_ptr<SdlWindow> preferred = SdlWindow::Open(*world, c, "");
    for (const Saved& v : saved) {
        if (v.set) setenv(v.name, v.value.c_str(), 1);
        else unsetenv(v.name);
    }
    ASSERT_TRUE(preferred);
    EXPECT_EQ(preferred->systemLanguage(), "German");
    EXPECT_EQ(GameSettings::LanguageIndexFor(preferred->systemLanguage()), 5);
}

}  // namespace
}  // namespace unseen::test
