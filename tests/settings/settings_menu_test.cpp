// The settings menu template as a player uses it: keys or a gamepad alone (the selection moves
// between every control, submit and cancel work), the mouse, and touch on a phone (where the
// desktop-only rows are hidden and the rows below close up); every caption fits in every language at
// 1280x720 and 1024x576.
#include <gtest/gtest.h>

#include <deque>
#include <set>

#include "engine/ui/canvas.h"
#include "engine/ui/font_library.h"
#include "engine/ui/graphics.h"
#include "engine/ui/text_block.h"
#include "game/settings/LocalizationManager.h"
#include "tests/settings/settings_world.h"

namespace unseen::test {
namespace {

// The host's Back: switches a marker object off, so a test sees that it ran.
const char* kBackToHost =
    R"("overrides": {"": {"components": [{"type": "SettingsMenu", "onBack": [
        {"target": "Host Page", "component": "GameObject", "method": "SetActive", "arg": true}]}]}})";

class SettingsMenuTest : public SettingsWorld {
protected:
    void Open(bool mobile = false) {
        BuildWithPlayer(EventSystemObject() + ", " + SettingsObject() + R"(, {"name": "Host Page", "active": false}, )" +
                            MenuObject(true, kBackToHost),
                        mobile);
        es = EventSystem::current(*world);
        ASSERT_NE(es, nullptr);
    }
    std::string selectedPath() const {
        GameObject* o = es->currentSelectedGameObject();
        return o ? o->path() : "<nothing>";
    }
    UiRect rectOf(const std::string& path) const { return At<RectTransform>(path)->rect(); }
    bool hostPageShown() const { return world->FindByPath("Host Page")->activeSelf(); }
    // Presses and releases over the next frames through the input devices (frame 1 is the next).
    void Press(const std::string& event) {
        Play("[" + event + "]");
        Frames(4);
    }
    static std::string Key(const std::string& key) {
        return R"({"frame": 1, "key": ")" + key + R"(", "down": true}, {"frame": 2, "key": ")" + key + R"(", "down": false})";
    }
    static std::string Pad(const std::string& button) {
        return R"({"frame": 1, "padButton": ")" + button + R"(", "down": true}, {"frame": 2, "padButton": ")" + button +
               R"(", "down": false})";
    }
    static std::string Stick(float x, float y) {
        return R"({"frame": 1, "pad": {"leftStick": [)" + std::to_string(x) + ", " + std::to_string(y) +
               R"(]}}, {"frame": 2, "pad": {"leftStick": [0, 0]}})";
    }
    void Tap(const UiRect& r) {
        const float x = r.center().x / static_cast<float>(screen.width()), y = r.center().y / static_cast<float>(screen.height());
        Play(R"([{"frame": 1, "touch": {"id": 0, "x": )" + std::to_string(x) + R"(, "y": )" + std::to_string(y) +
             R"(, "phase": "down"}}, {"frame": 2, "touch": {"id": 0, "x": )" + std::to_string(x) + R"(, "y": )" +
             std::to_string(y) + R"(, "phase": "up"}}])");
        Frames(4);
    }

    EventSystem* es = nullptr;
};

TEST_F(SettingsMenuTest, KeysAloneMoveThroughTheControlsAndSubmitAndCancelWork) {
    Open();
    EXPECT_EQ(selectedPath(), Menu("Left/Frame Rate/Dropdown")) << "the menu opens with its first control selected";
    std::vector<std::string> visited{selectedPath()};
    for (int i = 0; i < 3; ++i) {
        Press(Key("downArrow"));
        visited.push_back(selectedPath());
    }
    // The resolution box is locked while the screen is a full-screen window: the selection skips it.
    EXPECT_EQ(visited, (std::vector<std::string>{Menu("Left/Frame Rate/Dropdown"), Menu("Left/Window Mode/Dropdown"),
                                                 Menu("Left/Vertical Sync"), Menu("Left/Language/Dropdown")}));
    Press(Key("upArrow"));
    EXPECT_EQ(selectedPath(), Menu("Left/Vertical Sync"));
    Press(Key("enter"));
    EXPECT_TRUE(At<Toggle>(Menu("Left/Vertical Sync"))->isOn);
    EXPECT_EQ(prefs->GetInt("vsyncSetting"), 1);
    EXPECT_EQ(screen.vSyncCount(), 1);

    Press(Key("upArrow"));
    Press(Key("enter"));  // opens the window-mode list
    Dropdown* mode = At<Dropdown>(Menu("Left/Window Mode/Dropdown"));
    ASSERT_TRUE(mode->isExpanded());
    Press(Key("downArrow"));
    Press(Key("enter"));
    EXPECT_EQ(mode->value, 1);
    EXPECT_EQ(screen.fullScreenMode(), FullScreenMode::Windowed);
    EXPECT_TRUE(At<Dropdown>(Menu("Left/Resolution/Dropdown"))->IsInteractable()) << "a window can be sized";
    Press(Key("downArrow"));
    EXPECT_EQ(selectedPath(), Menu("Left/Resolution/Dropdown"));

    Press(Key("upArrow"));
    Press(Key("rightArrow"));
    EXPECT_EQ(selectedPath(), Menu("Right/Master Volume/Slider")) << "across to the other column";
    Press(Key("leftArrow"));
    EXPECT_NEAR(prefs->GetFloat("masterVolume"), 0.7f, 1e-4f) << "left and right move a slider";

    Press(Key("downArrow"));
    EXPECT_EQ(selectedPath(), Menu("Right/Horizontal/Slider"));
    EXPECT_FALSE(hostPageShown());
    Press(Key("space"));  // cancel with nothing open: Back
    EXPECT_TRUE(hostPageShown());
}

