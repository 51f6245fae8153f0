/*
 * Carries the player's settings between the preferences, the game systems and the menu's controls.
 * Enabling reads the stored values and passes them to the same operations the controls call; an
 * operation applies its value and writes it back to the store. Start then fills the controls from
 * that store, and a short routine sets the language last. The readers check what they find, so a
 * missing or damaged entry becomes a usable value before it reaches an operation. Most targets are
 * optional: without a screen, player or mixer, the value is still stored.
 */
#include "game/settings/GameSettings.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "engine/audio/audio_mixer.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/accessibility.h"
#include "engine/platform/graphics_quality.h"
#include "engine/platform/preferences.h"
#include "engine/platform/screen.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "game/player/FirstPersonController.h"
#include "game/player/PlayerInputs.h"
#include "game/settings/LocalizationManager.h"

namespace unseen {

namespace {

// A slider's value from a scene call or a script: anything but a number leaves the setting as it is.
bool IsSliderValue(float value, const char* operation, const char* what) {
    // Rejects infinities as well as NaN. The test has to come before any clamping, because
    // std::clamp hands a NaN back unchanged and it would end up in the store.
    if (std::isfinite(value)) return true;
    Log::Warning(std::string("GameSettings.") + operation + ": not " + what + "; nothing changed");
    return false;
}

// The sizes a screen can have: the command line's --resolution accepts the same.
constexpr int kMinWidth = 320, kMinHeight = 200, kMaxSide = 16384;

// Indexed by Key in the readers and in WarnOnce, so the order here must be the order of that enum.
// A new setting needs its entry at the matching place, or one setting would read another's value.
const char* const kKeyNames[] = {
    GameSettings::kFpsKey,          GameSettings::kWindowModeKey,   GameSettings::kResolutionKey,
    GameSettings::kVsyncKey,        GameSettings::kSensitivityKey,  GameSettings::kSensitivityYKey,
    GameSettings::kSensitivityXKey, GameSettings::kInvertKey,       GameSettings::kReduceMotionKey,
    GameSettings::kVolumeKey,       GameSettings::kLanguageKey,     GameSettings::kFieldOfViewKey,
    GameSettings::kBrightnessKey,   GameSettings::kTextSizeKey,     GameSettings::kCaptionsKey,
    GameSettings::kSprintModeKey,   GameSettings::kRenderScaleKey,
};

constexpr float kPi = 3.14159265358979f;
// Half the picture's extent at distance 1 for a view angle in degrees: 90 gives tan 45° = 1, 60
// gives about 0.577. Ratios of these values scale the view volume.
float HalfAngleTangent(float degrees) { return std::tan(degrees * 0.5f * kPi / 180.0f); }

// "75°" (whole degrees: the slider moves in fractions of one).
std::string DegreesText(float degrees) { return std::to_string(static_cast<int>(std::lround(degrees))) + "\u00b0"; }

// Describes a stored value for a warning. Asking for the kind first means the value is read by the
// getter that fits it; text is quoted so that spaces or an empty string can be seen.
std::string Shown(const Preferences& p, const char* key) {
    switch (p.Kind(key)) {
        case PreferenceKind::Int: return std::to_string(p.GetInt(key));
        case PreferenceKind::Float: return std::to_string(p.GetFloat(key));
        case PreferenceKind::Text: return "\"" + p.GetString(key) + "\"";
        case PreferenceKind::Other: return "a value of another kind";
        case PreferenceKind::None: break;
    }
    return "nothing";
}

// Writes the form that ParseResolution reads, so a screen size can take the same path as a stored
// one.
std::string Joined(int width, int height) { return std::to_string(width) + "x" + std::to_string(height); }

}  // namespace

// Defaulted in this file, where Preferences is a complete type, as the unique_ptr that holds the
// private store needs it.
GameSettings::GameSettings() = default;
GameSettings::~GameSettings() = default;

// ---- looking up ---------------------------------------------------------------------------------

int GameSettings::LanguageIndexFor(std::string_view systemLanguage) {
    struct Entry {
        std::string_view language;
        int index;
    };
    static constexpr Entry kTable[] = {
        {"Spanish", 0}, {"Portuguese", 1}, {"Russian", 3},           {"Italian", 4},
        {"German", 5},  {"Japanese", 6},   {"ChineseSimplified", 7}, {"Korean", 8},
    };
    // Names must match exactly, including case. The numbers are positions in languageIndex and are
    // stored as such, so the table and that list have to change together.
    for (const Entry& e : kTable)
        if (e.language == systemLanguage) return e.index;
    return 2;  // English, and every language the game has no texts for
}

// Accepts plain digits on both sides of the first lower-case x: "1920x1080" gives 1920 and 1080,
// while "x1080", "1920x", "1920 x 1080" and "1920x1080x2" fail. width and height are written on
// success only, so callers may set defaults beforehand.
bool GameSettings::ParseResolution(std::string_view text, int& width, int& height) {
    const size_t x = text.find('x');
    if (x == std::string_view::npos || x == 0 || x + 1 >= text.size()) return false;
    auto number = [](std::string_view digits, int& out) {
        // Checked by hand because from_chars would take a leading minus sign.
        for (char c : digits)
            if (c < '0' || c > '9') return false;
        // Digits alone can still be too large for an int; from_chars then reports an error instead
        // of wrapping round.
        auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), out);
        return ec == std::errc() && end == digits.data() + digits.size();
    };
    int w = 0, h = 0;
    if (!number(text.substr(0, x), w) || !number(text.substr(x + 1), h)) return false;
    if (w < kMinWidth || h < kMinHeight || w > kMaxSide || h > kMaxSide) return false;
    width = w;
    height = h;
    return true;
}

