#pragma once
// The player's world (physics, input, animation, audio) with the UI server, a preferences store in a
// temp folder, the real content (templates and language files) and the settings menu template: tests
// build a scene with the settings object and the menu, with or without the player, and run frames.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/log.h"
#include "engine/platform/accessibility.h"
#include "engine/platform/graphics_quality.h"
#include "engine/platform/preferences.h"
#include "engine/render/overlay.h"
#include "engine/ui/controls.h"
#include "engine/ui/event_system.h"
#include "engine/ui/ui_system.h"
#include "game/settings/GameSettings.h"
#include "game/settings/SettingsMenu.h"
#include "tests/player/player_world.h"
#include "tests/support/temp_dir.h"

namespace unseen::test {

class SettingsWorld : public PlayerWorld {
public:
    SettingsWorld();
    ~SettingsWorld() override;

    // The settings object: LocalizationManager and GameSettings naming the menu's controls (under
    // the root object `menu`, "" for none), with extra GameSettings fields as JSON text.
    static std::string SettingsObject(const std::string& extraFields = "", const std::string& menu = "SettingsMenu");
    // The menu template placed as a root object; `keys` is JSON text of more entry keys.
    static std::string MenuObject(bool active = true, const std::string& keys = "");
    static std::string EventSystemObject() { return R"({"name": "EventSystem", "components": [{"type": "EventSystem"}]})"; }

    // Builds the objects (JSON text of a list's contents) into the active scene, without a player.
    void BuildWithoutPlayer(const std::string& objects, bool mobile = false);
    // Builds the player as the level scenes carry it, with these objects beside it.
    void BuildWithPlayer(const std::string& objects, bool mobile = false);
    // Opens the preferences file again, as a restart does (the world keeps its objects).
    void ReopenPreferences();
    // Lets the file reads queued so far finish, then runs the frames in which the switches resume.
    void FinishLoads();

    GameSettings* settings() const;
    template <class T>
    T* At(const std::string& path) const {
        GameObject* o = world->FindByPath(path);
        EXPECT_NE(o, nullptr) << path;
        return o ? o->GetComponent<T>() : nullptr;
    }
    // Path of a control of the menu placed as "SettingsMenu".
    static std::string Menu(const std::string& below) { return "SettingsMenu/Panel/" + below; }
    float masterDecibels() const;
    // The processors the look action's first binding (the pointer delta) has now.
    std::string lookProcessors() const;

    TempDir data;
    std::unique_ptr<Preferences> prefs;
    Accessibility accessibility;
    GraphicsQuality quality;
    RecordingOverlay overlay;
    UiSystem* ui = nullptr;
    LogCapture log;

private:
    void adopt(const std::string& sceneJson);
};

}  // namespace unseen::test
