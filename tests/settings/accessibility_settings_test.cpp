// The accessibility settings: what each applies (the engine's Accessibility service, the player's view
// volume and sprint mode), what a restart reads back from the preferences file, stored values that
// cannot be right, and their menu page as keys and a gamepad reach it.
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/ui/graphics.h"
#include "game/player/PlayerInputs.h"
#include "game/settings/BrightnessCalibration.h"
#include "game/story/CaptionDisplay.h"
#include "tests/settings/settings_world.h"

namespace unseen::test {
namespace {

// The player's view volume as the player template shapes it: tagged, under the camera target.
const char* kViewVolume = R"({"name": "View", "tag": "PlayerFoV", "scale": [1, 1, 1]})";

// Gives the SettingsMenu an onBack action that activates Host Page. That object starts inactive,
// so its state tells the tests whether Back left the menu or only changed the page.
const char* kAccessBackToHost =
    R"("overrides": {"": {"components": [{"type": "SettingsMenu", "onBack": [
        {"target": "Host Page", "component": "GameObject", "method": "SetActive", "arg": true}]}]}})";

class AccessibilitySettingsTest : public SettingsWorld {
protected:
    // Builds the whole scene and looks up its event system again, since `es` from an earlier build
    // would point at a destroyed object. With `menuActive` false the settings still load and
    // apply, but the menu object stays inactive.
    void StartScene(bool menuActive = false) {
        BuildWithPlayer(EventSystemObject() + ", " + SettingsObject() + ", " + kViewVolume +
                            R"(, {"name": "Host Page", "active": false}, )" + MenuObject(menuActive, kAccessBackToHost));
        es = EventSystem::current(*world);
    }
    Vec3 viewScale() const { return world->FindByPath("View")->transform().localScale(); }
    // The placeholder makes a lost selection show up as a readable mismatch instead of a null
    // dereference.
    std::string selectedPath() const {
        GameObject* o = es ? es->currentSelectedGameObject() : nullptr;
        return o ? o->path() : "<nothing>";
    }
    // Plays one full press, down in frame 1 and up in frame 2. Four frames are run so that both
    // events have been handled before the test looks at the result.
    void Press(const std::string& key) {
        Play(R"([{"frame": 1, "key": ")" + key + R"(", "down": true}, {"frame": 2, "key": ")" + key + R"(", "down": false}])");
        Frames(4);
    }
    static std::string Page(const std::string& below) { return Menu("Accessibility/" + below); }
    SettingsMenu* settingsMenu() const { return At<SettingsMenu>("SettingsMenu"); }

    EventSystem* es = nullptr;
};

TEST_F(AccessibilitySettingsTest, AFreshStoreKeepsTheGameAsMadeAndStoresTheDefaults) {
    StartScene();
    EXPECT_FLOAT_EQ(accessibility.fieldOfView, 65.0f);
    EXPECT_FLOAT_EQ(accessibility.gamma, 1.0f);
    EXPECT_FLOAT_EQ(accessibility.textScale, 1.0f);
    EXPECT_TRUE(accessibility.captions);
    EXPECT_FALSE(inputs->toggleSprint);
    EXPECT_NEAR(viewScale().x, 1.0f, 1e-5f) << "the view volume is shaped for 65 degrees";
    // Writes the preferences out now, because the next lines read the file itself and not the
    // values in memory.
    prefs->Save();
    // With exceptions turned off, broken JSON gives a discarded value instead of throwing.
    const nlohmann::json stored = nlohmann::json::parse(data.read("preferences.json"), nullptr, false);
    EXPECT_FLOAT_EQ(stored["fieldOfView"].get<float>(), 65.0f);
    // Brightness is stored as the slider's position, not as gamma: 0.5 is the middle, which
    // matches the gamma of 1 above. Captions are stored as the number 1, not as a JSON true.
    EXPECT_FLOAT_EQ(stored["brightness"].get<float>(), 0.5f);
    EXPECT_EQ(stored["textSize"], 0);
    EXPECT_EQ(stored["captions"], 1);
    EXPECT_EQ(stored["sprintMode"], 0);
    EXPECT_EQ(log.count(LogLevel::Warning), 0) << testing::PrintToString(log.texts(LogLevel::Warning));
}