TEST_F(SettingsMenuTest, EveryControlCanBeReachedByMovingTheSelection) {
    Open();
    Frames(1);
    std::vector<Selectable*> all;
    world->FindByPath("SettingsMenu")->GetComponentsInChildren(all);
    std::set<Selectable*> reached{es->selected()};
    std::deque<Selectable*> todo{es->selected()};
    while (!todo.empty()) {
        Selectable* s = todo.front();
        todo.pop_front();
        for (MoveDirection d : {MoveDirection::Up, MoveDirection::Down, MoveDirection::Left, MoveDirection::Right}) {
            // A slider keeps left and right for its value.
            if (dynamic_cast<Slider*>(s) && (d == MoveDirection::Left || d == MoveDirection::Right)) continue;
            if (Selectable* n = es->FindNeighbour(*s, d); n && reached.insert(n).second) todo.push_back(n);
        }
    }
    for (Selectable* s : all)
        if (s->IsInteractable()) EXPECT_TRUE(reached.count(s)) << s->gameObject().path() << " cannot be reached";
    EXPECT_EQ(reached.size(), 11u) << "ten controls, Back and the accessibility page's button, less the locked resolution box";
}

TEST_F(SettingsMenuTest, AGamepadAloneOpensAListPicksAnEntryAndGoesBack) {
    Open();
    Press(Stick(0, -1));  // down: the window mode
    Press(Stick(0, -1));  // the vertical sync
    Press(Stick(0, -1));  // the language
    EXPECT_EQ(selectedPath(), Menu("Left/Language/Dropdown"));
    Press(Pad("south"));
    Dropdown* language = At<Dropdown>(Menu("Left/Language/Dropdown"));
    ASSERT_TRUE(language->isExpanded());
    Press(Stick(0, -1));
    Press(Stick(0, -1));
    Press(Stick(0, -1));
    Press(Pad("south"));
    EXPECT_EQ(language->value, 5);
    EXPECT_EQ(prefs->GetInt("selectedLanguage"), 5);
    FinishLoads();
    EXPECT_EQ(At<TextLabel>(Menu("Left/Window Mode/Caption"))->text, "Fenstermodus");
    EXPECT_EQ(At<TextLabel>(Menu("Left/Window Mode/Dropdown/Label"))->text, "Vollbild (rahmenlos)");

    Press(Pad("south"));
    ASSERT_TRUE(language->isExpanded());
    Press(Pad("east"));
    EXPECT_FALSE(language->isExpanded()) << "cancel closes the open list first";
    EXPECT_FALSE(hostPageShown());
    Press(Pad("east"));
    EXPECT_TRUE(hostPageShown()) << "then goes back";
}

