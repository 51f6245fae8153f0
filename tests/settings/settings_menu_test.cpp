// The settings menu template as a player uses it: keys or a gamepad alone (the selection moves
// between every control, submit and cancel work), the mouse, and touch on a phone (where the
// desktop-only rows are hidden and the rows below close up); every caption fits in every language at
// 1280x720 and 1024x576.
#include <gtest/gtest.h>

#include <deque>
#include <set>

#include "engine/input/action_document.h"
#include "engine/input/binding_overrides.h"
#include "engine/ui/canvas.h"
#include "engine/ui/font_library.h"
#include "engine/ui/graphics.h"
#include "engine/ui/text_block.h"
#include "engine/input/player_input.h"
#include "game/settings/ControlsMenu.h"
#include "game/settings/LocalizationManager.h"
#include "game/settings/control_bindings.h"
#include "tests/settings/settings_world.h"

namespace unseen::test {
namespace {

// The host's Back: switches a marker object off, so a test sees that it ran.
const char* kBackToHost =
    R"("overrides": {"": {"components": [{"type": "SettingsMenu", "onBack": [
        {"target": "Host Page", "component": "GameObject", "method": "SetActive", "arg": true}]}]}})";

class SettingsMenuTest : public SettingsWorld {
protected:
    // "Host Page" starts inactive and the menu's onBack calls SetActive(true) on it, so
    // hostPageShown() changes from false to true exactly when Back has run. Passing mobile builds
    // the same scene as a phone would see it.
    void Open(bool mobile = false) {
        BuildWithPlayer(EventSystemObject() + ", " + SettingsObject() + R"(, {"name": "Host Page", "active": false}, )" +
                            MenuObject(true, kBackToHost),
                        mobile);
        // Looked up after the build, because the event system belongs to the world just made. The
        // tests use the pointer without further checks, hence the assertion.
        es = EventSystem::current(*world);
        ASSERT_NE(es, nullptr);
    }
    // A path is compared instead of a pointer so that a failure names the control. With nothing
    // selected it gives a text that matches no path.
    std::string selectedPath() const {
        GameObject* o = es->currentSelectedGameObject();
        return o ? o->path() : "<nothing>";
    }
    UiRect rectOf(const std::string& path) const { return At<RectTransform>(path)->rect(); }
    bool hostPageShown() const { return world->FindByPath("Host Page")->activeSelf(); }
    // Presses and releases over the next frames through the input devices (frame 1 is the next).
    void Press(const std::string& event) {
        // Key, Pad and Stick return two comma-separated events without brackets, and the brackets
        // added here make them one list. Four frames cover the press in frame 1 and the release in
        // frame 2, with two more for the menu to react.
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
    // The stick returns to the centre in frame 2, so two calls in a row are two separate pushes
    // and move the selection twice. A negative y moves it down.
    static std::string Stick(float x, float y) {
        return R"({"frame": 1, "pad": {"leftStick": [)" + std::to_string(x) + ", " + std::to_string(y) +
               R"(]}}, {"frame": 2, "pad": {"leftStick": [0, 0]}})";
    }
    // Touch positions are fractions of the screen while the rectangle is in pixels, so the centre
    // is divided by the screen size: pixel 640 of 1280 is sent as 0.5.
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
    // The starting control is recorded first, so three presses give four entries to compare.
    std::vector<std::string> visited{selectedPath()};
    for (int i = 0; i < 3; ++i) {
        Press(Key("downArrow"));
        visited.push_back(selectedPath());
    }
    // The resolution box is locked while the screen is a full-screen window: the selection skips it.
    EXPECT_EQ(visited, (std::vector<std::string>{Menu("Left/Frame Rate/Dropdown"), Menu("Left/Window Mode/Dropdown"),
                                                 Menu("Left/Vertical Sync"), Menu("Left/Render Scale/Dropdown")}));
    Press(Key("upArrow"));
    EXPECT_EQ(selectedPath(), Menu("Left/Vertical Sync"));
    // Enter on a toggle has to reach three places: the control itself, the stored preference and
    // the screen.
    Press(Key("enter"));
    EXPECT_TRUE(At<Toggle>(Menu("Left/Vertical Sync"))->isOn);
    EXPECT_EQ(prefs->GetInt("vsyncSetting"), 1);
    EXPECT_EQ(screen.vSyncCount(), 1);

    // Up from Vertical Sync lands on Window Mode, since the resolution box between them is still
    // locked.
    Press(Key("upArrow"));
    Press(Key("enter"));  // opens the window-mode list
    Dropdown* mode = At<Dropdown>(Menu("Left/Window Mode/Dropdown"));
    ASSERT_TRUE(mode->isExpanded());
    // With the list open, the arrow moves among its entries instead of between the menu's
    // controls. Enter then takes entry 1, the windowed mode, which also unlocks the resolution
    // box.
    Press(Key("downArrow"));
    Press(Key("enter"));
    EXPECT_EQ(mode->value, 1);
    EXPECT_EQ(screen.fullScreenMode(), FullScreenMode::Windowed);
    EXPECT_TRUE(At<Dropdown>(Menu("Left/Resolution/Dropdown"))->IsInteractable()) << "a window can be sized";
    Press(Key("downArrow"));
    EXPECT_EQ(selectedPath(), Menu("Left/Resolution/Dropdown"));

    // Goes back from Resolution to Window Mode, so that the step to the right starts from that
    // row.
    Press(Key("upArrow"));
    Press(Key("rightArrow"));
    EXPECT_EQ(selectedPath(), Menu("Right/Master Volume/Slider")) << "across to the other column";
    // On a slider the left arrow changes the value and does not return to the left column. The
    // next step down, to Horizontal, shows that the selection stayed on the slider.
    Press(Key("leftArrow"));
    EXPECT_NEAR(prefs->GetFloat("masterVolume"), 0.7f, 1e-4f) << "left and right move a slider";

    Press(Key("downArrow"));
    EXPECT_EQ(selectedPath(), Menu("Right/Horizontal/Slider"));
    // Checked just before the cancel key, so that the change afterwards can only come from that
    // press.
    EXPECT_FALSE(hostPageShown());
    Press(Key("space"));  // cancel with nothing open: Back
    EXPECT_TRUE(hostPageShown());
}

TEST_F(SettingsMenuTest, EveryControlCanBeReachedByMovingTheSelection) {
    Open();
    Frames(1);
    std::vector<Selectable*> all;
    world->FindByPath("SettingsMenu")->GetComponentsInChildren(all);
    // A breadth-first walk from the control selected at the start. FindNeighbour is asked for each
    // direction, and no input is played, so the walk doesn't depend on timing.
    std::set<Selectable*> reached{es->selected()};
    std::deque<Selectable*> todo{es->selected()};
    while (!todo.empty()) {
        Selectable* s = todo.front();
        todo.pop_front();
        for (MoveDirection d : {MoveDirection::Up, MoveDirection::Down, MoveDirection::Left, MoveDirection::Right}) {
            // A slider keeps left and right for its value.
            if (dynamic_cast<Slider*>(s) && (d == MoveDirection::Left || d == MoveDirection::Right)) continue;
            // The insert reports whether the control is new, and only new ones are queued. Each
            // control is thus expanded once and the loop ends even though neighbours point back at
            // each other.
            if (Selectable* n = es->FindNeighbour(*s, d); n && reached.insert(n).second) todo.push_back(n);
        }
    }
    // Controls that can't be used at the moment, such as the locked resolution box, are exempt
    // from being reachable.
    for (Selectable* s : all)
        if (s->IsInteractable()) EXPECT_TRUE(reached.count(s)) << s->gameObject().path() << " cannot be reached";
    // The loop above only checks controls that exist, so a control dropped from the template would
    // go unnoticed there. The exact count catches it: 11 + 3 - 1 = 13. Adding a control to the
    // menu means changing this number.
    EXPECT_EQ(reached.size(), 13u)
        << "eleven controls, Back, the accessibility page's button and Controls, less the locked resolution box";
}

TEST_F(SettingsMenuTest, AGamepadAloneOpensAListPicksAnEntryAndGoesBack) {
    Open();
    Press(Stick(0, -1));  // down: the window mode
    Press(Stick(0, -1));  // the vertical sync
    Press(Stick(0, -1));  // the render scale
    Press(Stick(0, -1));  // the language
    EXPECT_EQ(selectedPath(), Menu("Left/Language/Dropdown"));
    Press(Pad("south"));
    Dropdown* language = At<Dropdown>(Menu("Left/Language/Dropdown"));
    ASSERT_TRUE(language->isExpanded());
    // These pushes move inside the open list. The entry reached is only taken when the button is
    // pressed, and ends up as index 5.
    Press(Stick(0, -1));
    Press(Stick(0, -1));
    Press(Stick(0, -1));
    Press(Pad("south"));
    EXPECT_EQ(language->value, 5);
    EXPECT_EQ(prefs->GetInt("selectedLanguage"), 5);
    // The value and the preference change at once, but the translated captions need the language
    // file, so the loads are completed before any text is compared.
    FinishLoads();
    EXPECT_EQ(At<TextLabel>(Menu("Left/Window Mode/Caption"))->text, "Fenstermodus");
    EXPECT_EQ(At<TextLabel>(Menu("Left/Window Mode/Dropdown/Label"))->text, "Vollbild (rahmenlos)");

    // Choosing an entry closed the list and left the selection on the same box, so the same button
    // opens it again.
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
    // Clicks go straight to the event system in pixels here, without passing through the input
    // devices as Press and Tap do.
    es->Click(caption.center().x, caption.center().y);
    EXPECT_TRUE(At<Toggle>(Menu("Right/Reduce Motion"))->isOn) << "the whole row is the toggle";
    EXPECT_FALSE(controller->enableMotion);

    UiRect box = rectOf(Menu("Left/Frame Rate/Dropdown"));
    es->Click(box.center().x, box.center().y);
    Dropdown* fps = At<Dropdown>(Menu("Left/Frame Rate/Dropdown"));
    ASSERT_TRUE(fps->isExpanded());
    // The list has just opened, so a frame passes before the position of its first row is read.
    Frames(1);
    UiRect first = fps->ItemRect(0);
    es->Click(first.center().x, first.center().y);
    EXPECT_EQ(fps->value, 0);
    EXPECT_EQ(screen.targetFrameRate(), 30);

    UiRect track = rectOf(Menu("Right/Horizontal/Slider"));
    // Pressed one pixel inside the left edge, dragged to a quarter of the track and released
    // there.
    es->PointerDown(track.x + 1, track.center().y);
    es->PointerMove(track.x + track.w * 0.25f, track.center().y);
    es->PointerUp(track.x + track.w * 0.25f, track.center().y);
    EXPECT_NEAR(prefs->GetFloat("cameraSensitivity_X"), 0.25f, 0.01f);
    // The slider's 0 to 1 is mapped onto a rotation speed from 0.01 to 1, so 0.25 becomes 0.01 +
    // 0.2475 = 0.2575.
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
    const UiRect renderScale = rectOf(Menu("Left/Render Scale"));
    const UiRect languageHeading = rectOf(Menu("Left/Language Heading"));
    // Spacing is given in canvas units and the rectangles are in screen pixels, so it is
    // multiplied by the canvas scale before the two are compared.
    const float gap = At<VerticalLayoutGroup>(Menu("Left"))->spacing * At<Canvas>("SettingsMenu")->scale();
    // Three hidden rows lie between these two, so exactly one gap may remain: hidden rows must
    // leave behind neither their height nor their spacing.
    EXPECT_NEAR(renderScale.y, frameRate.y + frameRate.h + gap, 0.5f) << "the rows below close up";
    EXPECT_NEAR(languageHeading.y, renderScale.y + renderScale.h + gap, 0.5f);
    EXPECT_EQ(At<Dropdown>(Menu("Left/Render Scale/Dropdown"))->value, 2) << "half scale by default on a phone";

    // The tap lands on the caption and not on the switch, so the whole row has to respond to a
    // finger as well.
    Tap(rectOf(Menu("Right/Invert Camera/Caption")));
    EXPECT_TRUE(At<Toggle>(Menu("Right/Invert Camera"))->isOn);
    EXPECT_EQ(prefs->GetInt("invertCameraMovement"), 1);

    const UiRect slider = rectOf(Menu("Right/Master Volume/Slider"));
    const float y = slider.center().y / static_cast<float>(screen.height());
    // Turns a position along the slider, 0 at its left end and 1 at its right, into the fraction
    // of the screen width that touch events expect.
    auto at = [&](float t) { return std::to_string((slider.x + slider.w * t) / static_cast<float>(screen.width())); };
    Play(R"([{"frame": 1, "touch": {"id": 0, "x": )" + at(0.9f) + R"(, "y": )" + std::to_string(y) + R"(, "phase": "down"}},
             {"frame": 2, "touch": {"id": 0, "x": )" + at(0.4f) + R"(, "y": )" + std::to_string(y) + R"(, "phase": "move"}},
             {"frame": 3, "touch": {"id": 0, "x": )" + at(0.4f) + R"(, "y": )" + std::to_string(y) + R"(, "phase": "up"}}])");
    // The drag takes three frames, one more than a tap, so one more frame is run than in Tap.
    Frames(5);
    EXPECT_NEAR(prefs->GetFloat("masterVolume"), 0.4f, 0.01f) << "a finger drags the volume";