// Without a screen service the name is "English", which is not in the table and so falls through
// to index 2.
int GameSettings::GetSystemLanguage() const { return LanguageIndexFor(screen_ ? screen_->systemLanguage() : "English"); }

// Brightness is a position on a scale of doublings: 0 gives 2^-1 = 0.5, the middle 0.5 gives 2^0 =
// 1 (no change), 0.75 about 1.41 and 1 gives 2. Equal slider steps thus multiply the gamma by
// equal factors.
float GameSettings::GammaForBrightness(float brightness) {
    return std::pow(2.0f, (Clamp01(brightness) - 0.5f) * 2.0f);
}

// A straight line from minSensitivity at 0 to maxSensitivity at 1. With limits of 1 and 5, for
// example, 0.25 gives 1 + 0.25 × 4 = 2. Values beyond 1 get the fastest speed.
float GameSettings::RotationSpeedFor(float sensitivity) const {
    return minSensitivity + Clamp01(sensitivity) * (maxSensitivity - minSensitivity);
}

// False without a screen service, so the desktop settings are then still read and stored.
bool GameSettings::mobile() const { return screen_ && screen_->isMobilePlatform(); }

// The private store stands in when the world has none, or before Awake has looked. It is made once
// and kept, as the operations write to it and the readers expect to find those values again.
Preferences& GameSettings::prefs() {
    if (prefs_) return *prefs_;
    if (!ownPrefs_) ownPrefs_ = std::make_unique<Preferences>();
    return *ownPrefs_;
}

// ---- lifecycle ----------------------------------------------------------------------------------

void GameSettings::Awake() {
    prefs_ = world().services().Get<Preferences>();
    screen_ = world().services().Get<Screen>();
    // References set in the scene win; the world is searched for the ones left empty. The language
    // manager below is different: it is taken from this object alone.
    if (!playerControls) playerControls = Handle<FirstPersonController>(world().FindFirstObjectOfType<FirstPersonController>());
    if (!playerInputs) playerInputs = Handle<PlayerInputs>(world().FindFirstObjectOfType<PlayerInputs>());
    if (!viewVolume) viewVolume = Handle<GameObject>(world().FindWithTag("PlayerFoV"));
    localizationManager = Handle<LocalizationManager>(GetComponent<LocalizationManager>());
    if (!localizationManager)
        Log::Error("GameSettings on '" + gameObject().path() +
                   "' needs a LocalizationManager on the same object; the language will not change");
    if (!audioMixer)
        Log::Error("GameSettings on '" + gameObject().path() + "' has no audioMixer; the volume is only stored");
    if (!prefs_) Log::Info("GameSettings on '" + gameObject().path() + "': no preferences store; settings last this run only");
}

void GameSettings::OnEnable() {
    SetSettings();
    StartRoutine(LateStart());
}

void GameSettings::Start() { SetDropDownValues(); }

void GameSettings::OnApplicationFocus(bool hasFocus) {
    // The operations change the store without calling Save, so dragging a slider does not ask for
    // a file write at each step. Leaving the window is where changes are written, and dirty()
    // skips that when there are none.
    if (!hasFocus && prefs().dirty()) prefs().Save();
}

// Runs after each enable. With nothing stored, the system's language is used, and ChangeLanguage
// stores it, so later runs read a fixed choice instead of asking the system again.
Routine GameSettings::LateStart() {
    co_await WaitForSeconds(0.01);
    const int index = ReadChoice(Key::Language, GetSystemLanguage(), static_cast<int>(languageIndex.size()));
    ChangeLanguage(index);
    // The menu was filled before this step; show the language now in force without calling back.
    if (Dropdown* d = dropdownLanguage.get()) d->SetValueWithoutNotify(index);
}

// ---- applying and filling -----------------------------------------------------------------------

