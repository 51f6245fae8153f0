#pragma once
// Screen and application control. The window backend (engine/render) implements it over SDL; the
// headless one only records what it was asked, so settings code runs in tests.
#include <string>
#include <vector>

namespace unseen {

enum class FullScreenMode { ExclusiveFullScreen = 0, FullScreenWindow = 1, MaximizedWindow = 2, Windowed = 3 };
enum class CursorLockMode { None = 0, Locked = 1, Confined = 2 };

struct Resolution {
    int width = 0;
    int height = 0;
    int refreshRate = 60;
    bool operator==(const Resolution&) const = default;
};

class Screen {
public:
    virtual ~Screen() = default;

    virtual int width() const = 0;
    virtual int height() const = 0;
    virtual std::vector<Resolution> resolutions() const = 0;
    virtual Resolution currentResolution() const = 0;
    virtual void SetResolution(int width, int height, FullScreenMode mode) = 0;
    virtual FullScreenMode fullScreenMode() const = 0;
    virtual void SetFullScreenMode(FullScreenMode mode) = 0;
    virtual bool fullScreen() const { return fullScreenMode() != FullScreenMode::Windowed; }
    // True when the command line chose the window mode for this run (--windowed, --fullscreen): the
    // stored setting is then neither applied nor overwritten.
    virtual bool windowModeFromCommandLine() const { return false; }

    // -1 follows the platform's pacing; otherwise frames per second.
    virtual int targetFrameRate() const = 0;
    virtual void SetTargetFrameRate(int fps) = 0;
    virtual int vSyncCount() const = 0;
    virtual void SetVSyncCount(int count) = 0;

    virtual CursorLockMode cursorLockState() const = 0;
    virtual void SetCursorLockState(CursorLockMode mode) = 0;
    virtual bool cursorVisible() const = 0;
    virtual void SetCursorVisible(bool visible) = 0;

    virtual bool isMobilePlatform() const = 0;
    // The device's language as an English name ("English", "Spanish", "Japanese", "ChineseSimplified",
    // "Chinese" when the script is not known, ...).
    virtual std::string systemLanguage() const = 0;
};

// Records every request; used with --headless and in tests.
class HeadlessScreen : public Screen {
public:
    HeadlessScreen(int width = 1280, int height = 720, bool mobile = false, std::string language = "English");

    int width() const override { return current_.width; }
    int height() const override { return current_.height; }
    std::vector<Resolution> resolutions() const override { return resolutions_; }
    Resolution currentResolution() const override { return current_; }
    void SetResolution(int width, int height, FullScreenMode mode) override;
    FullScreenMode fullScreenMode() const override { return mode_; }
    void SetFullScreenMode(FullScreenMode mode) override { mode_ = mode; }
    bool windowModeFromCommandLine() const override { return modeFromCommandLine_; }
    int targetFrameRate() const override { return targetFrameRate_; }
    void SetTargetFrameRate(int fps) override { targetFrameRate_ = fps; }
    int vSyncCount() const override { return vSync_; }
    void SetVSyncCount(int count) override { vSync_ = count; }
    CursorLockMode cursorLockState() const override { return lock_; }
    void SetCursorLockState(CursorLockMode mode) override { lock_ = mode; }
    bool cursorVisible() const override { return cursorVisible_; }
    void SetCursorVisible(bool visible) override { cursorVisible_ = visible; }
    bool isMobilePlatform() const override { return mobile_; }
    std::string systemLanguage() const override { return language_; }

    void setMobile(bool mobile) { mobile_ = mobile; }
    void setSystemLanguage(std::string language) { language_ = std::move(language); }
    void setResolutions(std::vector<Resolution> r) { resolutions_ = std::move(r); }
    // The mode the command line asked for, held for the run.
    void setWindowModeFromCommandLine(FullScreenMode mode) { mode_ = mode; modeFromCommandLine_ = true; }

private:
    Resolution current_;
    std::vector<Resolution> resolutions_;
    FullScreenMode mode_ = FullScreenMode::FullScreenWindow;
    bool modeFromCommandLine_ = false;
    int targetFrameRate_ = -1;
    int vSync_ = 1;
    CursorLockMode lock_ = CursorLockMode::None;
    bool cursorVisible_ = true;
    bool mobile_;
    std::string language_;
};

// The engine's phone-or-tablet flag, read where a step runs; false when the world has no screen.
template <class ServicesT>
bool IsMobilePlatform(const ServicesT& services) {
    const Screen* screen = services.template Get<Screen>();
    return screen && screen->isMobilePlatform();
}

// Maps a POSIX locale or a language tag ("ja_JP.UTF-8", "pt_BR", "zh-Hant-TW", "C") to an English
// language name. Chinese is "ChineseSimplified" or "ChineseTraditional" when the script or the region
// says which, else "Chinese"; "C", an empty locale and a language not in the list are "English".
std::string LanguageFromLocale(const std::string& locale);
// The first of LC_ALL, LC_MESSAGES and LANG that names a locale (not "C" or "POSIX"); empty when none.
std::string LocaleFromEnvironment();
// The language of LocaleFromEnvironment(); "English" when it is empty.
std::string SystemLanguageFromEnvironment();

}  // namespace unseen