    Tap(rectOf(Menu("Back")));
    EXPECT_TRUE(hostPageShown());
}

TEST_F(SettingsMenuTest, ClosedListsShowTheLanguageChosenWhileTheMenuWasHidden) {
    BuildWithPlayer(EventSystemObject() + ", " + SettingsObject() + ", " + MenuObject(false));
    // The menu is inactive while the language changes and its file finishes loading. Its lists
    // therefore have to show the new language once Open() has run, with no later language change
    // to prompt them.
    settings()->ChangeLanguage(5);
    FinishLoads();
    At<SettingsMenu>("SettingsMenu")->Open();
    EXPECT_EQ(At<TextLabel>(Menu("Left/Window Mode/Dropdown/Label"))->text, "Vollbild (rahmenlos)");
    EXPECT_EQ(At<Dropdown>(Menu("Left/Frame Rate/Dropdown"))->options[2].text, "Unbegrenzt");
}

TEST_F(SettingsMenuTest, TheMenuLooksTheSameAsItsOwnCanvasOrInsideAHostsCanvas) {
    BuildWithoutPlayer(EventSystemObject() + ", " + SettingsObject() + ", " + MenuObject(true));
    Frames(1);
    // Rectangles are kept as copies, because every object they were read from is destroyed before
    // the second half of the test.
    const UiRect alone = rectOf("SettingsMenu/Panel");
    const UiRect backAlone = rectOf(Menu("Back"));
    // The scale is 1280 / 1920 = 2/3, so 1860 units become 1240 pixels, and the remaining 40
    // pixels are split into margins of 20.
    EXPECT_NEAR(alone.x, 20, 0.5f);
    EXPECT_NEAR(alone.w, 1240, 0.5f) << "1860 reference units at 1280x720";
    world->DestroyAllObjects();
    // The localization manager keeps static state that destroying the objects doesn't reset, so it
    // is cleared before a second scene with its own manager is built.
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
    // The settings object was given the nested path, and this checks that its reference leads to
    // the dropdown inside the title's canvas.
    EXPECT_EQ(At<Dropdown>("Title/SettingsMenu/Panel/Left/Frame Rate/Dropdown"), settings()->drowdownFps.get());
}


