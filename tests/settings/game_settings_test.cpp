// GameSettings: what a scene's start applies and stores, what each operation the menu calls does,
// the two forms of the resolution key, the desktop-only rules on a phone, the device's language, and
// stored values that cannot be right.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/anim/animator.h"
#include "engine/audio/audio_mixer.h"
#include "engine/platform/screen.h"
#include "game/player/FirstPersonController.h"
#include "game/settings/LocalizationManager.h"
#include "tests/settings/settings_world.h"

namespace unseen::test {
namespace {

// The toggle swaps both flags: normally the processor inverts only Y, and with the camera inverted
// it inverts only X.
constexpr const char* kNormalLook = "invertVector2(invertX=false,invertY=true)";
constexpr const char* kInvertedLook = "invertVector2(invertX=true,invertY=false)";

// The tests share the fixture's preferences, screen, quality and log. Activation reads the stored
// values while the scene is being built, so whatever a test wants found at start must be set
// before StartScene; later changes go through the GameSettings operations.
class GameSettingsTest : public SettingsWorld {
protected:
    // The file as it is once the pending changes are written.
    nlohmann::json storedFile() const {
        // Changes are held in memory until saved, so the file is read only after Save. The parse
        // is told not to throw: a broken file gives a discarded value, which callers can test with
        // is_discarded.
        prefs->Save();
        return nlohmann::json::parse(data.read("preferences.json"), nullptr, false);
    }
    // With a player, 30 frames have run on return, so Start and the delayed language step are
    // done. Without one, only activation has happened, and a test that needs the menu filled or
    // the language chosen must run a frame itself.
    void StartScene(bool withPlayer, bool mobile = false) {
        const std::string objects = EventSystemObject() + ", " + SettingsObject() + ", " + MenuObject(false);
        if (withPlayer) BuildWithPlayer(objects, mobile);
        else BuildWithoutPlayer(objects, mobile);
    }
};

TEST_F(GameSettingsTest, FreshStoreOnADesktopWithoutAPlayerAppliesAndStoresEveryDefault) {
    // These three starting values all differ from the defaults (60, no sync, full-screen window),
    // so the checks below can pass only if activation applied them.
    screen.SetTargetFrameRate(-1);
    screen.SetVSyncCount(1);
    screen.SetFullScreenMode(FullScreenMode::Windowed);
    StartScene(false);  // activation runs now, inside the adoption
    nlohmann::json stored = storedFile();
    EXPECT_EQ(stored["fpsSetting"], 1);
    EXPECT_EQ(stored["windowModeSetting"], 0);
    EXPECT_EQ(stored["resolutionSetting"], "1280x720") << "the screen's own size, as text";
    EXPECT_EQ(stored["vsyncSetting"], 0);
    EXPECT_FLOAT_EQ(stored["cameraSensitivity"].get<float>(), 1.0f);
    EXPECT_FLOAT_EQ(stored["cameraSensitivity_Y"].get<float>(), 0.02f);
    EXPECT_FLOAT_EQ(stored["cameraSensitivity_X"].get<float>(), 1.0f);
    EXPECT_EQ(stored["invertCameraMovement"], 0);
    EXPECT_EQ(stored["reduceMotion"], 0);
    EXPECT_FLOAT_EQ(stored["masterVolume"].get<float>(), 0.8f);
    EXPECT_EQ(stored["renderScaleSetting"], 0);
    EXPECT_FALSE(stored.contains("selectedLanguage")) << "the language waits 0.01 s";
    EXPECT_FLOAT_EQ(quality.renderScale, 1.0f) << "a desktop draws the view at the window's size";
    EXPECT_EQ(screen.targetFrameRate(), 60);
    EXPECT_EQ(screen.fullScreenMode(), FullScreenMode::FullScreenWindow);
    EXPECT_EQ(screen.vSyncCount(), 0);
    // The volume is converted as 20 * log10(value): for the default 0.8 that is 20 * -0.0969, or
    // about -1.938 dB.
    EXPECT_NEAR(masterDecibels(), -1.938f, 0.01f);
    EXPECT_EQ(log.count(LogLevel::Warning), 0) << testing::PrintToString(log.texts(LogLevel::Warning));
}

TEST_F(GameSettingsTest, FreshStoreWithAPlayerSetsItsCameraAndMotion) {
    StartScene(true);
    FirstPersonController* c = controller;
    EXPECT_FLOAT_EQ(c->RotationSpeed, 1.0f);
    // The stored sensitivity is not the speed itself. The speed is 0.01 + 0.99 * value, so the
    // vertical default 0.02 gives 0.01 + 0.0198 = 0.0298, while 1.0 gives exactly 1.0.
    EXPECT_NEAR(c->RotationSpeed_Y, 0.0298f, 1e-6f);
    EXPECT_FLOAT_EQ(c->RotationSpeed_X, 1.0f);
    EXPECT_EQ(lookProcessors(), kNormalLook);
    EXPECT_TRUE(c->enableMotion);
    EXPECT_FALSE(player->GetComponent<Animator>()->GetBool("ReduceMotion"));
}

TEST_F(GameSettingsTest, EachOperationAppliesItsValueAndStoresIt) {
    StartScene(true);
    GameSettings* s = settings();
    Dropdown* resolution = At<Dropdown>(Menu("Left/Resolution/Dropdown"));

    s->ChangeFps(0);
    EXPECT_EQ(screen.targetFrameRate(), 30);
    s->ChangeFps(2);
    EXPECT_EQ(screen.targetFrameRate(), 0) << "no fixed target";
    EXPECT_EQ(prefs->GetInt("fpsSetting"), 2);
    // The index is stored without a range check here; the check comes at the next start, where a
    // stored 7 is replaced by the default 1 with a warning, as
    // BadStoredValuesFallBackWithOneWarningEach shows.
    s->ChangeFps(7);
    EXPECT_EQ(screen.targetFrameRate(), 0) << "not a choice: the rate stays";
    EXPECT_EQ(prefs->GetInt("fpsSetting"), 7) << "and the index is stored all the same";

    s->ChangeWindowMode(1);
    EXPECT_EQ(screen.fullScreenMode(), FullScreenMode::Windowed);
    EXPECT_TRUE(resolution->interactable);
    s->ChangeWindowMode(0);
    EXPECT_EQ(screen.fullScreenMode(), FullScreenMode::FullScreenWindow);
    EXPECT_FALSE(resolution->interactable) << "a full-screen window has no size of its own";
    s->ChangeWindowMode(4);
    EXPECT_EQ(screen.fullScreenMode(), FullScreenMode::FullScreenWindow);
    EXPECT_EQ(prefs->GetInt("windowModeSetting"), 4);

    s->ToggleVsync(true);
    EXPECT_EQ(screen.vSyncCount(), 1);
    EXPECT_EQ(prefs->GetInt("vsyncSetting"), 1);
    s->ToggleVsync(false);
    EXPECT_EQ(screen.vSyncCount(), 0);
    EXPECT_EQ(prefs->GetInt("vsyncSetting"), 0);

    // Half volume is 20 * log10(0.5), about -6.02 dB. The logarithm has no finite value at 0, so
    // that input must end at the mixer's floor instead.
    s->SetMasterVolume(0.5f);
    EXPECT_NEAR(masterDecibels(), -6.02f, 0.01f);
    EXPECT_FLOAT_EQ(prefs->GetFloat("masterVolume"), 0.5f);
    s->SetMasterVolume(0.0f);
    EXPECT_LE(masterDecibels(), AudioMixer::kMinDecibels) << "silence, not a NaN";
    EXPECT_FLOAT_EQ(prefs->GetFloat("masterVolume"), 0.0f);

    // The value is clamped to 0..1 before the speed is worked out: 0.5 gives 0.01 + 0.495 = 0.505,
    // 1.5 counts as 1 and gives 1.0, and -0.2 counts as 0 and gives 0.01. The lowest speed is thus
    // 0.01, not 0.
    struct Sensitivity {
        float given, speed;
    } cases[] = {{0.5f, 0.505f}, {1.5f, 1.0f}, {-0.2f, 0.01f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        s->SetCameraSensitivity(c.given);
        s->SetCameraSensitivity_Y(c.given);
        s->SetCameraSensitivity_X(c.given);
        EXPECT_NEAR(controller->RotationSpeed, c.speed, 1e-6f);
        EXPECT_NEAR(controller->RotationSpeed_Y, c.speed, 1e-6f);
        EXPECT_NEAR(controller->RotationSpeed_X, c.speed, 1e-6f);
        for (const char* key : {"cameraSensitivity", "cameraSensitivity_Y", "cameraSensitivity_X"})
            EXPECT_FLOAT_EQ(prefs->GetFloat(key), c.given) << key << ": stored as given, not clamped";
    }

    s->ToggleInvertCameraMovement(true);
    EXPECT_EQ(lookProcessors(), kInvertedLook);
    EXPECT_EQ(prefs->GetInt("invertCameraMovement"), 1);
    s->ToggleInvertCameraMovement(false);
    EXPECT_EQ(lookProcessors(), kNormalLook);
    EXPECT_EQ(prefs->GetInt("invertCameraMovement"), 0);

    s->ReduceMotion(true);
    EXPECT_FALSE(controller->enableMotion);
    EXPECT_TRUE(accessibility.reducedMotion) << "the renderer and effects follow it too";
    EXPECT_EQ(prefs->GetInt("reduceMotion"), 1);
    // The controller's enableMotion changes within the call, but the Animator's flag is checked
    // only after a frame has passed.
    Frames(1);
    EXPECT_TRUE(player->GetComponent<Animator>()->GetBool("ReduceMotion"));

    s->ChangeRenderScale(2);
    EXPECT_FLOAT_EQ(quality.renderScale, 0.5f);
    EXPECT_EQ(prefs->GetInt("renderScaleSetting"), 2);
    s->ChangeRenderScale(1);
    EXPECT_FLOAT_EQ(quality.renderScale, 0.75f);
    // Unlike the frame rate and the window mode, a render scale out of range is refused outright:
    // the stored index stays 1 and a warning is logged. Clearing the log first makes the count
    // cover this one call.
    log.clear();
    s->ChangeRenderScale(3);
    EXPECT_FLOAT_EQ(quality.renderScale, 0.75f) << "not a choice: the scale stays";
    EXPECT_EQ(prefs->GetInt("renderScaleSetting"), 1);
    EXPECT_EQ(log.count(LogLevel::Warning), 1);

    s->ChangeLanguage(6);
    EXPECT_EQ(prefs->GetInt("selectedLanguage"), 6);
    // The index is stored at once, but the language's texts load separately, so the load has to
    // finish before a lookup can return Japanese.
    FinishLoads();
    EXPECT_EQ(LocalizationManager::GetLocalizedText("settings", "display"), "画面");
    log.clear();
    s->ChangeLanguage(10);
    EXPECT_EQ(prefs->GetInt("selectedLanguage"), 6) << "not a language: nothing stored";
    EXPECT_EQ(log.count(LogLevel::Warning), 1);
}

// The key can hold an integer, the index from the dropdown, or a text such as "1600x900". Each
// overload of ChangeResolution stores its own form, and activation turns an index into text, so
// every reader must accept both.
TEST_F(GameSettingsTest, BothResolutionFormsApplyAndReadBackEitherWay) {
    StartScene(false);
    GameSettings* s = settings();
    Dropdown* menuResolution = At<Dropdown>(Menu("Left/Resolution/Dropdown"));

    s->ChangeResolution(5);  // the dropdown's form
    EXPECT_EQ(screen.width(), 1920);
    EXPECT_EQ(screen.height(), 1080);
    EXPECT_EQ(prefs->Kind("resolutionSetting"), PreferenceKind::Int);
    EXPECT_EQ(prefs->GetInt("resolutionSetting"), 5);

    // The next activation reads the index as the text it stands for, and stores that text.
    settings()->gameObject().SetActive(false);
    // The screen is moved away from 1920x1080 while the settings object is inactive. Otherwise the
    // width check after reactivation would pass even if the stored index 5 had been ignored.
    screen.SetResolution(800, 600, FullScreenMode::FullScreenWindow);
    settings()->gameObject().SetActive(true);
    EXPECT_EQ(screen.width(), 1920);
    EXPECT_EQ(prefs->GetString("resolutionSetting"), "1920x1080");

    s->ChangeResolution(std::string("1600x900"));  // the apply step's form
    EXPECT_EQ(screen.width(), 1600);
    EXPECT_EQ(prefs->GetString("resolutionSetting"), "1600x900");

    // The menu reads the text as the choice it names, or the nearest one.
    struct Case {
        // 1600x900 is choice 4 itself; 1440x900 is not on the list and is shown as 4 too, its
        // nearest choice.
        const char* stored;
        int shown;
    } cases[] = {{"1600x900", 4}, {"1366x768", 3}, {"1440x900", 4}, {"3000x2000", 8}, {"1024x600", 0}};
    for (const auto& c : cases) {
        prefs->SetString("resolutionSetting", c.stored);
        // A new scene's settings object and menu: Start fills the menu again.
        world->Destroy(&settings()->gameObject());
        world->Destroy(world->FindByPath("SettingsMenu"));
        // The old objects must be gone before the rebuild, because the new ones take the same
        // paths and a lookup could otherwise return the old menu.
        world->FlushDestroyed();
        BuildWithoutPlayer(SettingsObject() + ", " + MenuObject(false));
        menuResolution = At<Dropdown>(Menu("Left/Resolution/Dropdown"));
        // 7 is none of the expected answers, so a right value proves that Start filled the
        // dropdown. It has to be set between the build and the first frame, and without notifying,
        // so that it does not reach ChangeResolution and overwrite the text under test.
        menuResolution->SetValueWithoutNotify(7);
        Frames(1);
        EXPECT_EQ(menuResolution->value, c.shown) << c.stored;
        s = settings();
    }
}

TEST_F(GameSettingsTest, ASizeThatIsNoneOfTheChoicesIsShownAsTheNearestWithoutResizing) {
    screen.SetResolution(1440, 900, FullScreenMode::Windowed);  // the desktop's own size, first start
    // Only the window mode is stored. With no resolution key, activation takes the screen's
    // current size and stores it as the text "1440x900".
    prefs->SetInt("windowModeSetting", 1);
    StartScene(false);
    Frames(1);
    EXPECT_EQ(At<Dropdown>(Menu("Left/Resolution/Dropdown"))->value, 4) << "1600x900 is the nearest choice";
    // The dropdown shows 4, but that value must not pass through ChangeResolution: it would resize
    // the window to 1600x900 and overwrite the stored text.
    EXPECT_EQ(screen.width(), 1440) << "showing it changed nothing";
    EXPECT_EQ(prefs->GetString("resolutionSetting"), "1440x900");
}

TEST_F(GameSettingsTest, AResolutionChangeKeepsTheWindowModeThePlayerChose) {
    StartScene(false);
    GameSettings* s = settings();
    s->ChangeWindowMode(1);
    // Both overloads must keep the mode in force, so the index form is tried in a window and the
    // text form in full screen.
    s->ChangeResolution(0);
    EXPECT_EQ(screen.fullScreenMode(), FullScreenMode::Windowed) << "a window at the chosen size";
    EXPECT_EQ(screen.width(), 1024);
    s->ChangeWindowMode(0);
    s->ChangeResolution(std::string("1280x800"));
    EXPECT_EQ(screen.fullScreenMode(), FullScreenMode::FullScreenWindow);
    EXPECT_EQ(screen.height(), 800);
}

// --windowed or --fullscreen against what is stored (-1: nothing stored yet).
struct CommandLineMode {
    int stored;
    FullScreenMode asked;
};
class WindowModeFromTheCommandLine : public GameSettingsTest, public ::testing::WithParamInterface<CommandLineMode> {};

TEST_P(WindowModeFromTheCommandLine, HoldsForTheRunAndKeepsTheStoredChoice) {
    const CommandLineMode c = GetParam();
    if (c.stored >= 0) prefs->SetInt("windowModeSetting", c.stored);
    // The request has to be in place before the scene starts, since activation is what applies the
    // window mode.
    screen.setWindowModeFromCommandLine(c.asked);
    StartScene(false);
    Frames(1);
    const bool windowed = c.asked == FullScreenMode::Windowed;
    EXPECT_EQ(screen.fullScreenMode(), c.asked);
    EXPECT_EQ(At<Dropdown>(Menu("Left/Window Mode/Dropdown"))->value, windowed ? 1 : 0) << "shows the mode in force";
    EXPECT_EQ(At<Dropdown>(Menu("Left/Resolution/Dropdown"))->interactable, windowed);
    // Showing the forced mode in the menu must not store it, or a single run with the option would
    // replace the player's choice. A key that was absent has to stay absent.
    if (c.stored >= 0) EXPECT_EQ(prefs->GetInt("windowModeSetting"), c.stored);
    else EXPECT_FALSE(prefs->HasKey("windowModeSetting"));
    // The player's own choice in the menu is applied and stored as ever.
    settings()->ChangeWindowMode(windowed ? 0 : 1);
    EXPECT_EQ(screen.fullScreenMode(), windowed ? FullScreenMode::FullScreenWindow : FullScreenMode::Windowed);
    EXPECT_EQ(prefs->GetInt("windowModeSetting"), windowed ? 0 : 1);
}

// In each case the request differs from what would apply without it. For {-1, Windowed}: the game
// starts in a window, the dropdown shows 1 and no key is written; then ChangeWindowMode(0) goes to
// full screen and stores the key for the first time, as 0.
INSTANTIATE_TEST_SUITE_P(StoredAndAsked, WindowModeFromTheCommandLine,
                         ::testing::Values(CommandLineMode{-1, FullScreenMode::Windowed},
                                           CommandLineMode{0, FullScreenMode::Windowed},
                                           CommandLineMode{1, FullScreenMode::FullScreenWindow}));

TEST_F(GameSettingsTest, OnAPhoneTheDesktopOnlySettingsAreNeitherAppliedNorShown) {
    // Each stored value disagrees with the screen's state: windowed against full screen, 1920x1080
    // against a width of 1280, sync on against off. If activation applied any of them on a phone,
    // a check below would fail.
    prefs->SetInt("windowModeSetting", 1);
    prefs->SetString("resolutionSetting", "1920x1080");
    prefs->SetInt("vsyncSetting", 1);
    screen.SetFullScreenMode(FullScreenMode::FullScreenWindow);
    screen.SetVSyncCount(0);
    StartScene(true, /*mobile=*/true);
    EXPECT_EQ(screen.fullScreenMode(), FullScreenMode::FullScreenWindow);
    EXPECT_EQ(screen.width(), 1280);
    EXPECT_EQ(screen.vSyncCount(), 0);
    EXPECT_EQ(At<Dropdown>(Menu("Left/Window Mode/Dropdown"))->value, 0) << "as authored";
    EXPECT_EQ(At<Dropdown>(Menu("Left/Resolution/Dropdown"))->value, 1);
    EXPECT_FALSE(At<Toggle>(Menu("Left/Vertical Sync"))->isOn);
    EXPECT_EQ(prefs->GetInt("windowModeSetting"), 1) << "left as stored";
    EXPECT_EQ(screen.targetFrameRate(), 60) << "the frame rate applies on phones too";
    // The default render scale depends on the device: index 2 (0.5) on a phone, index 0 (1.0) on a
    // desktop. The chosen index is stored like any other default.
    EXPECT_FLOAT_EQ(quality.renderScale, 0.5f) << "a phone draws the view at half size unless told otherwise";
    EXPECT_EQ(prefs->GetInt("renderScaleSetting"), 2);
}

TEST_F(GameSettingsTest, TheDevicesLanguageFollowsAHundredthOfASecondLater) {
    screen.setSystemLanguage("German");
    StartScene(false, /*mobile=*/true);
    EXPECT_FALSE(prefs->HasKey("selectedLanguage"));
    Frames(1);  // 1/60 s: past the wait
    EXPECT_EQ(prefs->GetInt("selectedLanguage"), 5);
    FinishLoads();
    EXPECT_EQ(LocalizationManager::GetLocalizedText("settings", "display"), "Anzeige");
    Dropdown* language = At<Dropdown>(Menu("Left/Language/Dropdown"));
    EXPECT_EQ(language->value, 5) << "the menu shows the language in force";
    EXPECT_EQ(At<TextLabel>(Menu("Left/Language/Dropdown/Label"))->text, "Deutsch");
}

TEST_F(GameSettingsTest, ALanguageStoredDuringTheWaitWins) {
    screen.setSystemLanguage("Japanese");
    StartScene(false);
    // Japanese would give index 6. The stored 1 survives because the delayed step looks at the key
    // again when the wait is over, not only when it begins.
    prefs->SetInt("selectedLanguage", 1);
    Frames(1);
    EXPECT_EQ(prefs->GetInt("selectedLanguage"), 1);
    FinishLoads();
    EXPECT_EQ(LocalizationManager::GetLocalizedText("menu", "back"), "Voltar");
}

TEST_F(GameSettingsTest, TheSystemLanguageTable) {
    // Two steps are tested together: the locale becomes a language name, and the name becomes an
    // index. Region and encoding are dropped for most languages, so "de_AT.UTF-8" gives 5. Chinese
    // needs a script or region that means simplified to give 7; "zh", "zh_TW" and "zh-Hant-HK"
    // fall back to English, 2, as does any language the game does not offer.
    struct Case {
        const char* locale;
        int index;
    } cases[] = {
        {"es_ES.UTF-8", 0}, {"pt_BR", 1},      {"en_GB", 2},       {"ru_RU", 3},      {"it_IT", 4},
        {"de_AT.UTF-8", 5}, {"ja_JP", 6},      {"zh_CN.UTF-8", 7}, {"zh-Hans", 7},    {"zh_SG", 7},
        {"ko_KR", 8},       {"hi_IN", 2},      {"zh", 2},          {"zh_TW", 2},      {"zh-Hant-HK", 2},
        {"el_GR", 2},       {"fr_FR", 2},      {"xx_YY", 2},       {"C", 2},          {"", 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GameSettings::LanguageIndexFor(LanguageFromLocale(c.locale)), c.index) << "'" << c.locale << "'";
    EXPECT_EQ(LanguageFromLocale("zh"), "Chinese") << "no script or region: not known to be simplified";
}

// Values only damage (or an edit by hand) can leave: the key's default or the nearest valid value,
// one warning each, and the file holds good values afterwards.
TEST_F(GameSettingsTest, BadStoredValuesFallBackWithOneWarningEach) {
    // Eleven of the twelve values are bad; only reduceMotion is valid. Wrong types and impossible
    // indices take the default, negative sensitivity and volume become 0, and the language falls
    // back to the device's. The preferences are already open at this point, so they must be
    // reopened to read this file.
    data.write("preferences.json", R"({
        "fpsSetting": 7, "windowModeSetting": -1, "resolutionSetting": "wide", "vsyncSetting": "yes",
        "cameraSensitivity": -3.0, "cameraSensitivity_Y": "fast", "cameraSensitivity_X": null,
        "invertCameraMovement": [1], "reduceMotion": 1, "masterVolume": -0.5, "selectedLanguage": 12,
        "renderScaleSetting": 0.5})");
    ReopenPreferences();
    screen.setSystemLanguage("Italian");
    screen.SetFullScreenMode(FullScreenMode::Windowed);
    StartScene(true);  // 30 frames: the language step has run
    FinishLoads();
    EXPECT_EQ(screen.targetFrameRate(), 60);
    EXPECT_EQ(screen.fullScreenMode(), FullScreenMode::FullScreenWindow);
    EXPECT_EQ(screen.width(), 1280);
    EXPECT_EQ(screen.vSyncCount(), 0);
    EXPECT_NEAR(controller->RotationSpeed, 0.01f, 1e-6f) << "below 0: the nearest valid value, 0";
    EXPECT_NEAR(controller->RotationSpeed_Y, 0.0298f, 1e-6f);
    EXPECT_FLOAT_EQ(controller->RotationSpeed_X, 1.0f);
    EXPECT_FALSE(controller->enableMotion) << "a good value is kept";
    EXPECT_LE(masterDecibels(), AudioMixer::kMinDecibels);
    EXPECT_EQ(LocalizationManager::GetLocalizedText("menu", "back"), "Indietro") << "the device's language";

    const std::vector<std::string> warnings = log.texts(LogLevel::Warning);
    // The first sensitivity key carries its closing quote because it is a prefix of the other two;
    // without it, the search would also match their warnings and count 3. The opening quote is
    // added to every key in the loop below.
    for (const char* key : {"fpsSetting", "windowModeSetting", "resolutionSetting", "vsyncSetting", "cameraSensitivity\"",
                            "cameraSensitivity_Y", "cameraSensitivity_X", "invertCameraMovement", "masterVolume",
                            "selectedLanguage", "renderScaleSetting"}) {
        int n = 0;
        for (const std::string& w : warnings) n += w.find(std::string("\"") + key) != std::string::npos;
        EXPECT_EQ(n, 1) << key << " in " << testing::PrintToString(warnings);
    }
    // Eleven in total also means that the valid reduceMotion raised no warning and that nothing
    // else did.
    EXPECT_EQ(warnings.size(), 11u) << testing::PrintToString(warnings);
    EXPECT_NE(warnings.front().find(data.file("preferences.json")), std::string::npos) << "names the file";

    nlohmann::json stored = storedFile();
    ASSERT_FALSE(stored.is_discarded());
    EXPECT_EQ(stored["fpsSetting"], 1);
    EXPECT_EQ(stored["windowModeSetting"], 0);
    EXPECT_EQ(stored["resolutionSetting"], "1280x720");
    EXPECT_EQ(stored["vsyncSetting"], 0);
    EXPECT_EQ(stored["invertCameraMovement"], 0);
    // At start the corrected value is written back, so -3.0 becomes 0 in the file.
    // SetCameraSensitivity differs: it clamps only the speed and stores what it was given.
    EXPECT_FLOAT_EQ(stored["cameraSensitivity"].get<float>(), 0.0f);
    EXPECT_FLOAT_EQ(stored["masterVolume"].get<float>(), 0.0f);
    EXPECT_EQ(stored["selectedLanguage"], 4);
    EXPECT_EQ(stored["renderScaleSetting"], 0);
    EXPECT_FLOAT_EQ(quality.renderScale, 1.0f);
}

TEST_F(GameSettingsTest, ChangesReachTheFileAtTheFramesEndAndWhenTheGameLosesFocus) {
    PreferencesWriter writer(*world, *prefs);
    StartScene(false);
    Frames(1);
    // The file is read directly here, because storedFile saves first and would hide whether the
    // writer had written anything. The default 1 arrives after the first frame; the change to 0
    // follows too soon after that write and stays in memory until the loss of focus forces it out.
    EXPECT_EQ(nlohmann::json::parse(data.read("preferences.json"), nullptr, false)["fpsSetting"], 1);
    settings()->ChangeFps(0);
    Frames(1);  // too soon after the last write
    EXPECT_EQ(nlohmann::json::parse(data.read("preferences.json"), nullptr, false)["fpsSetting"], 1);
    world->SetApplicationFocus(false);
    EXPECT_EQ(nlohmann::json::parse(data.read("preferences.json"), nullptr, false)["fpsSetting"], 0);
}

TEST_F(GameSettingsTest, ADamagedFileIsKeptAsideAndDefaultsAreWrittenAfresh) {
    // The text breaks off after a complete fpsSetting of 0. The later check for 1 shows that
    // nothing is salvaged from a file that does not parse: every key starts from its default.
    data.write("preferences.json", "{\"fpsSetting\": 0, \"masterVol");
    ReopenPreferences();
    StartScene(false);
    EXPECT_EQ(data.read("preferences.json.damaged"), "{\"fpsSetting\": 0, \"masterVol");
    nlohmann::json stored = storedFile();
    ASSERT_FALSE(stored.is_discarded()) << data.read("preferences.json");
    EXPECT_EQ(stored["fpsSetting"], 1);
    EXPECT_EQ(screen.targetFrameRate(), 60);
}

TEST_F(GameSettingsTest, FillingTheMenuShowsStoredValuesAndReachesTheOperationsOnlyOnAChange) {
    // All four stored values differ from their defaults (1, 0, 0.8 and 1.0), so a control left at
    // its default would be noticed.
    prefs->SetInt("fpsSetting", 0);
    prefs->SetInt("invertCameraMovement", 1);
    prefs->SetFloat("masterVolume", 0.25f);
    prefs->SetFloat("cameraSensitivity_X", 0.6f);
    StartScene(true);
    EXPECT_EQ(At<Dropdown>(Menu("Left/Frame Rate/Dropdown"))->value, 0);
    EXPECT_TRUE(At<Toggle>(Menu("Right/Invert Camera"))->isOn);
    EXPECT_FLOAT_EQ(At<Slider>(Menu("Right/Master Volume/Slider"))->value, 0.25f);
    EXPECT_FLOAT_EQ(At<Slider>(Menu("Right/Horizontal/Slider"))->value, 0.6f);
    // The sliders show the stored sensitivity, here the default 0.02, and not the speed 0.0298
    // worked out from it.
    EXPECT_FLOAT_EQ(At<Slider>(Menu("Right/Vertical/Slider"))->value, 0.02f);
    EXPECT_EQ(At<Dropdown>(Menu("Left/Window Mode/Dropdown"))->value, 0);
    // The controls' own calls stored what they show; the applied state is unchanged by them.
    EXPECT_EQ(screen.targetFrameRate(), 30);
    EXPECT_EQ(lookProcessors(), kInvertedLook);
    EXPECT_NEAR(masterDecibels(), 20.0f * std::log10(0.25f), 0.01f);
    // For 0.6 the speed is 0.01 + 0.594 = 0.604. Had a slider's own call passed on anything but
    // the stored value while the menu was filled, this would differ.
    EXPECT_FLOAT_EQ(controller->RotationSpeed_X, 0.01f + 0.6f * 0.99f);
}

}  // namespace
}  // namespace unseen::test

namespace unseen::test {
namespace {

// Reduced motion as a player who needs it means it: walking moves the view along, never up and down
// or from side to side.
TEST_F(GameSettingsTest, ReducedMotionWalksWithoutAnyHeadBob) {
    StartScene(true);
    auto bobWhileWalking = [&] {
        GameObject* pivot = world->FindByPath("Player/CameraTarget");
        // The position is taken relative to the parent, so the distance walked does not count and
        // only the camera target's own movement is measured.
        const Vec3 rest = pivot->transform().localPosition();
        Play(R"([{"frame": 1, "key": "w", "down": true}, {"frame": 90, "key": "w", "down": false}])");
        float most = 0;
        for (int i = 0; i < 90; ++i) {
            Frames(1);
            const Vec3 p = pivot->transform().localPosition();
            // The result is the largest offset from rest on any one axis over the 90 frames, so a
            // sway to the side counts as much as a bob up and down.
            most = std::max({most, std::fabs(p.x - rest.x), std::fabs(p.y - rest.y), std::fabs(p.z - rest.z)});
        }
        // These frames let the bob die down after the key is released; the next call takes its
        // rest position from wherever the camera target is then.
        Frames(30);
        return most;
    };
    // This run is the control. Without it, the near-zero result below could simply mean that the
    // player never walked.
    EXPECT_GT(bobWhileWalking(), 0.01f) << "the head bobs with motion on";
    settings()->ReduceMotion(true);
    Frames(30);  // the blend into the reduced state
    EXPECT_LT(bobWhileWalking(), 1e-4f) << "and stays still with it off";
}

}  // namespace
}  // namespace unseen::test
