// The SDL window as the game's Screen: events reach the hub and the world, the screen settings
// take effect, and a target frame rate paces the frames.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <chrono>
#include <memory>

#include "engine/core/core_types.h"
#include "engine/core/world.h"
#include "engine/render/sdl_window.h"
#include "tests/render/xvfb_display.h"

namespace unseen {
namespace {

// Keeps every focus call in order. Tests clear the list after the opening events are drained, then
// look at the last entry, since the window system may add calls of its own.
class FocusRecorder : public Component {
public:
    std::vector<bool> seen;
    static void Reflect(TypeBuilder<FocusRecorder>&) {}
    void OnApplicationFocus(bool hasFocus) override { seen.push_back(hasFocus); }
};

// Gives each test a new registry, world and window on the suite's X display.
class SdlWindowTest : public test::XvfbSuite {
protected:
    void SetUp() override {
        // Skipping here leaves SetUp at once and the test body doesn't run. TearDown still does,
        // with both pointers null, which reset accepts.
        if (!xvfbReady()) GTEST_SKIP() << "no X display for window tests: " << xvfbWhyNot();
        RegisterCoreTypes(registry_);
        // Registered before the world is built on this registry, so tests can add the component to
        // its objects.
        registry_.Component<FocusRecorder>("FocusRecorder");
        world_ = std::make_unique<World>(registry_, assets_);
        AppConfig config;
        config.width = 320;
        config.height = 200;
        // ScreenSettingsTakeEffectAndReportBack reads this flag, the width and the language below
        // back from the window, so changing them here means changing that test.
        config.mobile = true;
        window_ = SdlWindow::Open(*world_, config, "Japanese");
        ASSERT_TRUE(window_);
    }
    void TearDown() override {
        // The world goes while the window still exists. Left to the members' destructors the order
        // would be the reverse, as window_ is declared last.
        world_.reset();
        window_.reset();
    }