void GameSettings::SetSettings() {
    // Passing the values through the operations also writes them back: a missing volume is stored
    // as 0.8, and a damaged entry is replaced by its substitute, so the same warning does not
    // return with the next run. The fallbacks are repeated in SetDropDownValues and must be kept
    // the same in both places.
    ChangeFps(ReadChoice(Key::Fps, 1, static_cast<int>(kFrameRates.size())));
    ChangeRenderScale(ReadChoice(Key::RenderScale, defaultRenderScale(), static_cast<int>(kRenderScales.size())));
    if (!mobile()) {
        // A mode the command line chose holds for this run; the player's stored choice is kept.
        if (screen_ && screen_->windowModeFromCommandLine()) ShowWindowModeInForce();
        else ChangeWindowMode(ReadChoice(Key::WindowMode, 0, 2));
        // Comes after the window mode, because ApplyResolution keeps whichever mode the screen
        // reports at that moment.
        ChangeResolution(ReadResolutionText());
        ToggleVsync(ReadFlag(Key::Vsync, false));
    }
    // The general speed and the two axis speeds are separate values under separate keys; setting
    // one does not derive the others.
    SetCameraSensitivity(ReadAmount(Key::Sensitivity, 1.0f));
    SetCameraSensitivity_Y(ReadAmount(Key::SensitivityY, defaultYvalue));
    SetCameraSensitivity_X(ReadAmount(Key::SensitivityX, 1.0f));
    ToggleInvertCameraMovement(ReadFlag(Key::Invert, false));
    ReduceMotion(ReadFlag(Key::Motion, false));
    SetMasterVolume(ReadAmount(Key::Volume, 0.8f));
    SetFieldOfView(ReadWithin(Key::FieldOfView, kDefaultFieldOfView, kMinFieldOfView, kMaxFieldOfView));
    SetBrightness(ReadWithin(Key::Brightness, 0.5f, 0, 1));
    ChangeTextSize(ReadChoice(Key::TextSize, 0, static_cast<int>(kTextScales.size())));
    ToggleCaptions(ReadFlag(Key::Captions, true));
    ChangeSprintMode(ReadChoice(Key::SprintMode, 0, 2));
}

void GameSettings::SetDropDownValues() {
    // SetValue notifies only on a change, as a player's change would: a control may call its
    // operation once more here and store its value again.
    if (Dropdown* d = drowdownFps.get()) d->SetValue(ReadChoice(Key::Fps, 1, static_cast<int>(kFrameRates.size())));
    if (Dropdown* d = dropdownRenderScale.get())
        d->SetValue(ReadChoice(Key::RenderScale, defaultRenderScale(), static_cast<int>(kRenderScales.size())));
    if (!mobile()) {
        if (Dropdown* d = dropdownResolution.get()) {
            // A size that is none of the choices (the desktop's own, at the first start) is shown as
            // the nearest choice without applying it: showing a value does not resize the window.
            bool exact = true;
            // exact tells whether the stored size is the choice itself. If it is, a notification
            // merely applies the same size again; if not, it would replace the player's size with
            // the neighbouring choice.
            const int index = ReadResolutionIndex(exact);
            if (exact) d->SetValue(index);
            else d->SetValueWithoutNotify(index);
        }
        if (screen_ && screen_->windowModeFromCommandLine()) ShowWindowModeInForce();
        else if (Dropdown* d = drowdownWindowMode.get()) d->SetValue(ReadChoice(Key::WindowMode, 0, 2));
        if (Toggle* t = toggleVsync.get()) t->SetIsOn(ReadFlag(Key::Vsync, false));
    }
    if (Slider* s = cameraSensitivity_Y.get()) s->SetValue(ReadAmount(Key::SensitivityY, defaultYvalue));
    if (Slider* s = cameraSensitivity_X.get()) s->SetValue(ReadAmount(Key::SensitivityX, 1.0f));
    if (Toggle* t = invertCameraMovement.get()) t->SetIsOn(ReadFlag(Key::Invert, false));
    if (Toggle* t = reduceMotion.get()) t->SetIsOn(ReadFlag(Key::Motion, false));
    if (Slider* s = masterVolume.get()) s->SetValue(ReadAmount(Key::Volume, 0.8f));
    if (Slider* s = fieldOfView.get()) s->SetValue(ReadWithin(Key::FieldOfView, kDefaultFieldOfView, kMinFieldOfView, kMaxFieldOfView));
    // Written directly, since the slider does not notify when it already holds the value, and the
    // label would then keep its old text.
    if (TextLabel* t = fieldOfViewValue.get())
        t->SetText(DegreesText(ReadWithin(Key::FieldOfView, kDefaultFieldOfView, kMinFieldOfView, kMaxFieldOfView)));
    if (Slider* s = brightness.get()) s->SetValue(ReadWithin(Key::Brightness, 0.5f, 0, 1));
    if (Dropdown* d = textSize.get()) d->SetValue(ReadChoice(Key::TextSize, 0, static_cast<int>(kTextScales.size())));
    if (Toggle* t = captions.get()) t->SetIsOn(ReadFlag(Key::Captions, true));
    if (Dropdown* d = sprintMode.get()) d->SetValue(ReadChoice(Key::SprintMode, 0, 2));
    // A bad stored language is reported by the language step, which replaces it 0.01 s later.
    if (Dropdown* d = dropdownLanguage.get())
        d->SetValue(ReadChoice(Key::Language, 2, static_cast<int>(languageIndex.size()), /*warn=*/false));
}