// ---- the controls page ----

class ControlsPageTest : public SettingsMenuTest {
protected:
    void OpenControls() {
        // Has to be set before Open(), which builds the player from these fields. It makes the
        // player's input read its stored overrides from the given preference.
        playerInputFields = R"("storedOverridesKey": "controlBindings")";
        Open();
        // Down the left column and across to the Controls button, then open it with Enter, as keys alone would.
        for (int i = 0; i < 5; ++i) Press(Key("downArrow"));
        Press(Key("rightArrow"));
        ASSERT_EQ(selectedPath(), Menu("Controls"));
        Press(Key("enter"));
        controls = At<ControlsMenu>("SettingsMenu/Controls");
        ASSERT_NE(controls, nullptr);
        ASSERT_TRUE(controls->gameObject().activeInHierarchy());
    }
    // Each row of the page has a "Keyboard" and a "Gamepad" cell. The key's name is in the cell's
    // "Label" child and a button's picture in its "Glyph" child.
    std::string cell(const std::string& row, const std::string& column = "Keyboard") const {
        return "SettingsMenu/Controls/Rows/" + row + "/" + column;
    }
    std::string keyShown(const std::string& row) const { return At<Text>(cell(row) + "/Label")->text; }
    PlayerInput* playerInput() const { return world->FindByPath("Player")->GetComponent<PlayerInput>(); }
    std::string storedBindings() const { return prefs->GetString(kControlBindingsKey); }

