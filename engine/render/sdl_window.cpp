#include "engine/render/sdl_window.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "engine/core/log.h"
#include "engine/core/world.h"

// Last: Xlib's macros (None, Bool, Status...) would clash with the names above.
#include <SDL2/SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace unseen {

namespace {

Uint32 FullscreenFlags(FullScreenMode mode) {
    switch (mode) {
        case FullScreenMode::ExclusiveFullScreen: return SDL_WINDOW_FULLSCREEN;
        case FullScreenMode::FullScreenWindow: return SDL_WINDOW_FULLSCREEN_DESKTOP;
        default: return 0;
    }
}

// True on an X11 display no window manager looks after (a bare X server, such as Xvfb). Only a
// window manager makes a window full screen there: SDL sends it the request and waits up to 100 ms
// for an answer that never comes.
bool X11WithoutWindowManager(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    Display* display = info.info.x11.display;
    Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) return true;  // no window manager has announced itself on this display
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const bool managed = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
                                            &format, &count, &after, &data) == Success &&
                         type == XA_WINDOW && count == 1;
    if (data) XFree(data);
    return !managed;
}

// The first of the platform's preferred locales ("de" + "AT"), as a language name; empty when SDL
// knows none.
std::string PreferredLanguageFromSdl() {
    SDL_Locale* locales = SDL_GetPreferredLocales();
    if (!locales) return {};
    std::string language;
    if (locales[0].language) {
        std::string tag = locales[0].language;
        if (locales[0].country) tag += std::string("_") + locales[0].country;
        language = LanguageFromLocale(tag);
    }
    SDL_free(locales);
    return language;
}

// The current context's GL_VERSION text, e.g. "3.3 (Core Profile) Mesa 22.3.6".
std::string ContextVersion() {
    using GetString = const unsigned char* (*)(unsigned);
    auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* text = get ? get(0x1F02 /* GL_VERSION */) : nullptr;
    return text ? reinterpret_cast<const char*>(text) : "";
}

}  // namespace

SdlWindow::SdlWindow(World& world, bool mobile, std::string language)
    : world_(world), mobile_(mobile), language_(std::move(language)), frameStart_(std::chrono::steady_clock::now()) {}

std::unique_ptr<SdlWindow> SdlWindow::Open(World& world, const AppConfig& config, const std::string& systemLanguage,
                                           std::string* error) {
    auto fail = [&](std::string what) -> std::unique_ptr<SdlWindow> {
        if (error) *error = std::move(what);
        else Log::Error(what);
        return nullptr;
    };
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    bool driverChosen = std::getenv("SDL_VIDEODRIVER") != nullptr;
    bool noDisplay = !(display && *display) && !(wayland && *wayland) && !driverChosen;
    const char* kRunHeadless = "; run with --headless to play without one";
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        return fail(std::string("Cannot open the window: ") +
                    (noDisplay ? "no display (neither DISPLAY nor WAYLAND_DISPLAY is set)" : SDL_GetError()) + kRunHeadless);
    // Without a display SDL settles for its invisible offscreen driver: a game nobody can see. Only
    // an explicit SDL_VIDEODRIVER may choose it.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driverChosen && driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return fail(std::string("Cannot open the window: no display") +
                    (noDisplay ? " (neither DISPLAY nor WAYLAND_DISPLAY is set)" : " (the display cannot be reached)") + kRunHeadless);
    }
    std::string language = systemLanguage;
    if (language.empty()) language = PreferredLanguageFromSdl();
    if (language.empty()) language = "English";
    std::unique_ptr<SdlWindow> w(new SdlWindow(world, config.mobile, language));
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // The window holds only the finished picture: a view with meshes is drawn into a target with a
    // depth buffer of its own. Without one here, llvmpipe stretches that view over the window on
    // its fast path (it takes that path only into a target without depth).
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);

    int width = std::max(config.width, 64), height = std::max(config.height, 64);
    w->mode_ = config.fullscreenRequested ? FullScreenMode::FullScreenWindow : FullScreenMode::Windowed;
    w->modeFromCommandLine_ = config.fullscreenRequested || config.windowedRequested;
    // Made hidden, so a full-screen start can take the form the display supports before it shows.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN;
    w->window_ = SDL_CreateWindow("Unseen", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!w->window_) return fail(std::string("Cannot create the window: ") + SDL_GetError());
    w->noWindowManager_ = X11WithoutWindowManager(w->window_);
    w->current_ = {width, height, 60};
    if (w->mode_ == FullScreenMode::FullScreenWindow) w->applyMode(w->mode_);
    SDL_ShowWindow(w->window_);
    w->context_ = SDL_GL_CreateContext(w->window_);
    // SDL reports the version asked for; the context's own version string says what was made.
    std::string version = w->context_ ? ContextVersion() : std::string();
    int major = 0, minor = 0;
    size_t digit = version.find_first_of("0123456789");
    if (digit != std::string::npos) std::sscanf(version.c_str() + digit, "%d.%d", &major, &minor);
    if (!w->context_ || major * 100 + minor < 303) {
        std::string offered = w->context_ ? "the driver offers " + (version.empty() ? "no version" : version) : std::string(SDL_GetError());
        return fail("Cannot start OpenGL: the game needs OpenGL 3.3 (core profile) and the graphics driver does not offer it (" +
                    offered + ")");
    }
    SDL_DisplayMode dm;
    if (SDL_GetCurrentDisplayMode(0, &dm) == 0 && dm.refresh_rate > 0) w->current_.refreshRate = dm.refresh_rate;
    w->SetVSyncCount(1);
    return w;
}