// ---- operations ---------------------------------------------------------------------------------

void GameSettings::ChangeFps(int fpsIndex) {
    if (fpsIndex >= 0 && fpsIndex < static_cast<int>(kFrameRates.size())) {
        if (screen_) screen_->SetTargetFrameRate(kFrameRates[static_cast<size_t>(fpsIndex)]);
    } else {
        Log::Warning("GameSettings.ChangeFps(" + std::to_string(fpsIndex) + "): not a frame-rate choice (0 to 2); the rate stays");
    }
    prefs().SetInt(kFpsKey, fpsIndex);
}

void GameSettings::ChangeWindowMode(int modeIndex) {
    if (modeIndex == 0 || modeIndex == 1) {
        // Choice 0 is the full-screen window and 1 the plain window, the same numbers
        // ShowWindowModeInForce puts in the dropdown.
        const bool windowed = modeIndex == 1;
        if (screen_) screen_->SetFullScreenMode(windowed ? FullScreenMode::Windowed : FullScreenMode::FullScreenWindow);
        // A full-screen window covers the desktop: only a window can be given a size.
        if (Dropdown* d = dropdownResolution.get()) d->interactable = windowed;
    } else {
        Log::Warning("GameSettings.ChangeWindowMode(" + std::to_string(modeIndex) + "): not a window mode (0 or 1); the mode stays");
    }
    prefs().SetInt(kWindowModeKey, modeIndex);
}

// Shows the screen's real mode and stores nothing, leaving the player's choice for a run without
// the command-line option. Uses screen_ unchecked, so callers must test it first, as both do.
void GameSettings::ShowWindowModeInForce() {
    const bool windowed = screen_->fullScreenMode() == FullScreenMode::Windowed;
    if (Dropdown* d = drowdownWindowMode.get()) d->SetValueWithoutNotify(windowed ? 1 : 0);
    if (Dropdown* d = dropdownResolution.get()) d->interactable = windowed;
}

void GameSettings::ApplyResolution(int width, int height) {
    if (!screen_) return;
    // The window mode stays as the player chose it: a window takes the new size, a full-screen
    // window renders at it and is scaled to the desktop.
    const FullScreenMode mode =
        screen_->fullScreenMode() == FullScreenMode::Windowed ? FullScreenMode::Windowed : FullScreenMode::FullScreenWindow;
    screen_->SetResolution(width, height, mode);
}

// Stores the text as given, under the same key the index form uses. The key can therefore hold
// text or a whole number, and both resolution readers look at the kind before reading.
void GameSettings::ChangeResolution(const std::string& resolutionValue) {
    int width = 0, height = 0;
    if (!ParseResolution(resolutionValue, width, height)) {
        Log::Warning("GameSettings.ChangeResolution(\"" + resolutionValue +
                     "\"): not a resolution (WIDTHxHEIGHT, e.g. 1920x1080); nothing changed");
        return;
    }
    ApplyResolution(width, height);
    prefs().SetString(kResolutionKey, resolutionValue);
}

// The menu's form. An index stored here is turned into its text by ReadResolutionText at the next
// enable and then stored as text; ReadResolutionIndex finds the same choice again from that text.
void GameSettings::ChangeResolution(int resolutionValue) {
    if (resolutionValue < 0 || resolutionValue >= static_cast<int>(ResolutionSettings.size())) {
        Log::Warning("GameSettings.ChangeResolution(" + std::to_string(resolutionValue) +
                     "): not a resolution choice (0 to 9); nothing changed");
        return;
    }
    int width = 0, height = 0;
    // The result is not tested: each entry of ResolutionSettings has to be a size that
    // ParseResolution accepts. A bad entry would leave both numbers 0 and pass them to the screen.
    ParseResolution(ResolutionSettings[static_cast<size_t>(resolutionValue)], width, height);
    ApplyResolution(width, height);
    prefs().SetInt(kResolutionKey, resolutionValue);
}

void GameSettings::ToggleVsync(bool newValue) {
    if (screen_) screen_->SetVSyncCount(newValue ? 1 : 0);
    prefs().SetInt(kVsyncKey, newValue ? 1 : 0);
}