    ControlsMenu* controls = nullptr;
};

TEST_F(ControlsPageTest, AKeyChosenOnThePageDrivesThePlayerAtOnceAndIsKept) {
    OpenControls();
    EXPECT_EQ(selectedPath(), cell("Move Forward")) << "the page opens on its first cell";
    // Each press moves down one row in the keyboard column: Move Forward is row 0 and Jump is row
    // 5.
    for (int i = 0; i < 5; ++i) Press(Key("downArrow"));
    ASSERT_EQ(selectedPath(), cell("Jump"));
    EXPECT_EQ(keyShown("Jump"), "Space");
    Press(Key("enter"));
    ASSERT_TRUE(controls->waiting()) << "Enter chose the cell; its own release is not taken as the new key";
    EXPECT_NE(At<Text>("SettingsMenu/Controls/Status")->text.find("Jump"), std::string::npos);
    // While the page waits, the pressed key becomes the binding. The selection staying on Jump
    // shows that the same press was not also used for navigation.
    Press(Key("downArrow"));  // the new key: not a menu move
    EXPECT_FALSE(controls->waiting());
    EXPECT_EQ(selectedPath(), cell("Jump"));
    EXPECT_EQ(keyShown("Jump"), "↓");
    EXPECT_NE(storedBindings().find("<Keyboard>/downArrow"), std::string::npos) << storedBindings();

    // The pause menu's player heard nothing of it, and now jumps with the new key only.
    EXPECT_FALSE(inputs->jump);
    // Until now the player's gameplay actions were not being listened to. Switching the map lets
    // the presses below reach Jump, first with the old key and then with the new one.
    playerInput()->SwitchCurrentActionMap("Gameplay");
    Press(Key("space"));
    EXPECT_FALSE(inputs->jump) << "Space no longer jumps";
    Press(Key("downArrow"));
    EXPECT_TRUE(inputs->jump);

    // What a restart finds in the file.
    ASSERT_TRUE(prefs->Save());
    // Reading the preferences again from the file makes the next check depend on what Save() wrote
    // and not on values still in memory.
    ReopenPreferences();
    EXPECT_NE(storedBindings().find("downArrow"), std::string::npos) << "written to the file";
}