SdlWindow::~SdlWindow() {
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void SdlWindow::drawableSize(int& w, int& h) const { SDL_GL_GetDrawableSize(window_, &w, &h); }

void SdlWindow::Present() { SDL_GL_SwapWindow(window_); }

void SdlWindow::OnFrame(FramePhase phase, World&) {
    if (phase == FramePhase::Input) pollEvents();
    else if (phase == FramePhase::EndOfFrame) paceFrame();
}

void SdlWindow::pollEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        hub_.Dispatch(e);
        if (e.type == SDL_QUIT) {
            world_.Quit();
        } else if (e.type == SDL_APP_WILLENTERBACKGROUND) {
            // A phone sending the app away counts as losing focus (the game pauses itself).
            world_.SetApplicationFocus(false);
        } else if (e.type == SDL_APP_DIDENTERFOREGROUND) {
            world_.SetApplicationFocus(true);
        } else if (e.type == SDL_WINDOWEVENT) {
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) world_.SetApplicationFocus(true);
            else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) world_.SetApplicationFocus(false);
            else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && mode_ == FullScreenMode::Windowed) {
                // The player dragged the window edge: render at the new size.
                current_.width = std::max(e.window.data1, 1);
                current_.height = std::max(e.window.data2, 1);
            }
        }
    }
}

void SdlWindow::paceFrame() {
    using namespace std::chrono;
    if (targetFrameRate_ > 0 && vSync_ == 0) {
        auto budget = duration_cast<steady_clock::duration>(duration<double>(1.0 / targetFrameRate_));
        auto deadline = frameStart_ + budget;
        auto now = steady_clock::now();
        if (now < deadline) {
            std::this_thread::sleep_until(deadline);
            frameStart_ = deadline;
        } else {
            frameStart_ = now;  // a late frame does not make the next one short
        }
    } else {
        frameStart_ = steady_clock::now();
    }
}

std::vector<Resolution> SdlWindow::resolutions() const {
    std::vector<Resolution> out;
    int display = window_ ? std::max(SDL_GetWindowDisplayIndex(window_), 0) : 0;
    int n = SDL_GetNumDisplayModes(display);
    for (int i = 0; i < n; ++i) {
        SDL_DisplayMode dm;
        if (SDL_GetDisplayMode(display, i, &dm) != 0) continue;
        Resolution r{dm.w, dm.h, dm.refresh_rate > 0 ? dm.refresh_rate : 60};
        if (std::find(out.begin(), out.end(), r) == out.end()) out.push_back(r);
    }
    if (out.empty()) out.push_back(current_);
    std::sort(out.begin(), out.end(), [](const Resolution& a, const Resolution& b) {
        return a.width != b.width ? a.width < b.width : a.height != b.height ? a.height < b.height : a.refreshRate < b.refreshRate;
    });
    return out;
}