void GameSettings::ChangeLanguage(int index) {
    if (index < 0 || index >= static_cast<int>(languageIndex.size())) {
        Log::Warning("GameSettings.ChangeLanguage(" + std::to_string(index) + "): not a language choice (0 to 9); nothing changed");
        return;
    }
    // Stored before the switch and even without a manager, so the choice is not lost when nothing
    // can act on it yet.
    prefs().SetInt(kLanguageKey, index);
    if (LocalizationManager* manager = localizationManager.get())
        manager->SwitchLanguage(std::string(languageIndex[static_cast<size_t>(index)]));
}

// The slider is linear in amplitude while the mixer takes decibels: 0.8 becomes about -1.9 dB and
// 0.5 about -6 dB. Zero is handled apart from the logarithm, along with negative values, for which
// log10 has no result. The slider's number is stored, not the decibels.
void GameSettings::SetMasterVolume(float volume) {
    if (!IsSliderValue(volume, "SetMasterVolume", "a volume")) return;
    // 1 is 0 dB; 0 (or less) is silence, which the mixer reaches at its floor.
    const float decibels = volume > 0 ? 20.0f * std::log10(volume) : -std::numeric_limits<float>::infinity();
    if (audioMixer) audioMixer->SetFloat(AudioMixer::kMasterVolume, decibels);
    prefs().SetFloat(kVolumeKey, volume);
}

void GameSettings::SetCameraSensitivity(float newSensitivity) {
    if (!IsSliderValue(newSensitivity, "SetCameraSensitivity", "a sensitivity")) return;
    // Unlike the two axis speeds, this one is not multiplied by platformSensitivityMultiplier.
    if (FirstPersonController* c = playerControls.get()) c->RotationSpeed = RotationSpeedFor(newSensitivity);
    prefs().SetFloat(kSensitivityKey, newSensitivity);
}

// The slider's own value is stored, without the platform's factor or the limits. Storing the
// resulting speed instead would scale it again at every start.
void GameSettings::SetCameraSensitivity_Y(float newSensitivity) {
    if (!IsSliderValue(newSensitivity, "SetCameraSensitivity_Y", "a sensitivity")) return;
    if (FirstPersonController* c = playerControls.get())
        c->RotationSpeed_Y = platformSensitivityMultiplier * RotationSpeedFor(newSensitivity);
    prefs().SetFloat(kSensitivityYKey, newSensitivity);
}

void GameSettings::SetCameraSensitivity_X(float newSensitivity) {
    if (!IsSliderValue(newSensitivity, "SetCameraSensitivity_X", "a sensitivity")) return;
    if (FirstPersonController* c = playerControls.get())
        c->RotationSpeed_X = platformSensitivityMultiplier * RotationSpeedFor(newSensitivity);
    prefs().SetFloat(kSensitivityXKey, newSensitivity);
}

void GameSettings::ToggleInvertCameraMovement(bool newValue) {
    // The look action's processors: (false, true) is the normal sense, (true, false) turns both axes round.
    if (FirstPersonController* c = playerControls.get()) c->InvertCameraMovement(newValue, !newValue);
    prefs().SetInt(kInvertKey, newValue ? 1 : 0);
}

void GameSettings::ReduceMotion(bool newValue) {
    if (FirstPersonController* c = playerControls.get()) c->enableMotion = !newValue;
    // Engine systems (the renderer's grain, anything that would shake or flash) follow it too.
    if (auto* a = world().services().Get<Accessibility>()) a->reducedMotion = newValue;
    prefs().SetInt(kReduceMotionKey, newValue ? 1 : 0);
}

// The camera, the label and the store all get the clamped angle, so they cannot disagree when a
// script passes one outside the limits.
void GameSettings::SetFieldOfView(float degrees) {
    if (!IsSliderValue(degrees, "SetFieldOfView", "an angle")) return;
    const float fov = std::clamp(degrees, kMinFieldOfView, kMaxFieldOfView);
    if (auto* a = world().services().Get<Accessibility>()) a->fieldOfView = fov;
    // The view volume follows the camera: what is on screen is inside it, and nothing else.
    if (GameObject* volume = viewVolume.get()) {
        // The limits keep the tangent above 0 and finite; an angle of 0 would make the division
        // below divide by zero.
        const float base = HalfAngleTangent(std::clamp(viewVolumeFieldOfView, 1.0f, 179.0f));
        // How much wider the view is than the one the volume was modelled for: from 60° to 90° the
        // factor is 1 / 0.577, about 1.73. It is set as the scale, not multiplied into the old
        // one, so repeated calls do not add up. The depth keeps its scale.
        const float f = HalfAngleTangent(fov) / base;
        const Vec3 s = volume->transform().localScale();
        volume->transform().setLocalScale({f, f, s.z});
    }
    if (TextLabel* t = fieldOfViewValue.get()) t->SetText(DegreesText(fov));
    prefs().SetFloat(kFieldOfViewKey, fov);
}