TEST_F(AccessibilitySettingsTest, EachAppliesAtOnceAndARestartReadsItBack) {
    StartScene();
    GameSettings* s = settings();
    s->SetFieldOfView(90);
    s->SetBrightness(1);
    s->ChangeTextSize(2);
    s->ToggleCaptions(false);
    s->ChangeSprintMode(1);
    EXPECT_FLOAT_EQ(accessibility.fieldOfView, 90.0f);
    // The volume widens with the view: tan(45°) / tan(32.5°).
    EXPECT_NEAR(viewScale().x, 1.0f / std::tan(32.5f * 3.14159265f / 180.0f), 1e-4f);
    // Width and height share one factor, about 1.57 here (1 / 0.637), so the volume keeps its
    // proportions.
    EXPECT_NEAR(viewScale().y, viewScale().x, 1e-6f);
    EXPECT_FLOAT_EQ(viewScale().z, 1.0f) << "its depth stays";
    // The top of the brightness slider gives gamma 2, where the middle gave 1.
    EXPECT_FLOAT_EQ(accessibility.gamma, 2.0f);
    EXPECT_FLOAT_EQ(accessibility.textScale, GameSettings::kTextScales[2]);
    EXPECT_FALSE(accessibility.captions);
    EXPECT_TRUE(inputs->toggleSprint);
    // Must come before the preferences are reopened, or the restart would have no file with these
    // values to read.
    prefs->Save();

    // A restart: a fresh service, the file read again, the scene built anew.
    world->DestroyAllObjects();
    Frames(1);
    // Back to the defaults, so that the checks below can pass only if the values really come from
    // the file and are applied again.
    accessibility = Accessibility{};
    ReopenPreferences();
    StartScene();
    Frames(2);
    EXPECT_FLOAT_EQ(accessibility.fieldOfView, 90.0f);
    EXPECT_FLOAT_EQ(accessibility.gamma, 2.0f);
    EXPECT_FLOAT_EQ(accessibility.textScale, GameSettings::kTextScales[2]);
    EXPECT_FALSE(accessibility.captions);
    EXPECT_TRUE(inputs->toggleSprint);
    EXPECT_GT(viewScale().x, 1.5f);
    // The menu object is inactive in this scene, yet its controls must already show what was read
    // back.
    EXPECT_FLOAT_EQ(At<Slider>(Page("Right/Field of View/Slider"))->value, 90.0f);
    EXPECT_EQ(At<TextLabel>(Page("Right/Field of View/Value"))->text, "90\u00b0");
    EXPECT_FLOAT_EQ(At<Slider>(Page("Right/Brightness/Slider"))->value, 1.0f);
    EXPECT_EQ(At<Dropdown>(Page("Left/Text Size/Dropdown"))->value, 2);
    EXPECT_FALSE(At<Toggle>(Page("Left/Captions"))->isOn);
    EXPECT_EQ(At<Dropdown>(Page("Left/Sprint/Dropdown"))->value, 1);
    EXPECT_EQ(log.count(LogLevel::Warning), 0) << testing::PrintToString(log.texts(LogLevel::Warning));
}

