#pragma once
// The player's settings: kept in the preferences store, applied to the screen, the mixer, the player
// controller and the language, and shown in the settings menu, whose controls call the operations
// below by name (each applies its value at once and stores it). Sits on the same object as the
// scene's LocalizationManager.
//
// On a scene's start: every stored setting is applied when the component becomes active, the menu's
// controls are filled before its first frame, and the stored language (or the device's) follows
// 0.01 s of game time later. Window mode, resolution and vertical sync are desktop-only: on a phone
// they are neither applied nor shown.
//
// The accessibility page: field of view, brightness (the 3D frame's gamma), text size, captions of
// survival sound cues and the sprint mode. The first four reach the engine through its Accessibility
// service, so every scene and camera started later follows them too.
//
// A stored value that cannot be right (damage, or an edit by hand) is replaced by the key's default,
// or the nearest valid value, with one warning naming the file and the key; the operations then store
// the value they applied, so the file heals itself.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/reflection.h"
#include "engine/core/routine.h"

namespace unseen {

class AudioMixer;
class Dropdown;
class FirstPersonController;
class LocalizationManager;
class Preferences;
class Screen;
class PlayerInputs;
class Slider;
class TextLabel;
class Toggle;

class GameSettings : public Component {
public:
    GameSettings();
    ~GameSettings() override;

    // Display
    Handle<Dropdown> drowdownFps;         // options 0 to 2: 30, 60, no fixed rate
    Handle<Dropdown> drowdownWindowMode;  // options 0 (full-screen window) and 1 (windowed)
    Handle<Dropdown> dropdownResolution;  // options 0 to 9, in the order of ResolutionSettings
    Handle<Toggle> toggleVsync;
    // options 0 to 2: the 3D view at 100, 75 or 50 % of the window's width and height (the UI stays
    // sharp); 50 % by default on a phone, 100 % on a desktop
    Handle<Dropdown> dropdownRenderScale;
    // Audio
    std::shared_ptr<AudioMixer> audioMixer;  // exposes "MasterVolume", in decibels
    Handle<Slider> masterVolume;             // linear volume, 0 to 1
    // Camera
    Handle<Slider> cameraSensitivity_Y;  // 0 to 1
    Handle<Slider> cameraSensitivity_X;  // 0 to 1
    float minSensitivity = 0.01f;        // rotation speed at sensitivity 0 (degrees per unit of look input)
    float maxSensitivity = 1.0f;         // rotation speed at sensitivity 1 (degrees per unit of look input)
    Handle<Toggle> invertCameraMovement;
    Handle<Toggle> reduceMotion;
    // Language
    Handle<Dropdown> dropdownLanguage;  // options 0 to 9, in the order of languageIndex
    // Accessibility
    Handle<Slider> fieldOfView;          // degrees, kMinFieldOfView to kMaxFieldOfView
    Handle<TextLabel> fieldOfViewValue;  // shows the field of view ("75°")
    Handle<Slider> brightness;           // 0 to 1; 0.5 is the scene's own look
    Handle<Dropdown> textSize;           // options 0 to 2, in the order of kTextScales
    Handle<Toggle> captions;
    Handle<Dropdown> sprintMode;         // options 0 (hold) and 1 (toggle)
    // The vertical angle, degrees, the player's view volume ("PlayerFoV") is shaped for; a wider or
    // narrower view scales it to match, so the thing stops whenever it is on screen.
    float viewVolumeFieldOfView = 65;

    // The player controller; found by type when created if not set. None on scenes without a player.
    Handle<FirstPersonController> playerControls;
    // The player's input state and view volume; found (by type, by the tag "PlayerFoV") if not set.
    Handle<PlayerInputs> playerInputs;
    Handle<GameObject> viewVolume;

    static constexpr std::array<std::string_view, 10> ResolutionSettings{
        "1024x576", "1280x720", "1280x800", "1366x768", "1600x900",
        "1920x1080", "1920x1200", "2560x1440", "2560x1664", "3840x2160",
    };
    // The game's own codes: "gr" is German, "rs" Russian, "jp" Japanese.
    static constexpr std::array<std::string_view, 10> languageIndex{
        "es", "pt", "en", "rs", "it", "gr", "jp", "zh-CN", "ko", "hi",
    };
    // Frames per second for each frame-rate choice; 0 is no fixed target (the platform's pacing).
    static constexpr std::array<int, 3> kFrameRates{30, 60, 0};
    // Vertical field of view, degrees.
    static constexpr float kMinFieldOfView = 60, kMaxFieldOfView = 100, kDefaultFieldOfView = 65;
    // Factor on every screen text for each text-size choice: normal, large, largest.
    static constexpr std::array<float, 3> kTextScales{1.0f, 1.2f, 1.4f};
    // The display gamma for a brightness of 0 to 1: 0.5 is 1 (the scene as made), 0 and 1 halve and double it.
    static float GammaForBrightness(float brightness);
    // The fraction of the window's width and height the 3D view is drawn at, for each render-scale choice.
    static constexpr std::array<float, 3> kRenderScales{1.0f, 0.75f, 0.5f};