// Stores the slider's position, not the gamma made from it. BrightnessCalibration compares that
// same gamma in its LateUpdate and repaints, so nothing has to be called from here.
void GameSettings::SetBrightness(float newBrightness) {
    if (!IsSliderValue(newBrightness, "SetBrightness", "a brightness")) return;
    const float b = Clamp01(newBrightness);
    if (auto* a = world().services().Get<Accessibility>()) a->gamma = GammaForBrightness(b);
    prefs().SetFloat(kBrightnessKey, b);
}

void GameSettings::ChangeTextSize(int sizeIndex) {
    if (sizeIndex < 0 || sizeIndex >= static_cast<int>(kTextScales.size())) {
        Log::Warning("GameSettings.ChangeTextSize(" + std::to_string(sizeIndex) + "): not a text size (0 to 2); nothing changed");
        return;
    }
    // The store keeps the index and not the scale, so changing the order of kTextScales would
    // change what existing preferences mean.
    if (auto* a = world().services().Get<Accessibility>()) a->textScale = kTextScales[static_cast<size_t>(sizeIndex)];
    prefs().SetInt(kTextSizeKey, sizeIndex);
}

void GameSettings::ToggleCaptions(bool newValue) {
    if (auto* a = world().services().Get<Accessibility>()) a->captions = newValue;
    prefs().SetInt(kCaptionsKey, newValue ? 1 : 0);
}

// Out-of-range choices leave before the store is touched, so the last good index survives. The
// scale goes to the GraphicsQuality service, not to the screen.
void GameSettings::ChangeRenderScale(int scaleIndex) {
    if (scaleIndex < 0 || scaleIndex >= static_cast<int>(kRenderScales.size())) {
        Log::Warning("GameSettings.ChangeRenderScale(" + std::to_string(scaleIndex) +
                     "): not a render-scale choice (0 to 2); the scale stays");
        return;
    }
    if (auto* q = world().services().Get<GraphicsQuality>()) q->renderScale = kRenderScales[static_cast<size_t>(scaleIndex)];
    prefs().SetInt(kRenderScaleKey, scaleIndex);
}

// Mode 0 is hold and 1 is toggle. The sprint is dropped only when the mode really changes, so
// applying the same mode again, as enabling does, leaves a running sprint alone.
void GameSettings::ChangeSprintMode(int modeIndex) {
    if (modeIndex != 0 && modeIndex != 1) {
        Log::Warning("GameSettings.ChangeSprintMode(" + std::to_string(modeIndex) + "): not a sprint mode (0 or 1); nothing changed");
        return;
    }
    if (PlayerInputs* inputs = playerInputs.get()) {
        // A sprint toggled on would otherwise stay on with nothing held.
        if (inputs->toggleSprint != (modeIndex == 1)) inputs->sprint = false;
        inputs->toggleSprint = modeIndex == 1;
    }
    prefs().SetInt(kSprintModeKey, modeIndex);
}

// ---- reading the store --------------------------------------------------------------------------

void GameSettings::WarnOnce(Key key, const std::string& found, const std::string& used) {
    // One bit per setting, kept for this component's life. A setting is read by both SetSettings
    // and SetDropDownValues, which could otherwise report the same entry twice. With 32 bits there
    // is room for 32 keys.
    const uint32_t bit = 1u << static_cast<unsigned>(key);
    if (warned_ & bit) return;
    warned_ |= bit;
    const std::string& file = prefs().filePath();
    Log::Warning("Preferences " + (file.empty() ? std::string("(in memory)") : file) + ": \"" +
                 kKeyNames[static_cast<size_t>(key)] + "\" holds " + found + "; using " + used);
}

// Returns the stored index if it lies from 0 to count - 1. With a count of 3, a stored 3 gives the
// fallback and a warning, while a missing entry gives it silently, as that is normal at a first
// start. The fallback itself is not checked. warn = false leaves the report to another reader of
// the same key.
int GameSettings::ReadChoice(Key key, int fallback, int count, bool warn) {
    const char* name = kKeyNames[static_cast<size_t>(key)];
    Preferences& p = prefs();
    switch (p.Kind(name)) {
        case PreferenceKind::None: return fallback;
        case PreferenceKind::Int: {
            int v = p.GetInt(name);
            if (v >= 0 && v < count) return v;
            if (warn) WarnOnce(key, std::to_string(v) + ", not a choice from 0 to " + std::to_string(count - 1), std::to_string(fallback));
            return fallback;
        }
        default:
            if (warn) WarnOnce(key, Shown(p, name) + ", not a whole number", std::to_string(fallback));
            return fallback;
    }
}