TEST_F(ControlsPageTest, TwoActionsOnOneKeyAreAConflictUntilOneIsBoundAgainOrTheDefaultsReturn) {
    OpenControls();
    // Key cells are numbered two per row: Move Back in row 1 is 2, Interact in row 4 is 8 and Jump
    // in row 5 is 10. Reordering the rows changes the numbers these tests rely on.
    controls->Rebind(10);  // Jump's key
    Frames(1);
    Press(Key("e"));
    EXPECT_NE(controls->conflict().find("Jump"), std::string::npos) << controls->conflict();
    EXPECT_NE(controls->conflict().find("Interact"), std::string::npos) << controls->conflict();
    EXPECT_NE(controls->conflict().find("E"), std::string::npos) << controls->conflict();
    EXPECT_EQ(At<Text>("SettingsMenu/Controls/Status")->text, controls->conflict());
    EXPECT_EQ(At<Text>(cell("Interact") + "/Label")->color, controls->conflictColor) << "both cells are marked";
    EXPECT_EQ(At<Text>(cell("Jump") + "/Label")->color, controls->conflictColor);

    // Jump keeps E and Interact moves to F. Jump's label must return to its normal colour although
    // its own binding didn't change, so the marks have to be worked out again for all cells
    // involved.
    controls->Rebind(8);  // Interact's key moves away: resolved
    Frames(1);
    Press(Key("f"));
    EXPECT_TRUE(controls->conflict().empty()) << controls->conflict();
    EXPECT_EQ(At<Text>(cell("Jump") + "/Label")->color, controls->labelColor);

    controls->Rebind(10);
    Frames(1);
    Press(Key("p"));  // Pause's key
    EXPECT_FALSE(controls->conflict().empty());
    // Reset through keys alone: down the column to Reset.
    controls->rows[0].keyboard->Select();
    for (int i = 0; i < 7; ++i) Press(Key("downArrow"));
    ASSERT_EQ(selectedPath(), "SettingsMenu/Controls/Reset");
    // Two changes exist at this point, Interact on F and Jump on P, and a single reset has to undo
    // both.
    Press(Key("enter"));
    EXPECT_TRUE(controls->conflict().empty());
    EXPECT_EQ(keyShown("Jump"), "Space");
    EXPECT_EQ(keyShown("Interact"), "E");
    // The entry must be removed, not stored as an empty list, because HasKey would still find the
    // latter.
    EXPECT_FALSE(prefs->HasKey(kControlBindingsKey)) << "nothing of the player's own is left to keep";
}

