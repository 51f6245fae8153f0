// Menus through the input module: the mouse and keys written to its devices (as scripted input
// writes them) reach a menu's buttons along the "UI_Navigation" bindings, and a locked cursor is no
// pointer.
#include "engine/input/input_system.h"
#include "engine/ui/controls.h"
#include "touch_world.h"

namespace unseen::test {
namespace {

class ClickCounter : public Component {
public:
    int clicks = 0;
    void Clicked() { ++clicks; }
    static void Reflect(TypeBuilder<ClickCounter>& b) { b.field("clicks", &ClickCounter::clicks).method("Clicked", &ClickCounter::Clicked); }
};

std::string MenuButton(const char* name, int y) {
    return R"({"name": ")" + std::string(name) + R"(", "components": [
        {"type": "RectTransform", "anchoredPosition": [0, )" + std::to_string(y) + R"(], "sizeDelta": [400, 120]},
        {"type": "Image"},
        {"type": "Button", "onClick": [{"target": "Counter", "component": "ClickCounter", "method": "Clicked"}]}]})";
}

class MenuInput : public TouchWorld {
protected:
    void SetUp() override {
        registry.Component<ClickCounter>("ClickCounter");
        screen.setMobile(false);
        Build(R"({"objects": [
          {"name": "Counter", "components": [{"type": "ClickCounter"}]},
          {"name": "EventSystem", "components": [{"type": "EventSystem"}]},
          {"name": "Menu", "components": [{"type": "Canvas"}, {"type": "RectTransform"}], "children": [)" +
              MenuButton("Resume", -100) + "," + MenuButton("Quit", 100) + "]}]}");
        counter = get<ClickCounter>("Counter");
    }
    // The mouse over an element: the devices keep positions from the bottom-left.
    void pointMouseAt(const char* path) {
        Vec2 c = get<RectTransform>(path)->rect().center();
        devices().SetPointerPosition({c.x, static_cast<float>(screen.height()) - c.y});
    }
    void clickMouse() {
        Play(R"([{"frame": 1, "button": "left", "down": true}, {"frame": 2, "button": "left", "down": false}])");
        Frames(2);
    }
    ClickCounter* counter = nullptr;
};

TEST_F(MenuInput, MouseClickPressesTheButtonUnderIt) {
    pointMouseAt("Menu/Resume");
    Frames(1);
    clickMouse();
    EXPECT_EQ(counter->clicks, 1);
    EXPECT_EQ(eventSystem()->currentSelectedGameObject(), world->FindByPath("Menu/Resume"));
}

TEST_F(MenuInput, PressOnOneButtonReleasedOverAnotherClicksNeither) {
    pointMouseAt("Menu/Resume");
    Play(R"([{"frame": 1, "button": "left", "down": true}])");
    Frames(1);
    pointMouseAt("Menu/Quit");
    Play(R"([{"frame": 1, "button": "left", "down": false}])");
    Frames(1);
    EXPECT_EQ(counter->clicks, 0);
}

TEST_F(MenuInput, KeysFollowTheNavigationBindings) {
    struct Case {
        const char* key;
        int clicks;
        const char* selectedAfter;
    } cases[] = {
        {"enter", 1, "Menu/Resume"},     // Submit
        {"space", 0, "Menu/Resume"},     // Cancel, not submit, while the menus have the keys
        {"downArrow", 0, "Menu/Quit"},   // Navigate
        {"s", 0, "Menu/Quit"},           // the keyboard composite's other "down"
        {"upArrow", 0, "Menu/Resume"},   // nothing above: the selection stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        counter->clicks = 0;
        eventSystem()->SetSelectedGameObject(world->FindByPath("Menu/Resume"));
        Play(std::string(R"([{"frame": 1, "key": ")") + c.key + R"(", "down": true}, {"frame": 3, "key": ")" + c.key +
             R"(", "down": false}])");
        Frames(3);  // held over two frames: one press, one move
        EXPECT_EQ(counter->clicks, c.clicks);
        EXPECT_EQ(eventSystem()->currentSelectedGameObject(), world->FindByPath(c.selectedAfter));
    }
}

TEST_F(MenuInput, LockedCursorIsNoPointerButTouchesStillAre) {
    screen.SetCursorLockState(CursorLockMode::Locked);
    pointMouseAt("Menu/Resume");
    Frames(1);
    clickMouse();
    EXPECT_EQ(counter->clicks, 0);
    EXPECT_FALSE(get<Selectable>("Menu/Resume")->_hovered);

    Vec2 c = get<RectTransform>("Menu/Resume")->rect().center();
    Vec2 at{c.x / static_cast<float>(screen.width()), c.y / static_cast<float>(screen.height())};
    Play("[" + TouchEvent(1, 0, "down", at) + "," + TouchEvent(2, 0, "up", at) + "]");
    Frames(2);
    EXPECT_EQ(counter->clicks, 1);
}

TEST_F(MenuInput, ReleaseOfAPressBegunBeforeTheLockIsNotLost) {
    pointMouseAt("Menu/Resume");
    Play(R"([{"frame": 1, "button": "left", "down": true}])");
    Frames(1);
    ASSERT_TRUE(get<Selectable>("Menu/Resume")->_pressed);
    screen.SetCursorLockState(CursorLockMode::Locked);
    Play(R"([{"frame": 1, "button": "left", "down": false}])");
    Frames(1);
    EXPECT_FALSE(get<Selectable>("Menu/Resume")->_pressed);
    EXPECT_FALSE(eventSystem()->isPointerDown(EventSystem::kMousePointer));
}

TEST_F(MenuInput, DeviceInputOffLeavesOnlyDirectCalls) {
    ui()->SetDeviceInput(false);
    eventSystem()->SetSelectedGameObject(world->FindByPath("Menu/Resume"));
    Play(R"([{"frame": 1, "key": "enter", "down": true}, {"frame": 2, "key": "enter", "down": false}])");
    Frames(2);
    EXPECT_EQ(counter->clicks, 0);
    eventSystem()->Submit();
    EXPECT_EQ(counter->clicks, 1);
}

}  // namespace
}  // namespace unseen::test