bool GameSettings::ReadFlag(Key key, bool fallback) {
    const char* name = kKeyNames[static_cast<size_t>(key)];
    Preferences& p = prefs();
    switch (p.Kind(name)) {
        case PreferenceKind::None: return fallback;
        // Any whole number except 0 counts as on, so a 2 written by hand is accepted without a
        // warning.
        case PreferenceKind::Int: return p.GetInt(name) != 0;
        default: WarnOnce(key, Shown(p, name) + ", not 0 or 1", fallback ? "1" : "0"); return fallback;
    }
}

// The stored number, or false (with one warning where it is there but not a finite number).
bool GameSettings::ReadNumber(Key key, float fallback, float& value) {
    // The fallback is used for the warning's text alone; after false the caller chooses its own
    // value and must ignore what value holds.
    const char* name = kKeyNames[static_cast<size_t>(key)];
    Preferences& p = prefs();
    switch (p.Kind(name)) {
        case PreferenceKind::None: return false;
        case PreferenceKind::Float: value = p.GetFloat(name); break;
        case PreferenceKind::Int: value = static_cast<float>(p.GetInt(name)); break;  // written by hand as 1
        default: WarnOnce(key, Shown(p, name) + ", not a number", std::to_string(fallback)); return false;
    }
    // The range checks in ReadAmount and ReadWithin cannot catch a NaN, since every comparison
    // with it is false; it would pass as a valid setting.
    if (!std::isfinite(value)) {
        WarnOnce(key, "a number out of range", std::to_string(fallback));
        return false;
    }
    return true;
}

// A negative number becomes 0, the nearest valid amount, and not the fallback. There is no upper
// limit here: a sensitivity of 1.5 is returned as it is, and RotationSpeedFor limits its effect.
float GameSettings::ReadAmount(Key key, float fallback) {
    float v = 0;
    if (!ReadNumber(key, fallback, v)) return fallback;
    if (v < 0) {
        WarnOnce(key, std::to_string(v) + ", below 0", "0");
        return 0;
    }
    return v;
}

// Out of range gives the nearer limit, which is closer to what was asked for than the fallback: a
// brightness of 1.4 becomes 1, not 0.5. The limits themselves are valid.
float GameSettings::ReadWithin(Key key, float fallback, float low, float high) {
    float v = 0;
    if (!ReadNumber(key, fallback, v)) return fallback;
    if (v < low || v > high) {
        const float nearest = v < low ? low : high;
        WarnOnce(key, std::to_string(v) + ", outside " + std::to_string(low) + " to " + std::to_string(high),
                 std::to_string(nearest));
        return nearest;
    }
    return v;
}

// Gives the apply step a size whichever way it was stored. With nothing usable it returns the
// screen's present size, so a first start keeps the window as it is; without a screen it returns
// choice 1, the menu's default too.
std::string GameSettings::ReadResolutionText() {
    Preferences& p = prefs();
    const std::string current = screen_ ? Joined(screen_->width(), screen_->height()) : std::string(ResolutionSettings[1]);
    switch (p.Kind(kResolutionKey)) {
        case PreferenceKind::None: return current;
        case PreferenceKind::Text: {
            // The apply step's own form.
            std::string text = p.GetString(kResolutionKey);
            int w = 0, h = 0;
            if (ParseResolution(text, w, h)) return text;
            WarnOnce(Key::Resolution, "\"" + text + "\", not WIDTHxHEIGHT", current);
            return current;
        }
        case PreferenceKind::Int: {
            // The menu's form: an index into the choices.
            int i = p.GetInt(kResolutionKey);
            if (i >= 0 && i < static_cast<int>(ResolutionSettings.size())) return std::string(ResolutionSettings[static_cast<size_t>(i)]);
            WarnOnce(Key::Resolution, std::to_string(i) + ", not a choice from 0 to 9", current);
            return current;
        }
        default: WarnOnce(Key::Resolution, Shown(p, kResolutionKey) + ", not a resolution", current); return current;
    }
}