TEST_F(ControlsPageTest, EscapeGivesUpWaitingAndCancelReturnsToTheMainPanel) {
    OpenControls();
    Press(Key("enter"));
    ASSERT_TRUE(controls->waiting());
    Press(Key("escape"));
    EXPECT_FALSE(controls->waiting());
    EXPECT_EQ(keyShown("Move Forward"), "W");
    // Giving up must not write anything, not even the unchanged default.
    EXPECT_FALSE(prefs->HasKey(kControlBindingsKey));
    EXPECT_TRUE(controls->gameObject().activeInHierarchy()) << "Escape only gave up the wait";
    // Without a keyboard (a phone), a touch gives up too.
    controls->Rebind(2);
    Frames(1);
    ASSERT_TRUE(controls->waiting());
    // The touch has to end the wait without choosing a key, and it must not press Back or any
    // other control that leaves the page.
    Play(R"([{"frame": 1, "touch": {"id": 0, "x": 0.5, "y": 0.1, "phase": "down"}}, {"frame": 2, "touch": {"id": 0, "x": 0.5, "y": 0.1, "phase": "up"}}])");
    Frames(4);
    EXPECT_FALSE(controls->waiting());
    EXPECT_EQ(keyShown("Move Back"), "S");
    EXPECT_FALSE(hostPageShown());
    // Cancel works one level at a time: it closes this page and selects the button that opened it,
    // and only the next one runs the host's Back.
    Press(Key("space"));  // cancel: one page back, not out of the menu
    EXPECT_FALSE(controls->gameObject().activeInHierarchy());
    EXPECT_TRUE(world->FindByPath("SettingsMenu/Panel")->activeInHierarchy());
    EXPECT_EQ(selectedPath(), Menu("Controls"));
    EXPECT_FALSE(hostPageShown());
    Press(Key("space"));
    EXPECT_TRUE(hostPageShown()) << "and from the main panel out to the host";
}

TEST_F(ControlsPageTest, AGamepadRebindsItsOwnColumnWithButtonsOnly) {
    OpenControls();
    Press(Stick(0, -1));
    Press(Stick(0, -1));
    Press(Stick(0, -1));
    Press(Stick(0, -1));
    // Four steps down lead from Move Forward to Interact, and the step to the right moves to the
    // same row's gamepad cell.
    Press(Stick(1, 0));  // across from Interact's key to its button
    ASSERT_EQ(selectedPath(), cell("Interact", "Gamepad"));
    Press(Pad("south"));
    ASSERT_TRUE(controls->waiting());
    // The cell chosen decides which device counts, so the F key is ignored here and the wait goes
    // on until a pad button arrives.
    Press(Key("f"));  // a key is no pad button: still waiting
    EXPECT_TRUE(controls->waiting());
    Press(Pad("north"));
    EXPECT_FALSE(controls->waiting());
    EXPECT_NE(storedBindings().find("<Gamepad>/buttonNorth"), std::string::npos) << storedBindings();
    EXPECT_EQ(GlyphSpritePath("<Gamepad>/buttonNorth"), "textures/glyphs/pad_buttonNorth.png");
    // The sprite may be null if no picture was found, so this stops the test before the next line
    // reads its path.
    ASSERT_NE(At<Image>(cell("Interact", "Gamepad") + "/Glyph")->sprite, nullptr);
    EXPECT_EQ(At<Image>(cell("Interact", "Gamepad") + "/Glyph")->sprite->path(), "textures/glyphs/pad_buttonNorth.png");
}