TEST_F(SettingsMenuTest, TheMouseClicksRowsListsAndDragsSliders) {
    Open();
    Frames(1);
    UiRect caption = rectOf(Menu("Right/Reduce Motion/Caption"));
    es->Click(caption.center().x, caption.center().y);
    EXPECT_TRUE(At<Toggle>(Menu("Right/Reduce Motion"))->isOn) << "the whole row is the toggle";
    EXPECT_FALSE(controller->enableMotion);

    UiRect box = rectOf(Menu("Left/Frame Rate/Dropdown"));
    es->Click(box.center().x, box.center().y);
    Dropdown* fps = At<Dropdown>(Menu("Left/Frame Rate/Dropdown"));
    ASSERT_TRUE(fps->isExpanded());
    Frames(1);
    UiRect first = fps->ItemRect(0);
    es->Click(first.center().x, first.center().y);
    EXPECT_EQ(fps->value, 0);
    EXPECT_EQ(screen.targetFrameRate(), 30);

    UiRect track = rectOf(Menu("Right/Horizontal/Slider"));
    es->PointerDown(track.x + 1, track.center().y);
    es->PointerMove(track.x + track.w * 0.25f, track.center().y);
    es->PointerUp(track.x + track.w * 0.25f, track.center().y);
    EXPECT_NEAR(prefs->GetFloat("cameraSensitivity_X"), 0.25f, 0.01f);
    EXPECT_NEAR(controller->RotationSpeed_X, 0.01f + 0.25f * 0.99f, 0.01f);

    UiRect back = rectOf(Menu("Back"));
    es->Click(back.center().x, back.center().y);
    EXPECT_TRUE(hostPageShown());
}

TEST_F(SettingsMenuTest, OnAPhoneTheDesktopRowsAreHiddenAndTouchWorks) {
    Open(/*mobile=*/true);
    Frames(1);
    for (const char* row : {"Left/Window Mode", "Left/Resolution", "Left/Vertical Sync"})
        EXPECT_FALSE(world->FindByPath(Menu(row))->activeSelf()) << row;
    const UiRect frameRate = rectOf(Menu("Left/Frame Rate"));
    const UiRect languageHeading = rectOf(Menu("Left/Language Heading"));
    const float gap = At<VerticalLayoutGroup>(Menu("Left"))->spacing * At<Canvas>("SettingsMenu")->scale();
    EXPECT_NEAR(languageHeading.y, frameRate.y + frameRate.h + gap, 0.5f) << "the rows below close up";

    Tap(rectOf(Menu("Right/Invert Camera/Caption")));
    EXPECT_TRUE(At<Toggle>(Menu("Right/Invert Camera"))->isOn);
    EXPECT_EQ(prefs->GetInt("invertCameraMovement"), 1);

    const UiRect slider = rectOf(Menu("Right/Master Volume/Slider"));
    const float y = slider.center().y / static_cast<float>(screen.height());
    auto at = [&](float t) { return std::to_string((slider.x + slider.w * t) / static_cast<float>(screen.width())); };
    Play(R"([{"frame": 1, "touch": {"id": 0, "x": )" + at(0.9f) + R"(, "y": )" + std::to_string(y) + R"(, "phase": "down"}},
             {"frame": 2, "touch": {"id": 0, "x": )" + at(0.4f) + R"(, "y": )" + std::to_string(y) + R"(, "phase": "move"}},
             {"frame": 3, "touch": {"id": 0, "x": )" + at(0.4f) + R"(, "y": )" + std::to_string(y) + R"(, "phase": "up"}}])");
    Frames(5);
    EXPECT_NEAR(prefs->GetFloat("masterVolume"), 0.4f, 0.01f) << "a finger drags the volume";

    Tap(rectOf(Menu("Back")));
    EXPECT_TRUE(hostPageShown());
}

TEST_F(SettingsMenuTest, ClosedListsShowTheLanguageChosenWhileTheMenuWasHidden) {
    BuildWithPlayer(EventSystemObject() + ", " + SettingsObject() + ", " + MenuObject(false));
    settings()->ChangeLanguage(5);
    FinishLoads();
    At<SettingsMenu>("SettingsMenu")->Open();
    EXPECT_EQ(At<TextLabel>(Menu("Left/Window Mode/Dropdown/Label"))->text, "Vollbild (rahmenlos)");
    EXPECT_EQ(At<Dropdown>(Menu("Left/Frame Rate/Dropdown"))->options[2].text, "Unbegrenzt");
}