// The menu's view of the same entry. exact turns false only for a stored size that is none of the
// choices; the default for a missing or damaged entry counts as exact, so the caller sets it with
// a notification.
int GameSettings::ReadResolutionIndex(bool& exact) {
    exact = true;
    Preferences& p = prefs();
    constexpr int kMenuDefault = 1;
    const int count = static_cast<int>(ResolutionSettings.size());
    switch (p.Kind(kResolutionKey)) {
        case PreferenceKind::None: return kMenuDefault;
        case PreferenceKind::Int: {
            int i = p.GetInt(kResolutionKey);
            if (i >= 0 && i < count) return i;
            WarnOnce(Key::Resolution, std::to_string(i) + ", not a choice from 0 to 9", std::to_string(kMenuDefault));
            return kMenuDefault;
        }
        case PreferenceKind::Text: {
            // The apply step stored the text: show the choice nearest to it (the same one when it is
            // one of the choices), by the difference in width and height.
            int w = 0, h = 0;
            if (!ParseResolution(p.GetString(kResolutionKey), w, h)) {
                WarnOnce(Key::Resolution, "\"" + p.GetString(kResolutionKey) + "\", not WIDTHxHEIGHT", std::to_string(kMenuDefault));
                return kMenuDefault;
            }
            int best = kMenuDefault;
            long bestDistance = std::numeric_limits<long>::max();
            exact = false;
            for (int i = 0; i < count; ++i) {
                int cw = 0, ch = 0;
                ParseResolution(ResolutionSettings[static_cast<size_t>(i)], cw, ch);
                // For a stored 1900x1000, a choice of 1920x1080 is 20 + 80 = 100 away. Sides are
                // compared, not areas, so a narrow and a wide size of equal area do not pass for
                // the same.
                const long d = std::labs(static_cast<long>(cw) - w) + std::labs(static_cast<long>(ch) - h);
                // Strictly less, so of two equally near choices the earlier one stays.
                if (d < bestDistance) bestDistance = d, best = i;
            }
            // A distance of 0 means both sides agree, even where the text differs, as with
            // "01920x1080".
            exact = bestDistance == 0;
            return best;
        }
        default:
            WarnOnce(Key::Resolution, Shown(p, kResolutionKey) + ", not a resolution", std::to_string(kMenuDefault));
            return kMenuDefault;
    }
}

// ---- reflection ---------------------------------------------------------------------------------

void GameSettings::Reflect(TypeBuilder<GameSettings>& b) {
    using G = GameSettings;
    // The strings are the names by which members are found from outside the code, so they have to
    // stay as they are when a member is renamed. ChangeResolution needs the casts because its bare
    // name stands for two overloads.
    b.field("drowdownFps", &G::drowdownFps)
        .field("drowdownWindowMode", &G::drowdownWindowMode)
        .field("dropdownResolution", &G::dropdownResolution)
        .field("toggleVsync", &G::toggleVsync)
        .field("dropdownRenderScale", &G::dropdownRenderScale)
        .field("audioMixer", &G::audioMixer)
        .field("masterVolume", &G::masterVolume)
        .field("cameraSensitivity_Y", &G::cameraSensitivity_Y)
        .field("cameraSensitivity_X", &G::cameraSensitivity_X)
        .field("minSensitivity", &G::minSensitivity)
        .field("maxSensitivity", &G::maxSensitivity)
        .field("invertCameraMovement", &G::invertCameraMovement)
        .field("reduceMotion", &G::reduceMotion)
        .field("dropdownLanguage", &G::dropdownLanguage)
        .field("fieldOfView", &G::fieldOfView)
        .field("fieldOfViewValue", &G::fieldOfViewValue)
        .field("brightness", &G::brightness)
        .field("textSize", &G::textSize)
        .field("captions", &G::captions)
        .field("sprintMode", &G::sprintMode)
        .field("viewVolumeFieldOfView", &G::viewVolumeFieldOfView)
        .field("playerControls", &G::playerControls)
        .field("playerInputs", &G::playerInputs)
        .field("viewVolume", &G::viewVolume)
        .state("localizationManager", &G::localizationManager)
        .state("defaultYvalue", &G::defaultYvalue)
        .state("platformSensitivityMultiplier", &G::platformSensitivityMultiplier)
        .method("ChangeFps", &G::ChangeFps)
        .method("ChangeWindowMode", &G::ChangeWindowMode)
        // The dropdown's form first: a control's own value (an index) reaches it directly.
        .method("ChangeResolution", static_cast<void (G::*)(int)>(&G::ChangeResolution))
        .method("ChangeResolution", static_cast<void (G::*)(const std::string&)>(&G::ChangeResolution))
        .method("ToggleVsync", &G::ToggleVsync)
        .method("ChangeLanguage", &G::ChangeLanguage)
        .method("SetMasterVolume", &G::SetMasterVolume)
        .method("SetCameraSensitivity", &G::SetCameraSensitivity)
        .method("SetCameraSensitivity_Y", &G::SetCameraSensitivity_Y)
        .method("SetCameraSensitivity_X", &G::SetCameraSensitivity_X)
        .method("ToggleInvertCameraMovement", &G::ToggleInvertCameraMovement)
        .method("ReduceMotion", &G::ReduceMotion)
        .method("SetFieldOfView", &G::SetFieldOfView)
        .method("SetBrightness", &G::SetBrightness)
        .method("ChangeTextSize", &G::ChangeTextSize)
        .method("ToggleCaptions", &G::ToggleCaptions)
        .method("ChangeSprintMode", &G::ChangeSprintMode)
        .method("ChangeRenderScale", &G::ChangeRenderScale);
}

}  // namespace unseen