// Damage or an edit by hand: the nearest valid value or the default, one warning naming the key, and
// the file healed.
TEST_F(AccessibilitySettingsTest, StoredValuesThatCannotBeRightFallBack) {
    struct Case {
        const char* stored;  // the file's text
        const char* key;
        nlohmann::json healed;
    };
    // A number outside its range goes to the nearer end: 30 becomes 60 and 140.5 becomes 100. A
    // value of the wrong type, or a choice that does not exist, has no nearest value and becomes
    // the default, as textSize 5 becomes 0.
    const Case cases[] = {
        {R"({"fieldOfView": 30})", "fieldOfView", 60.0},
        {R"({"fieldOfView": 140.5})", "fieldOfView", 100.0},
        {R"({"fieldOfView": "wide"})", "fieldOfView", 65.0},
        {R"({"brightness": 3})", "brightness", 1.0},
        {R"({"brightness": -1.0})", "brightness", 0.0},
        {R"({"textSize": 5})", "textSize", 0},
        {R"({"textSize": 1.5})", "textSize", 0},
        {R"({"captions": "yes"})", "captions", 1},
        {R"({"sprintMode": 2})", "sprintMode", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // The old scene goes first and the log is cleared after it, so only warnings from loading
        // this case's file are counted. The file has to be written before the preferences are
        // reopened.
        world->DestroyAllObjects();
        Frames(1);
        log.clear();
        data.write("preferences.json", c.stored);
        ReopenPreferences();
        StartScene();
        // Counts the warnings that name the key in quotes. Each comparison adds 0 or 1, so a
        // second warning about the same key would fail the test as surely as a missing one.
        int warnings = 0;
        for (const std::string& w : log.texts(LogLevel::Warning))
            warnings += w.find(std::string("\"") + c.key + "\"") != std::string::npos;
        EXPECT_EQ(warnings, 1) << testing::PrintToString(log.texts(LogLevel::Warning));
        prefs->Save();
        const nlohmann::json stored = nlohmann::json::parse(data.read("preferences.json"), nullptr, false);
        // The healed type picks the comparison: floats go through the engine's single precision
        // and need a tolerance, while choices and switches must match exactly.
        if (c.healed.is_number_float()) EXPECT_NEAR(stored[c.key].get<double>(), c.healed.get<double>(), 1e-5);
        else EXPECT_EQ(stored[c.key], c.healed);
    }
    EXPECT_GE(accessibility.textScale, 1.0f);
}

TEST_F(AccessibilitySettingsTest, ToggledSprintFlipsOnEachPressAndEndsWhenThePlayerStops) {
    StartScene();
    settings()->ChangeSprintMode(1);
    // The player has to be moving first, because standing still ends a toggled sprint.
    inputs->MoveInput({0, 1});
    inputs->SprintInput(true);
    // In toggle mode the release is ignored; if it counted, every sprint would end as soon as the
    // key came up.
    inputs->SprintInput(false);  // the release of the press
    EXPECT_TRUE(inputs->sprint);
    inputs->SprintInput(true);
    EXPECT_FALSE(inputs->sprint) << "a second press ends it";
    inputs->SprintInput(true);
    inputs->MoveInput({0, 0});
    EXPECT_FALSE(inputs->sprint) << "standing still ends it";
    inputs->MoveInput({0, 1});
    inputs->SprintInput(true);
    // The press just above left the sprint on with no release sent. Changing the mode has to clear
    // it, or the player would go on sprinting with nothing held.
    settings()->ChangeSprintMode(0);
    EXPECT_FALSE(inputs->sprint) << "back to holding: nothing is held";
    inputs->SprintInput(true);
    EXPECT_TRUE(inputs->sprint);
    inputs->SprintInput(false);
    EXPECT_FALSE(inputs->sprint);
}

TEST_F(AccessibilitySettingsTest, KeysOpenThePageReachEveryControlAndBackReturnsToTheFirst) {
    StartScene(/*menuActive=*/true);
    ASSERT_NE(es, nullptr);
    for (int i = 0; i < 5; ++i) Press("downArrow");  // frame rate, window mode, vsync, render scale, language, the button
    EXPECT_EQ(selectedPath(), Menu("Open Accessibility"));
    Press("enter");
    EXPECT_EQ(settingsMenu()->currentPage(), 1);
    EXPECT_FALSE(world->FindByPath(Menu("Left"))->activeSelf());
    EXPECT_EQ(selectedPath(), Page("Right/Field of View/Slider"));
    Press("rightArrow");
    // The range is 40 degrees wide, so a press moves it by 4: 65 becomes 69.
    EXPECT_NEAR(prefs->GetFloat("fieldOfView"), 69.0f, 1e-4f) << "a tenth of 60 to 100 a press";
    EXPECT_FLOAT_EQ(accessibility.fieldOfView, 69.0f);
    EXPECT_EQ(At<TextLabel>(Page("Right/Field of View/Value"))->text, "69\u00b0");

    // Every control of the page is reached by moving the selection.
    std::set<Selectable*> reached{es->selected()};
    // A breadth-first walk over the neighbours the event system would select, starting at the
    // current control. `reached` also marks what has been queued, so the walk ends even though
    // neighbours point back at each other.
    std::deque<Selectable*> todo{es->selected()};
    while (!todo.empty()) {
        Selectable* s = todo.front();
        todo.pop_front();
        for (MoveDirection d : {MoveDirection::Up, MoveDirection::Down, MoveDirection::Left, MoveDirection::Right}) {
            // On a slider, left and right change the value instead of moving the selection, as the
            // press above did, so they do not count as ways out.
            if (dynamic_cast<Slider*>(s) && (d == MoveDirection::Left || d == MoveDirection::Right)) continue;
            if (Selectable* n = es->FindNeighbour(*s, d); n && reached.insert(n).second) todo.push_back(n);
        }
    }
    std::vector<Selectable*> shown;
    world->FindByPath(Menu("Accessibility"))->GetComponentsInChildren(shown);
    EXPECT_EQ(shown.size(), 6u) << "five controls and Back";
    for (Selectable* s : shown) EXPECT_TRUE(reached.count(s)) << s->gameObject().path() << " cannot be reached";
    // Every shown control was found above, so equal sizes mean that the walk met nothing else.
    EXPECT_EQ(reached.size(), shown.size()) << "nothing of the first page is reachable from here";

    Press("space");  // cancel: back to the first page, not out of the menu
    EXPECT_EQ(settingsMenu()->currentPage(), 0);
    EXPECT_FALSE(world->FindByPath("Host Page")->activeSelf());
    EXPECT_TRUE(world->FindByPath(Menu("Left"))->activeSelf());
    EXPECT_FALSE(world->FindByPath(Menu("Accessibility"))->activeSelf());
    EXPECT_EQ(selectedPath(), Menu("Open Accessibility")) << "where the player left the first page";
    // The same key now acts on the first page, where there is no page left to return to, so onBack
    // runs and activates Host Page.
    Press("space");
    EXPECT_TRUE(world->FindByPath("Host Page")->activeSelf()) << "the first page's Back leaves the menu";
}

TEST_F(AccessibilitySettingsTest, TheCalibrationPictureIsDrawnThroughThePlayersGamma) {
    StartScene(/*menuActive=*/true);
    settingsMenu()->ShowPage(1);
    Frames(1);
    auto* picture = At<BrightnessCalibration>(Page("Right/Calibration/Picture"));
    ASSERT_NE(picture, nullptr);
    ASSERT_EQ(picture->symbols.size(), 3u);
    // Kept from before the slider moves, as the reference for the check that the symbol got
    // brighter.
    const float before = picture->symbols[0].image->color.r;
    EXPECT_NEAR(before, picture->symbols[0].level, 1e-6f) << "gamma 1 leaves the level";
    Press("downArrow");  // the brightness slider is below the field of view
    Press("rightArrow");
    ASSERT_EQ(selectedPath(), Page("Right/Brightness/Slider"));
    Frames(1);
    const float gamma = accessibility.gamma;
    // Guards the loop below: at gamma 1 the formula gives back the level itself, and the
    // comparison would prove nothing.
    EXPECT_GT(gamma, 1.0f);
    // Raising a level between 0 and 1 to 1 / gamma brightens it: at gamma 2, a level of 0.25 is
    // drawn at 0.5. The order of the symbols survives this, which the last check relies on.
    for (const CalibrationSymbol& s : picture->symbols)
        EXPECT_NEAR(s.image->color.r, std::pow(s.level, 1.0f / gamma), 1e-5f) << "as the shaders lift the frame";
    EXPECT_GT(picture->symbols[0].image->color.r, before);
    EXPECT_LT(picture->symbols[0].image->color.r, picture->symbols[1].image->color.r) << "the left symbol stays the faintest";
}

TEST_F(AccessibilitySettingsTest, TheTextSizeGrowsEveryScreenLabel) {
    StartScene(/*menuActive=*/true);
    Frames(1);
    auto* caption = At<TextLabel>(Menu("Left/Frame Rate/Caption"));
    const float normal = static_cast<float>(caption->block().lineHeight());
    ASSERT_GT(normal, 0);
    settings()->ChangeTextSize(2);
    Frames(1);
    // Compares the ratio of the heights, so the test does not depend on the font's own size. The
    // tolerance leaves room for line heights that do not scale exactly.
    EXPECT_NEAR(static_cast<float>(caption->block().lineHeight()) / normal, GameSettings::kTextScales[2], 0.15f);
}

// The captions template in a scene with the settings: a caption is written in the language in force,
// a switch rewrites what is up, and it goes after its time.
TEST_F(AccessibilitySettingsTest, CaptionsFollowTheLanguageAndGoAfterTheirTime) {
    BuildWithPlayer(EventSystemObject() + ", " + SettingsObject("", "") + R"(, {"name": "Captions", "template": "captions"})");
    settings()->ChangeLanguage(2);  // English
    // The language has to be loaded before a caption is shown, since the text is looked up in it.
    FinishLoads();
    auto* captions = At<CaptionDisplay>("Captions");
    // Captions are shown by key and not by text, which is what lets the switch to German below
    // rewrite one that is already up.
    captions->Show("footstepsBehind");
    captions->Show("footstepsBehind");  // heard again: held longer, not written twice
    EXPECT_EQ(At<TextLabel>("Captions/Panel/Text")->text, "[Footsteps behind you]");
    EXPECT_TRUE(world->FindByPath("Captions/Panel")->activeSelf());
    settings()->ChangeLanguage(5);  // German
    FinishLoads();
    EXPECT_EQ(At<TextLabel>("Captions/Panel/Text")->text, "[Schritte hinter dir]");
    // Turns the hold time into frames. The cast drops any fraction, and the two extra frames carry
    // the clock past the end: 3 seconds at steps of 0.02 would run 152 frames.
    Frames(static_cast<int>(captions->holdSeconds / kDt) + 2);
    EXPECT_EQ(At<TextLabel>("Captions/Panel/Text")->text, "");
    EXPECT_FALSE(world->FindByPath("Captions/Panel")->activeSelf());
}

}  // namespace
}  // namespace unseen::test