    TypeRegistry registry_;
    AssetStore assets_;
    std::unique_ptr<World> world_;
    std::unique_ptr<SdlWindow> window_;
};


// Pushes events into SDL's own queue and runs the Input phase to deliver them. The hub's list
// keeps growing over both Input frames, so the final check covers the order across them.
TEST_F(SdlWindowTest, EventsReachTheHubAndFocusAndQuitReachTheWorld) {
    auto* recorder = world_->CreateObject("Recorder")->AddComponent<FocusRecorder>();
    std::vector<Uint32> hubTypes;
    window_->events().AddListener([&](const SDL_Event& e) { hubTypes.push_back(e.type); });
    window_->OnFrame(FramePhase::Input, *world_);  // drain what the window manager sent on opening
    hubTypes.clear();
    recorder->seen.clear();

    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_PushEvent(&focus);
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    // SDL copies the event into its queue, so the local needn't outlive the call.
    SDL_PushEvent(&key);
    window_->OnFrame(FramePhase::Input, *world_);
    // Calling back() on an empty vector is undefined, so this must stop the test rather than just
    // report.
    ASSERT_FALSE(recorder->seen.empty());
    EXPECT_FALSE(recorder->seen.back());
    // Checked before the quit event is sent, so the later true can only come from SDL_QUIT.
    EXPECT_FALSE(world_->quitRequested());

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    window_->OnFrame(FramePhase::Input, *world_);
    EXPECT_TRUE(world_->quitRequested());
    // The window system may add its own events; ours arrive in the order sent.
    std::vector<Uint32> ours;
    // Only the first window event is kept, and only if nothing else came before it. Window,
    // window, key, window, quit thus shrinks to window, key, quit, while a key arriving first
    // would leave the window event out and fail.
    for (Uint32 t : hubTypes)
        if (t == SDL_KEYDOWN || t == SDL_QUIT || (t == SDL_WINDOWEVENT && ours.empty())) ours.push_back(t);
    EXPECT_EQ(ours, (std::vector<Uint32>{SDL_WINDOWEVENT, SDL_KEYDOWN, SDL_QUIT}));
}

TEST_F(SdlWindowTest, APhoneSendingTheAppAwayAndBackIsAFocusChange) {
    auto* recorder = world_->CreateObject("Recorder")->AddComponent<FocusRecorder>();
    window_->OnFrame(FramePhase::Input, *world_);
    recorder->seen.clear();
    // Each event gets a frame of its own. The list isn't cleared between them, but the first pass
    // ends on false, so the true expected next needs a new call.
    for (auto [type, focused] : {std::pair{SDL_APP_WILLENTERBACKGROUND, false}, std::pair{SDL_APP_DIDENTERFOREGROUND, true}}) {
        SDL_Event e{};
        e.type = type;
        SDL_PushEvent(&e);
        window_->OnFrame(FramePhase::Input, *world_);
        ASSERT_FALSE(recorder->seen.empty());
        EXPECT_EQ(recorder->seen.back(), focused);
    }
}

TEST_F(SdlWindowTest, ScreenSettingsTakeEffectAndReportBack) {
    EXPECT_TRUE(window_->isMobilePlatform());
    EXPECT_EQ(window_->systemLanguage(), "Japanese");
    EXPECT_EQ(window_->width(), 320);

    window_->SetResolution(400, 300, FullScreenMode::Windowed);
    EXPECT_EQ(window_->width(), 400);
    EXPECT_EQ(window_->height(), 300);
    EXPECT_EQ(window_->fullScreenMode(), FullScreenMode::Windowed);
    // A zero width is refused as a whole call, so the 400 set before must remain.
    window_->SetResolution(0, 300, FullScreenMode::Windowed);  // ignored
    EXPECT_EQ(window_->width(), 400);

    window_->SetResolution(640, 360, FullScreenMode::FullScreenWindow);
    // The refresh rate depends on the display, so it is taken from the window itself and the
    // comparison really tests 640 by 360.
    EXPECT_EQ(window_->currentResolution(), (Resolution{640, 360, window_->currentResolution().refreshRate}));
    EXPECT_TRUE(window_->fullScreen());

    // Counts above 1 aren't kept as given: 5 reads back as 1.
    window_->SetVSyncCount(5);
    EXPECT_EQ(window_->vSyncCount(), 1);
    window_->SetVSyncCount(0);
    EXPECT_EQ(window_->vSyncCount(), 0);

    window_->SetCursorLockState(CursorLockMode::Locked);
    window_->SetCursorVisible(false);
    EXPECT_EQ(window_->cursorLockState(), CursorLockMode::Locked);
    EXPECT_FALSE(window_->cursorVisible());
    EXPECT_FALSE(window_->resolutions().empty());
}

TEST_F(SdlWindowTest, ATargetFrameRateSleepsTheRestOfEachFrame) {
    // With vertical sync on, waiting for the display could lengthen frames and hide whether the
    // target rate did the pacing.
    window_->SetVSyncCount(0);
    window_->SetTargetFrameRate(25);  // 40 ms a frame
    // One paced frame runs before the clock starts, which keeps the first frame's own cost or
    // missing wait out of the measurement.
    window_->OnFrame(FramePhase::EndOfFrame, *world_);
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 3; ++i) window_->OnFrame(FramePhase::EndOfFrame, *world_);
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    // Three frames of 40 ms make 120, less 5 ms of slack for timer rounding. There is no upper
    // limit, because a busy machine may wake late.
    EXPECT_GE(ms, 3 * 40 - 5);

    window_->SetTargetFrameRate(-1);  // the platform's pacing: no sleep of our own
    start = std::chrono::steady_clock::now();
    for (int i = 0; i < 3; ++i) window_->OnFrame(FramePhase::EndOfFrame, *world_);
    ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    // The same 115 ms is now the ceiling, so three frames still held to 40 ms each would fail.
    EXPECT_LT(ms, 3 * 40 - 5) << "no frame waited out the old rate";
}

}  // namespace
}  // namespace unseen
