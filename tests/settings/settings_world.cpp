/*
 * Sets up and tears down the world the settings tests run in, and turns short arguments into scene
 * JSON. The constructor registers the preferences, accessibility and quality stores and the UI
 * before any scene exists. Tests then join the text of SettingsObject, MenuObject and others and
 * pass it to a Build call, which turns it into live objects. Results are read back through
 * settings(), masterDecibels() and lookProcessors(). The services are given raw pointers to
 * members, so objects must be destroyed before those pointers are cleared, and the pointers
 * cleared before the members die.
 */
#include "tests/settings/settings_world.h"

#include <chrono>
#include <thread>

#include "engine/audio/audio_mixer.h"
#include "engine/core/scene_builder.h"
#include "engine/input/input_action.h"
#include "engine/input/player_input.h"
#include "engine/platform/folders.h"
#include "engine/ui/ui_module.h"
#include "game/settings/LocalizationManager.h"

namespace unseen::test {

SettingsWorld::SettingsWorld() {
    LocalizationManager::ResetForTests();
    AppFolders::Set(data.path(), data.path(), UNSEEN_TEST_CONTENT_DIR);
    prefs = std::make_unique<Preferences>(data.file("preferences.json"));
    world->services().Set<Preferences>(prefs.get());
    world->services().Set<Accessibility>(&accessibility);
    world->services().Set<GraphicsQuality>(&quality);
    InstallUi(*modules);
    // The UI system can be looked up only once InstallUi has run.
    ui = world->services().Get<UiSystem>();
    ui->SetOverlay(&overlay);
}

// The stores and the overlay belong to this class, so they die before the base class does. Objects
// go first, while what they may still use is alive; then each pointer to a member is cleared.
SettingsWorld::~SettingsWorld() {
    world->DestroyAllObjects();
    ui->SetOverlay(nullptr);
    world->services().Set<Preferences>(nullptr);
    world->services().Set<Accessibility>(nullptr);
    world->services().Set<GraphicsQuality>(nullptr);
    LocalizationManager::ResetForTests();
}

// With the default menu, "drowdownFps" becomes "SettingsMenu/Panel/Left/Frame Rate/Dropdown". With
// an empty menu the object names no controls, and only the mixer and the extra fields remain.
std::string SettingsWorld::SettingsObject(const std::string& extraFields, const std::string& menu) {
    std::string fields = R"("audioMixer": "mixer/Master")";
    if (!menu.empty()) {
        const std::string m = menu + "/Panel/";
        fields += R"(, "drowdownFps": ")" + m + R"(Left/Frame Rate/Dropdown",
          "drowdownWindowMode": ")" + m + R"(Left/Window Mode/Dropdown",
          "dropdownResolution": ")" + m + R"(Left/Resolution/Dropdown",
          "toggleVsync": ")" + m + R"(Left/Vertical Sync",
          "dropdownRenderScale": ")" + m + R"(Left/Render Scale/Dropdown",
          "dropdownLanguage": ")" + m + R"(Left/Language/Dropdown",
          "masterVolume": ")" + m + R"(Right/Master Volume/Slider",
          "cameraSensitivity_X": ")" + m + R"(Right/Horizontal/Slider",
          "cameraSensitivity_Y": ")" + m + R"(Right/Vertical/Slider",
          "invertCameraMovement": ")" + m + R"(Right/Invert Camera",
          "reduceMotion": ")" + m + R"(Right/Reduce Motion",
          "fieldOfView": ")" + m + R"(Accessibility/Right/Field of View/Slider",
          "fieldOfViewValue": ")" + m + R"(Accessibility/Right/Field of View/Value",
          "brightness": ")" + m + R"(Accessibility/Right/Brightness/Slider",
          "textSize": ")" + m + R"(Accessibility/Left/Text Size/Dropdown",
          "captions": ")" + m + R"(Accessibility/Left/Captions",
          "sprintMode": ")" + m + R"(Accessibility/Left/Sprint/Dropdown")";
    }
    // The comma is added here, so extraFields must be bare "key": value pairs without a leading
    // one.
    if (!extraFields.empty()) fields += ", " + extraFields;
    return R"({"name": "Settings", "components": [{"type": "LocalizationManager"}, {"type": "GameSettings", )" + fields + "}]}";
}

// The name is fixed because Menu() and the default `menu` of SettingsObject build their paths on
// it. MenuObject(false) gives an inactive entry with just name, template and active.
std::string SettingsWorld::MenuObject(bool active, const std::string& keys) {
    return R"({"name": "SettingsMenu", "template": "settings_menu", "active": )" + std::string(active ? "true" : "false") +
           (keys.empty() ? "" : ", " + keys) + "}";
}

// A failed build returns from this function only: nothing is adopted, and the calling test runs on
// with an empty scene.
void SettingsWorld::adopt(const std::string& sceneJson) {
    SceneBuilder builder(*world);
    std::vector<std::unique_ptr<GameObject>> built;
    std::vector<GameObject*> roots;
    std::string error;
    ASSERT_TRUE(builder.BuildFromJson(Json::parse(sceneJson), "settings test scene", built, roots, error)) << error;
    world->Adopt(built, roots, world->activeScene());
}

void SettingsWorld::BuildWithoutPlayer(const std::string& objects, bool mobile) {
    // Set before the build, so objects that ask for the platform as they start get the right
    // answer.
    screen.setMobile(mobile);
    adopt(R"({"objects": [)" + objects + "]}");
}

void SettingsWorld::BuildWithPlayer(const std::string& objects, bool mobile) { Build("", objects, mobile); }

// The new store is opened while the old one still exists, then replaces it. The service must be
// set again at once, as it still points at the deleted store.
void SettingsWorld::ReopenPreferences() {
    prefs = std::make_unique<Preferences>(data.file("preferences.json"));
    world->services().Set<Preferences>(prefs.get());
}

// An empty task queued behind the reads marks their end, which relies on tasks finishing in the
// order they were queued.
void SettingsWorld::FinishLoads() {
    Task<int> marker = world->tasks().Run<int>([] { return 0; });
    // After ten seconds a stuck read fails the test instead of hanging it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!marker.done() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(marker.done()) << "the file reads never finished";
    Frames(2);
}

GameSettings* SettingsWorld::settings() const { return At<GameSettings>("Settings"); }

// ADD_FAILURE is used because ASSERT macros need a void function. The test is marked failed and
// the call still returns a number, so 0 dB alone does not prove that the mixer was read.
float SettingsWorld::masterDecibels() const {
    std::string error;
    auto mixer = const_cast<AssetStore&>(assets).Load<AudioMixer>("mixer/Master", error);
    float db = 0;
    if (!mixer || !mixer->GetFloat(AudioMixer::kMasterVolume, db)) ADD_FAILURE() << "no master volume: " << error;
    return db;
}

// A gap anywhere on the way from player to binding gives a readable marker text, so a comparison
// fails with a clear message and no null is followed.
std::string SettingsWorld::lookProcessors() const {
    auto* input = player ? player->GetComponent<PlayerInput>() : nullptr;
    InputAction* look = input && input->actionAsset() ? input->actionAsset()->FindAction("Look") : nullptr;
    if (!look || look->bindings().empty()) return "<no look action>";
    return look->bindings()[0].effectiveProcessors();
}

}  // namespace unseen::test
