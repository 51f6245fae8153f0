// Values given to toggles, sliders and dropdowns notify their listeners only when they change; scene
// event entries without an argument receive the control's value.
#include "ui_fixture.h"

namespace unseen::test {
namespace {

// The returned pointer refers to one static string that the next call overwrites, so the text must
// be copied before calling again. SetUp does so by joining it into its own string in the same
// statement.
const char* kEvent(const char* method) {
    static std::string s;
    s = std::string(R"([{"target": "Probe", "component": "ValueProbe", "method": ")") + method + R"("}])";
    return s.c_str();
}

class ControlsTest : public UiFixture {
protected:
    void SetUp() override {
        std::string toggle = std::string(R"({"type": "Toggle", "isOn": false, "onValueChanged": )") + kEvent("SetBool") + "}";
        std::string slider = std::string(R"({"type": "Slider", "minValue": 0, "maxValue": 1, "value": 0.5, "onValueChanged": )") +
                             kEvent("SetFloat") + "}";
        std::string whole = std::string(R"({"type": "Slider", "minValue": 0, "maxValue": 10, "wholeNumbers": true, "value": 3, "onValueChanged": )") +
                            kEvent("SetFloat") + "}";
        std::string dropdown = std::string(R"({"type": "Dropdown", "value": 1, "captionText": "Canvas/Dropdown/Label",
            "options": [{"text": "30"}, {"text": "60"}, {"text": "Unlimited"}], "onValueChanged": )") + kEvent("SetInt") + "}";
        build(CanvasScene(
            Element("Toggle", R"("sizeDelta": [60, 60])", toggle) + "," +
            Element("Slider", R"("anchoredPosition": [0, 100], "sizeDelta": [400, 40])", R"({"type": "Image"}, )" + slider) + "," +
            Element("Whole", R"("anchoredPosition": [0, 200], "sizeDelta": [400, 40])", whole) + "," +
            Element("Dropdown", R"("anchoredPosition": [0, -200], "sizeDelta": [300, 50])",
                    R"({"type": "Image"}, )" + dropdown, Element("Label", "", R"({"type": "Text", "text": "?"})"))));
        // The first frame lays out the controls; clearing the probe afterwards means the tests
        // count just the notifications they cause themselves.
        frame();
        probeCalls().clear();
    }
};

// Starting from off, the first three calls notify nobody: off to off is no change, the silent
// setter turns it on, and on to on is no change again. The fourth call gives "bool:false". The
// code listener is connected after that, so it hears just the flip back to on made by OnSubmit.
TEST_F(ControlsTest, ToggleNotifiesOnlyOnChange) {
    Toggle* t = get<Toggle>("Canvas/Toggle");
    t->SetIsOn(false);
    t->SetIsOnWithoutNotify(true);
    t->SetIsOn(true);
    t->SetIsOn(false);
    std::vector<bool> fromCode;
    t->valueListeners.Connect([&](bool v) { fromCode.push_back(v); });
    t->OnSubmit();
    EXPECT_EQ(probeCalls(), (std::vector<std::string>{"bool:false", "bool:true"}));
    EXPECT_EQ(fromCode, std::vector<bool>{true});
    EXPECT_TRUE(t->isOn);
}

// One SetValue call: expectedValue is the result after clamping and rounding, and notifies depends
// on whether that result differs from what the slider held before.
struct SliderCase {
    const char* path;
    float set;
    float expectedValue;
    bool notifies;
};

TEST_F(ControlsTest, SliderClampsRoundsAndNotifiesOnlyOnChange) {
    // The rows share two sliders and run in order, so each starts from the value the row before it
    // left. Setting 5 clamps to 1 and notifies because the value was 0.75; setting 2 then clamps
    // to 1 as well and stays silent. On the whole-number slider 3.4 rounds to its starting 3, so
    // nothing is sent, while 6.6 rounds to 7. Reordering rows changes the expected notifications.
    for (SliderCase c : {SliderCase{"Canvas/Slider", 0.5f, 0.5f, false}, SliderCase{"Canvas/Slider", 0.75f, 0.75f, true},
                         SliderCase{"Canvas/Slider", 5.0f, 1.0f, true}, SliderCase{"Canvas/Slider", 2.0f, 1.0f, false},
                         SliderCase{"Canvas/Slider", -1.0f, 0.0f, true}, SliderCase{"Canvas/Whole", 3.4f, 3.0f, false},
                         SliderCase{"Canvas/Whole", 6.6f, 7.0f, true}}) {
        SCOPED_TRACE(std::string(c.path) + " <- " + std::to_string(c.set));
        probeCalls().clear();
        Slider* s = get<Slider>(c.path);
        s->SetValue(c.set);
        EXPECT_FLOAT_EQ(s->value, c.expectedValue);
        if (c.notifies) EXPECT_EQ(probeCalls(), std::vector<std::string>{"float:" + std::to_string(c.expectedValue)});
        else EXPECT_TRUE(probeCalls().empty());
    }
    probeCalls().clear();
    get<Slider>("Canvas/Slider")->SetValueWithoutNotify(0.3f);
    EXPECT_TRUE(probeCalls().empty());
}

TEST_F(ControlsTest, SliderFollowsNavigationAndPointer) {
    Slider* s = get<Slider>("Canvas/Slider");
    s->Select();
    EventSystem* es = EventSystem::current(world);
    // One step to the right adds 0.1 to the starting 0.5.
    es->Navigate(MoveDirection::Right);
    EXPECT_NEAR(s->value, 0.6f, 1e-5f) << "left and right step the value instead of moving away";
    UiRect r = rectOf("Canvas/Slider");
    // Pressing sets the value at once from where the pointer is along the width, before any drag:
    // a quarter of the way across a 0 to 1 slider gives 0.25.
    es->PointerDown(r.x + r.w * 0.25f, r.center().y);
    EXPECT_NEAR(s->value, 0.25f, 1e-3f);
    es->PointerMove(r.x + r.w * 0.9f, r.center().y);
    EXPECT_NEAR(s->value, 0.9f, 1e-3f) << "dragging moves it";
    es->PointerUp(r.x + r.w * 0.9f, r.center().y);
}

TEST_F(ControlsTest, DropdownCaptionShowsTheSelectedOption) {
    Dropdown* d = get<Dropdown>("Canvas/Dropdown");
    Text* caption = get<Text>("Canvas/Dropdown/Label");
    EXPECT_EQ(caption->text, "60") << "filled before the first frame";
    // The scene already starts at option 1, so this is no change and stays silent.
    d->SetValue(1);
    EXPECT_TRUE(probeCalls().empty());
    d->SetValue(2);
    EXPECT_EQ(caption->text, "Unlimited");
    EXPECT_EQ(probeCalls(), std::vector<std::string>{"int:2"});
    // Index 9 clamps to 2, which is already selected, so the probe still holds the single call
    // from SetValue(2).
    d->SetValue(9);
    EXPECT_EQ(d->value, 2) << "out of range is clamped to the last option";
    EXPECT_EQ(probeCalls().size(), 1u);

    d->options[2].text = "Sin límite";
    EXPECT_EQ(caption->text, "Unlimited") << "a caption edit shows after a refresh";
    d->RefreshShownValue();
    EXPECT_EQ(caption->text, "Sin límite");

    // Replacing the options moves the selection from 2 back to the first entry, and the count
    // checked at the end shows that neither this nor the silent setter notifies the listeners.
    d->ClearOptions();
    EXPECT_EQ(caption->text, "");
    d->AddOptions({"Full screen", "Windowed"});
    EXPECT_EQ(d->options.size(), 2u);
    EXPECT_EQ(caption->text, "Full screen");
    d->SetValueWithoutNotify(1);
    EXPECT_EQ(caption->text, "Windowed");
    EXPECT_EQ(probeCalls().size(), 1u);
}

TEST_F(ControlsTest, DropdownListOpensAndPicksWithKeysOrPointer) {
    Dropdown* d = get<Dropdown>("Canvas/Dropdown");
    EventSystem* es = EventSystem::current(world);
    d->Select();
    es->Submit();
    ASSERT_TRUE(d->isExpanded());
    // The list opens with the current option, 1, highlighted, so one move down reaches 2. Nothing
    // is chosen until the next Submit.
    es->Navigate(MoveDirection::Down);
    EXPECT_EQ(d->highlightedItem(), 2);
    EXPECT_EQ(es->currentSelectedGameObject(), &d->gameObject()) << "moves stay inside the open list";
    es->Submit();
    EXPECT_FALSE(d->isExpanded());
    EXPECT_EQ(d->value, 2);

    // The dropdown is still selected after picking, so Submit opens the list again and Cancel has
    // something to close.
    es->Submit();
    es->Cancel();
    EXPECT_FALSE(d->isExpanded());
    EXPECT_EQ(d->value, 2) << "cancel closes without choosing";

    frame();
    UiRect box = rectOf("Canvas/Dropdown");
    es->Click(box.center().x, box.center().y);
    ASSERT_TRUE(d->isExpanded());
    frame();
    // With the list closed, the scene's two Images and its one-line Text account for three quads;
    // anything above that comes from the list.
    EXPECT_GT(overlay.quads.size(), 3u) << "the open list is drawn";
    UiRect row0 = d->ItemRect(0);
    EXPECT_NEAR(row0.y, box.y + box.h, 0.01f) << "the list opens below the box";
    es->Click(row0.center().x, row0.center().y);
    EXPECT_FALSE(d->isExpanded());
    EXPECT_EQ(d->value, 0);
    // The two picks are the whole record: opening, moving the highlight and cancelling send
    // nothing.
    EXPECT_EQ(probeCalls(), (std::vector<std::string>{"int:2", "int:0"}));
}

TEST_F(ControlsTest, NonInteractableControlsIgnoreInput) {
    Dropdown* d = get<Dropdown>("Canvas/Dropdown");
    d->interactable = false;
    frame();
    UiRect box = rectOf("Canvas/Dropdown");
    EventSystem::current(world)->Click(box.center().x, box.center().y);
    EXPECT_FALSE(d->isExpanded());
    // Turning interactable off blocks opening from code as well as by click, but leaves SetValue
    // working.
    d->Show();
    EXPECT_FALSE(d->isExpanded());
    d->SetValue(0);
    EXPECT_EQ(d->value, 0) << "code may still set the value";
}

TEST_F(ControlsTest, AListWithoutRoomBelowOpensUpward) {
    Dropdown* d = get<Dropdown>("Canvas/Dropdown");
    d->options.assign(8, DropdownOption{"Option"});
    d->itemHeight = 60;  // 480 pixels at 1920x1080
    frame();
    UiRect box = rectOf("Canvas/Dropdown");
    EXPECT_NEAR(d->ItemRect(0).y, box.y + box.h, 0.01f) << "room below";

    // Eight rows of 60 need 480 pixels, so they stop fitting below once the bottom of the box
    // passes 600 on a screen 1080 high. The assertion below confirms the box really is that low,
    // since otherwise the upward case would not be exercised.
    get<RectTransform>("Canvas/Dropdown")->anchoredPosition.y = 300;  // near the bottom edge
    frame();
    box = rectOf("Canvas/Dropdown");
    ASSERT_GT(box.y + box.h + 480, 1080);
    // Rows keep their order when the list opens upward, so it is the last row, not the first, that
    // touches the top of the box.
    EXPECT_NEAR(d->ItemRect(7).y + d->ItemRect(7).h, box.y, 0.01f) << "opens upward, ending at the box";
    d->Show();
    frame();
    const UiRect last = d->ItemRect(7);
    EventSystem::current(world)->Click(last.center().x, last.center().y);
    EXPECT_EQ(d->value, 7) << "its rows take clicks where they are drawn";

    // Thirty rows of 60 make 1800 pixels, which fit neither above nor below the box, so the list
    // is held at the top of the screen and the overflow falls off the bottom. No frame runs in
    // between: ItemRect works from the options as they are now.
    d->options.assign(30, DropdownOption{"Option"});  // taller than the screen
    EXPECT_NEAR(d->ItemRect(0).y, 0, 0.01f) << "its first rows stay on screen";
}

}  // namespace
}  // namespace unseen::test
