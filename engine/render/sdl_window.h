#pragma once
// The desktop window over SDL2: an OpenGL 3.3 core context, the per-frame event poll (every event goes
// to the SdlEventHub; focus and quit reach the world), and the Screen interface (resolution, window
// modes, frame pacing, vertical sync, cursor lock and visibility).
#include <chrono>
#include <memory>
#include <string>

#include "engine/core/frame_system.h"
#include "engine/platform/app_config.h"
#include "engine/platform/screen.h"
#include "engine/platform/sdl_event_hub.h"

struct SDL_Window;

namespace unseen {

class World;

class SdlWindow : public Screen, public FrameSystem {
public:
    static constexpr int kPollOrder = -1000;  // before every input reader

    // Opens the window and its GL context; null when there is no display, no window or no OpenGL 3.3
    // core context, with one line saying what is missing: in `error` when given, else logged. An
    // empty `systemLanguage` is taken from the platform's preferred locales (English when none).
    static std::unique_ptr<SdlWindow> Open(World& world, const AppConfig& config, const std::string& systemLanguage,
                                           std::string* error = nullptr);
    ~SdlWindow() override;

    SdlEventHub& events() { return hub_; }
    // Size of the window's drawable area in pixels (may differ from the render resolution in
    // full-screen window mode, where the frame is scaled to the desktop).
    void drawableSize(int& w, int& h) const;
    void Present();

    // FrameSystem: Input polls events; EndOfFrame waits out the rest of the frame when a target
    // frame rate is set and vertical sync is off.
    void OnFrame(FramePhase phase, World& world) override;

    // Screen
    int width() const override { return current_.width; }
    int height() const override { return current_.height; }
    std::vector<Resolution> resolutions() const override;
    Resolution currentResolution() const override { return current_; }
    void SetResolution(int width, int height, FullScreenMode mode) override;
    FullScreenMode fullScreenMode() const override { return mode_; }
    void SetFullScreenMode(FullScreenMode mode) override;
    bool windowModeFromCommandLine() const override { return modeFromCommandLine_; }
    int targetFrameRate() const override { return targetFrameRate_; }
    void SetTargetFrameRate(int fps) override { targetFrameRate_ = fps; }
    int vSyncCount() const override { return vSync_; }
    void SetVSyncCount(int count) override;
    CursorLockMode cursorLockState() const override { return lock_; }
    void SetCursorLockState(CursorLockMode mode) override;
    bool cursorVisible() const override { return cursorVisible_; }
    void SetCursorVisible(bool visible) override;
    bool isMobilePlatform() const override { return mobile_; }
    std::string systemLanguage() const override { return language_; }

private:
    SdlWindow(World& world, bool mobile, std::string language);
    void pollEvents();
    void paceFrame();
    void applyMode(FullScreenMode mode);
    void resizeWindow(int width, int height);
    void coverDisplay();
    void leaveBareFullScreen();

    World& world_;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    SdlEventHub hub_;
    Resolution current_;
    FullScreenMode mode_ = FullScreenMode::Windowed;
    bool modeFromCommandLine_ = false;  // --windowed or --fullscreen
    bool noWindowManager_ = false;  // X11 without a window manager: nobody honours a full-screen request
    bool bareFullScreen_ = false;   // covering the display as a borderless window (no window manager)
    int targetFrameRate_ = -1;
    int vSync_ = 1;
    CursorLockMode lock_ = CursorLockMode::None;
    bool cursorVisible_ = true;
    bool mobile_;
    std::string language_;
    std::chrono::steady_clock::time_point frameStart_;
};

}  // namespace unseen