    // Preferences keys.
    static constexpr const char* kFpsKey = "fpsSetting";
    static constexpr const char* kWindowModeKey = "windowModeSetting";
    static constexpr const char* kResolutionKey = "resolutionSetting";
    static constexpr const char* kVsyncKey = "vsyncSetting";
    static constexpr const char* kSensitivityKey = "cameraSensitivity";
    static constexpr const char* kSensitivityYKey = "cameraSensitivity_Y";
    static constexpr const char* kSensitivityXKey = "cameraSensitivity_X";
    static constexpr const char* kInvertKey = "invertCameraMovement";
    static constexpr const char* kReduceMotionKey = "reduceMotion";
    static constexpr const char* kVolumeKey = "masterVolume";
    static constexpr const char* kLanguageKey = "selectedLanguage";
    static constexpr const char* kFieldOfViewKey = "fieldOfView";
    static constexpr const char* kBrightnessKey = "brightness";
    static constexpr const char* kTextSizeKey = "textSize";
    static constexpr const char* kCaptionsKey = "captions";
    static constexpr const char* kSprintModeKey = "sprintMode";
    static constexpr const char* kRenderScaleKey = "renderScaleSetting";

    // Operations the menu's controls invoke by name (the component calls all but
    // ChangeResolution(int) itself when it applies the stored settings).
    void ChangeFps(int fpsIndex);
    void ChangeWindowMode(int modeIndex);
    void ChangeResolution(int resolutionValue);
    void ChangeResolution(const std::string& resolutionValue);
    void ToggleVsync(bool newValue);
    void ChangeLanguage(int index);
    void SetMasterVolume(float volume);
    void SetCameraSensitivity(float newSensitivity);
    void SetCameraSensitivity_Y(float newSensitivity);
    void SetCameraSensitivity_X(float newSensitivity);
    void ToggleInvertCameraMovement(bool newValue);
    void ReduceMotion(bool newValue);
    void SetFieldOfView(float degrees);
    void SetBrightness(float newBrightness);
    void ChangeTextSize(int sizeIndex);
    void ToggleCaptions(bool newValue);
    void ChangeSprintMode(int modeIndex);
    void ChangeRenderScale(int scaleIndex);

    // The language choice for a device language as the Screen names it ("German" → 5); English (2)
    // for every language the game does not carry, Chinese of a traditional or unknown script included.
    static int LanguageIndexFor(std::string_view systemLanguage);
    // "1920x1080": two decimal integers joined by one "x", within the sizes a screen can have.
    static bool ParseResolution(std::string_view text, int& width, int& height);

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    // Leaving the foreground (a phone may end the app there) writes what the store holds back.
    void OnApplicationFocus(bool hasFocus) override;

    static void Reflect(TypeBuilder<GameSettings>& b);

private:
    enum class Key : uint8_t {
        Fps, WindowMode, Resolution, Vsync, Sensitivity, SensitivityY, SensitivityX, Invert, Motion, Volume, Language,
        FieldOfView, Brightness, TextSize, Captions, SprintMode, RenderScale
    };

    void SetDropDownValues();
    void SetSettings();
    Routine LateStart();
    int GetSystemLanguage() const;

    float RotationSpeedFor(float sensitivity) const;
    // Shows the window mode now in force (one the command line chose) without storing it.
    void ShowWindowModeInForce();
    void ApplyResolution(int width, int height);
    bool mobile() const;
    int defaultRenderScale() const { return mobile() ? 2 : 0; }
    Preferences& prefs();

    // Readers of the store: a missing key gives `fallback`; a value that cannot be right gives the
    // fallback (or the nearest valid value) and one warning per key.
    int ReadChoice(Key key, int fallback, int count, bool warn = true);
    bool ReadFlag(Key key, bool fallback);
    bool ReadNumber(Key key, float fallback, float& value);
    float ReadAmount(Key key, float fallback);
    // A number that must lie in [low, high]: one outside gives the nearest end, with a warning.
    float ReadWithin(Key key, float fallback, float low, float high);
    std::string ReadResolutionText();
    // The menu's choice for the stored resolution; `exact` false when the stored size is none of the
    // choices and the nearest is shown.
    int ReadResolutionIndex(bool& exact);
    void WarnOnce(Key key, const std::string& found, const std::string& used);

    Handle<LocalizationManager> localizationManager;  // the one on this object
    float defaultYvalue = 0.02f;                      // the vertical sensitivity's default
    float platformSensitivityMultiplier = 1.0f;       // factor on both rotation speeds; nothing changes it

    Preferences* prefs_ = nullptr;
    std::unique_ptr<Preferences> ownPrefs_;  // kept in memory when the world has no store
    Screen* screen_ = nullptr;
    uint32_t warned_ = 0;  // one bit per Key
};

}  // namespace unseen