TEST_F(SettingsMenuTest, TheMenuLooksTheSameAsItsOwnCanvasOrInsideAHostsCanvas) {
    BuildWithoutPlayer(EventSystemObject() + ", " + SettingsObject() + ", " + MenuObject(true));
    Frames(1);
    const UiRect alone = rectOf("SettingsMenu/Panel");
    const UiRect backAlone = rectOf(Menu("Back"));
    EXPECT_NEAR(alone.x, 20, 0.5f);
    EXPECT_NEAR(alone.w, 1240, 0.5f) << "1860 reference units at 1280x720";
    world->DestroyAllObjects();
    LocalizationManager::ResetForTests();
    // As the title screen holds it: a page of the title's 1920x1080 canvas.
    BuildWithoutPlayer(EventSystemObject() + ", " + SettingsObject("", "Title/SettingsMenu") +
                       R"(, {"name": "Title", "components": [{"type": "Canvas", "referenceResolution": [1920, 1080],
                          "matchWidthOrHeight": 0.5}, {"type": "RectTransform"}],
                          "children": [{"name": "SettingsMenu", "template": "settings_menu"}]})");
    Frames(1);
    const UiRect nested = At<RectTransform>("Title/SettingsMenu/Panel")->rect();
    const UiRect backNested = At<RectTransform>("Title/SettingsMenu/Panel/Back")->rect();
    EXPECT_NEAR(nested.x, alone.x, 0.5f);
    EXPECT_NEAR(nested.y, alone.y, 0.5f);
    EXPECT_NEAR(nested.w, alone.w, 0.5f);
    EXPECT_NEAR(backNested.x, backAlone.x, 0.5f);
    EXPECT_NEAR(backNested.y, backAlone.y, 0.5f);
    EXPECT_EQ(At<Dropdown>("Title/SettingsMenu/Panel/Left/Frame Rate/Dropdown"), settings()->drowdownFps.get());
}

// ---- every caption fits ----

class SettingsMenuFitTest : public SettingsWorld, public testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(SettingsMenuFitTest, EveryCaptionFitsInEveryLanguage) {
    if (!ui->fonts().Get(FontFace::Latin, 20)) GTEST_SKIP() << "no system font to measure with (fonts-noto-core)";
    const auto [width, height] = GetParam();
    screen.SetResolution(width, height, FullScreenMode::Windowed);
    prefs->SetInt("windowModeSetting", 1);
    prefs->SetString("resolutionSetting", std::to_string(width) + "x" + std::to_string(height));
    BuildWithoutPlayer(EventSystemObject() + ", " + SettingsObject() + ", " + MenuObject(true));
    GameObject* menu = world->FindByPath("SettingsMenu");
    const float scale = [&] {
        Frames(1);
        return At<Canvas>("SettingsMenu")->scale();
    }();
    for (size_t i = 0; i < GameSettings::languageIndex.size(); ++i) {
        const std::string code(GameSettings::languageIndex[i]);
        SCOPED_TRACE(code);
        settings()->ChangeLanguage(static_cast<int>(i));
        FinishLoads();
        ASSERT_EQ(prefs->GetInt("selectedLanguage"), static_cast<int>(i));
        ASSERT_NE(LocalizationManager::GetLocalizedText("menu", "back"), "back") << "the language file was read";
        std::vector<Text*> labels;
        menu->GetComponentsInChildren(labels);
        ASSERT_GT(labels.size(), 20u);
        for (Text* label : labels) {
            const UiRect& r = label->GetComponent<RectTransform>()->rect();
            const TextBlock& block = label->block();
            ASSERT_GT(block.lineCount(), 0) << label->gameObject().path();
            EXPECT_LE(block.width(), r.w + 0.5f) << label->gameObject().path() << ": \"" << label->text << "\"";
            EXPECT_LE(block.height(), r.h + 0.5f) << label->gameObject().path() << ": \"" << label->text << "\" in "
                                                  << block.lineCount() << " lines";
            if (!label->enableWordWrapping) EXPECT_EQ(block.lineCount(), 1) << label->gameObject().path();
        }
        // The open lists: every option on one line inside its row.
        std::vector<Dropdown*> dropdowns;
        menu->GetComponentsInChildren(dropdowns);
        for (Dropdown* d : dropdowns) {
            const UiRect row = d->ItemRect(0);
            const int pixels = static_cast<int>(std::lround(d->itemFontSize * scale));
            for (const DropdownOption& o : d->options) {
                TextBlock block;
                block.Update(ui->fonts(), o.text, TextStyle{pixels, false, 0}, false);
                EXPECT_LE(block.width(), row.w - row.h * 0.6f) << d->gameObject().path() << ": \"" << o.text << "\"";
            }
            const UiRect last = d->ItemRect(static_cast<int>(d->options.size()) - 1);
            EXPECT_GE(row.y, 0) << d->gameObject().path() << ": its list starts on screen";
            EXPECT_LE(last.y + last.h, static_cast<float>(height) + 0.5f) << d->gameObject().path() << ": and ends on it";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, SettingsMenuFitTest, testing::Values(std::pair{1280, 720}, std::pair{1024, 576}),
                         [](const auto& info) { return std::to_string(info.param.first) + "x" + std::to_string(info.param.second); });

}  // namespace
}  // namespace unseen::test