TEST(ControlBindingsText, DamagedStoredBindingsAreSkippedOneByOneAndTheRestApply) {
    std::string error;
    // The real action file is used, so the binding ids below are read from it and not written out.
    // Jump's first binding is the keyboard one and its second the gamepad one.
    auto asset = ReadActionDocumentFile(UNSEEN_TEST_CONTENT_DIR "/input/PlayerControls.json", error);
    ASSERT_TRUE(asset) << error;
    InputAction* jump = asset->FindAction("Gameplay/Jump");
    ASSERT_NE(jump, nullptr);
    const std::string jumpKey = jump->bindings()[0].id;
    const std::string jumpPad = jump->bindings()[1].id;
    LogCapture log;
    struct Case {
        const char* what;
        std::string text;
        int applied;
    };
    // Each case gives the number of overrides that should be applied. In the last one the entry
    // without a path is skipped and the next entry for the same binding still counts, which gives
    // 1.
    const std::vector<Case> cases{
        {"not JSON", "{oops", 0},
        {"no list", R"({"bindings": 3})", 0},
        {"an unknown binding", R"({"bindings": [{"action": "Gameplay/Jump", "id": "nope", "path": "<Keyboard>/f"}]})", 0},
        {"a key on a pad binding", R"({"bindings": [{"action": "Gameplay/Jump", "id": ")" + jumpPad + R"(", "path": "<Keyboard>/f"}]})", 0},
        {"a missing path, then a good one",
         R"({"bindings": [{"action": "Gameplay/Jump", "id": ")" + jumpKey + R"("}, {"action": "Gameplay/Jump", "id": ")" + jumpKey +
             R"(", "path": "<Keyboard>/f"}]})",
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this, an override applied by one case would still be in force in the next and
        // hide a text that was wrongly accepted or refused.
        RemoveAllBindingPathOverrides(*asset);
        log.clear();
        EXPECT_EQ(LoadBindingOverridesFromJson(*asset, c.text, "prefs.json"), c.applied);
        EXPECT_EQ(jump->bindings()[0].effectivePath(), c.applied ? "<Keyboard>/f" : "<Keyboard>/space");
        if (!c.applied) EXPECT_TRUE(log.contains("prefs.json")) << "one line naming the file";
    }
    // What is saved reads back the same.
    const std::string saved = SaveBindingOverridesAsJson(*asset);
    RemoveAllBindingPathOverrides(*asset);
    EXPECT_EQ(LoadBindingOverridesFromJson(*asset, saved, "again"), 1);
    EXPECT_EQ(jump->bindings()[0].effectivePath(), "<Keyboard>/f");
}

// ---- every caption fits ----

