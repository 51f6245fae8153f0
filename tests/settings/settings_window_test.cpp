// The screen settings on the real SDL window (under a private Xvfb): a borderless full-screen window,
// a window at the chosen size, vertical sync, and frame pacing at 30, 60 or no fixed rate.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <chrono>

#include "engine/render/sdl_window.h"
#include "tests/render/xvfb_display.h"
#include "tests/settings/settings_world.h"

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
    EXPECT_TRUE(flags() & SDL_WINDOW_FULLSCREEN_DESKTOP);
    EXPECT_EQ(window->fullScreenMode(), FullScreenMode::FullScreenWindow);
    EXPECT_EQ(window->targetFrameRate(), 60);
    EXPECT_EQ(SDL_GL_GetSwapInterval(), 0);

    GameSettings* s = settings();
    s->ChangeWindowMode(1);
    s->ChangeResolution(0);
    EXPECT_FALSE(flags() & SDL_WINDOW_FULLSCREEN_DESKTOP);
    int w = 0, h = 0;
    SDL_GetWindowSize(SDL_GL_GetCurrentWindow(), &w, &h);
    EXPECT_EQ(w, 1024);
    EXPECT_EQ(h, 576);
    EXPECT_EQ(window->width(), 1024) << "and the frame is drawn at that size";

    s->ChangeWindowMode(0);
    EXPECT_TRUE(flags() & SDL_WINDOW_FULLSCREEN_DESKTOP);
    EXPECT_EQ(window->width(), 1024) << "a full-screen window renders at the chosen size, scaled";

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