void SdlWindow::applyMode(FullScreenMode mode) {
    if (mode == FullScreenMode::ExclusiveFullScreen) {
        SDL_DisplayMode want{0, current_.width, current_.height, current_.refreshRate, nullptr}, got;
        int display = std::max(SDL_GetWindowDisplayIndex(window_), 0);
        if (SDL_GetClosestDisplayMode(display, &want, &got)) SDL_SetWindowDisplayMode(window_, &got);
    }
    const bool bare = mode == FullScreenMode::FullScreenWindow && noWindowManager_;
    if (bare) {
        coverDisplay();
    } else {
        if (bareFullScreen_) leaveBareFullScreen();
        if (SDL_SetWindowFullscreen(window_, FullscreenFlags(mode)) != 0)
            Log::Warning(std::string("Cannot change the window mode: ") + SDL_GetError());
    }
    if (mode == FullScreenMode::MaximizedWindow) SDL_MaximizeWindow(window_);
    else if (mode == FullScreenMode::Windowed) resizeWindow(current_.width, current_.height);
    mode_ = mode;
}

// Full screen on a display without a window manager, as SDL itself does it on bare X: a borderless
// window over the whole display, at its top-left corner.
void SdlWindow::coverDisplay() {
    SDL_Rect bounds;
    if (SDL_GetDisplayBounds(std::max(SDL_GetWindowDisplayIndex(window_), 0), &bounds) != 0) {
        Log::Warning(std::string("Cannot change the window mode: ") + SDL_GetError());
        return;
    }
    SDL_SetWindowBordered(window_, SDL_FALSE);
    SDL_SetWindowPosition(window_, bounds.x, bounds.y);
    resizeWindow(bounds.w, bounds.h);
    bareFullScreen_ = true;
}

void SdlWindow::leaveBareFullScreen() {
    SDL_SetWindowBordered(window_, SDL_TRUE);
    resizeWindow(current_.width, current_.height);
    SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    bareFullScreen_ = false;
}

// SDL's X11 backend waits up to 100 ms for the window to change after every resize, so asking for
// the size the window already has (the settings apply the saved resolution at start) costs the
// whole wait: only a real change is sent.
void SdlWindow::resizeWindow(int width, int height) {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    if (w != width || h != height) SDL_SetWindowSize(window_, width, height);
}

void SdlWindow::SetResolution(int width, int height, FullScreenMode mode) {
    if (width <= 0 || height <= 0) {
        Log::Warning("Ignoring the resolution " + std::to_string(width) + "x" + std::to_string(height));
        return;
    }
    // The frame is rendered at this size; in full-screen window mode it is scaled to the desktop.
    current_.width = width;
    current_.height = height;
    applyMode(mode);
}

void SdlWindow::SetFullScreenMode(FullScreenMode mode) {
    if (mode != mode_) applyMode(mode);
}

void SdlWindow::SetVSyncCount(int count) {
    vSync_ = count > 0 ? 1 : 0;
    if (SDL_GL_SetSwapInterval(vSync_) != 0 && vSync_) Log::Info(std::string("Vertical sync is not available: ") + SDL_GetError());
}

void SdlWindow::SetCursorLockState(CursorLockMode mode) {
    lock_ = mode;
    SDL_SetRelativeMouseMode(mode == CursorLockMode::Locked ? SDL_TRUE : SDL_FALSE);
    SDL_SetWindowGrab(window_, mode == CursorLockMode::Confined ? SDL_TRUE : SDL_FALSE);
    if (mode != CursorLockMode::Locked) SDL_ShowCursor(cursorVisible_ ? SDL_ENABLE : SDL_DISABLE);
}

void SdlWindow::SetCursorVisible(bool visible) {
    cursorVisible_ = visible;
    // Relative mouse mode hides the cursor by itself.
    if (lock_ != CursorLockMode::Locked) SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

}  // namespace unseen