class SettingsMenuFitTest : public SettingsWorld, public testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(SettingsMenuFitTest, EveryCaptionFitsInEveryLanguage) {
    // Widths are measured with real glyphs, so without a Latin font the comparisons would mean
    // nothing and the test is skipped.
    if (!ui->fonts().Get(FontFace::Latin, 20)) GTEST_SKIP() << "no system font to measure with (fonts-noto-core)";
    const auto [width, height] = GetParam();
    // The window size is set on the screen and in the stored preferences alike, before the scene
    // is built, so that settings applied at startup keep the size under test. Mode 1 is the
    // windowed one.
    screen.SetResolution(width, height, FullScreenMode::Windowed);
    prefs->SetInt("windowModeSetting", 1);
    prefs->SetString("resolutionSetting", std::to_string(width) + "x" + std::to_string(height));
    BuildWithoutPlayer(EventSystemObject() + ", " + SettingsObject() + ", " + MenuObject(true));
    GameObject* menu = world->FindByPath("SettingsMenu");
    // The canvas scale is read after one frame, once the layout has run. It stays valid for the
    // whole test because the window size doesn't change again.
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
        // A lookup that fails returns the key itself, so getting "back" would mean that captions
        // of keys, not translations, were being measured.
        ASSERT_NE(LocalizationManager::GetLocalizedText("menu", "back"), "back") << "the language file was read";
        // At the largest text size the widths must hold (no label runs into the next) and the status
        // line keeps to its box; a heading may stand taller than its row.
        auto checkLabels = [&](bool heights = true) {
            std::vector<Text*> labels;
            menu->GetComponentsInChildren(labels);
            // With no labels found, the loop would pass without checking anything. The minimum of
            // 20 rules that out.
            ASSERT_GE(labels.size(), 20u);
            for (Text* label : labels) {
                // A label without text, such as a status line with nothing to say, has no lines to
                // measure and would fail the line count below.
                if (label->text.empty()) continue;
                const UiRect& r = label->GetComponent<RectTransform>()->rect();
                const TextBlock& block = label->block();
                ASSERT_GT(block.lineCount(), 0) << label->gameObject().path();
                // Both the text block and the rectangle are in screen pixels. Half a pixel is
                // allowed for rounding.
                EXPECT_LE(block.width(), r.w + 0.5f) << label->gameObject().path() << ": \"" << label->text << "\"";
                // With heights switched off, only wrapping labels are still held to their box,
                // since a longer text there adds lines. Single-line captions may then be taller
                // than their row.
                if (heights || label->enableWordWrapping)
                    EXPECT_LE(block.height(), r.h + 0.5f) << label->gameObject().path() << ": \"" << label->text << "\" in "
                                                          << block.lineCount() << " lines";
                if (!label->enableWordWrapping) EXPECT_EQ(block.lineCount(), 1) << label->gameObject().path();
                // Handhelds: nothing smaller than 12 pixels on a screen of 800 lines.
                if (height >= 800) EXPECT_GE(label->fontSize * scale, 12.0f) << label->gameObject().path();
            }
        };
        checkLabels();
        // The controls page, with its longest line: a conflict (Jump on Interact's key).
        SettingsMenu* settingsMenu = At<SettingsMenu>("SettingsMenu");
        settingsMenu->ShowPage(2);
        ControlsMenu* controls = At<ControlsMenu>("SettingsMenu/Controls");
        controls->Rebind(10);
        Frames(2);
        Play(R"([{"frame": 1, "key": "e", "down": true}, {"frame": 2, "key": "e", "down": false}])");
        Frames(4);
        EXPECT_FALSE(controls->conflict().empty());
        checkLabels();
        // And at the largest text size of the accessibility page.
        accessibility.textScale = GameSettings::kTextScales.back();
        Frames(1);
        checkLabels(false);
        // The next language starts from the same state: normal text size, default bindings without
        // a conflict, and the main panel showing. Leaving any of these out would carry this
        // round's state into the next.
        accessibility.textScale = 1.0f;
        controls->ResetToDefaults();
        settingsMenu->Back();
        Frames(1);
        // The open lists: every option on one line inside its row.
        std::vector<Dropdown*> dropdowns;
        menu->GetComponentsInChildren(dropdowns);
        for (Dropdown* d : dropdowns) {
            // ItemRect gives a row's place without the list being opened, so each list can be
            // checked without playing input.
            const UiRect row = d->ItemRect(0);
            // Font sizes are in canvas units and are rounded to whole pixels for measuring: at
            // 1280x720, where the scale is 2/3, a size of 30 is measured at 20 pixels.
            const int pixels = static_cast<int>(std::lround(d->itemFontSize * scale));
            for (const DropdownOption& o : d->options) {
                TextBlock block;
                block.Update(ui->fonts(), o.text, TextStyle{pixels, false, 0}, false);
                // Part of each row, 0.6 of its height, is kept free of text: a row 30 pixels high
                // leaves 18 pixels less than its width.
                EXPECT_LE(block.width(), row.w - row.h * 0.6f) << d->gameObject().path() << ": \"" << o.text << "\"";
            }
            // The first and last rows mark the ends of the list, so these two are enough to show
            // that the whole list lies within the screen's height. This needs at least one option.
            const UiRect last = d->ItemRect(static_cast<int>(d->options.size()) - 1);
            EXPECT_GE(row.y, 0) << d->gameObject().path() << ": its list starts on screen";
            EXPECT_LE(last.y + last.h, static_cast<float>(height) + 0.5f) << d->gameObject().path() << ": and ends on it";
        }
    }
}

// Each pair becomes one run named after its size, such as "1280x720". Only 1280x800 has the 800
// lines at which the minimum font size is checked, so removing it would drop that check.
INSTANTIATE_TEST_SUITE_P(Screens, SettingsMenuFitTest,
                         testing::Values(std::pair{1280, 720}, std::pair{1024, 576}, std::pair{1280, 800}),
                         [](const auto& info) { return std::to_string(info.param.first) + "x" + std::to_string(info.param.second); });

}  // namespace
}  // namespace unseen::test
