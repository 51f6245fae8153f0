// PlayerControls: built from the document text, fails without its maps and actions, and registers
// callback receivers by the rules the game's code relies on.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "game/player/PlayerControls.h"

namespace unseen {
namespace {

// Returns the text rather than a parsed asset so that a test can edit it before handing it to
// Create. If the file can't be opened, the result is empty.
std::string DocumentText() {
    std::ifstream in(std::string(UNSEEN_TEST_CONTENT_DIR) + "/input/PlayerControls.json");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Writes down each callback as action and phase, such as "Jump.started", so tests can compare both
// the order and the number of calls.
struct Receiver : IGameplayActions {
    std::vector<std::string> calls;
    void note(const char* what, const CallbackContext& c) {
        // Canceled is what remains when the context reports neither started nor performed.
        const char* phase = c.started() ? "started" : c.performed() ? "performed" : "canceled";
        calls.push_back(std::string(what) + "." + phase);
    }
    void OnMovement(const CallbackContext& c) override { note("Movement", c); }
    void OnLook(const CallbackContext& c) override { note("Look", c); }
    void OnSprint(const CallbackContext& c) override { note("Sprint", c); }
    void OnInteract(const CallbackContext& c) override { note("Interact", c); }
    void OnJump(const CallbackContext& c) override { note("Jump", c); }
    void OnPause(const CallbackContext& c) override { note("Pause", c); }
};

class PlayerControlsTest : public ::testing::Test {
protected:
    PlayerControlsTest() : world(registry, assets), system(world) {
        controls = PlayerControls::Create(DocumentText(), "PlayerControls.json");
        // The asset is registered with the system before the map is enabled. UI_Navigation is left
        // disabled, and the first test checks that.
        system.AddAsset(controls->asset());
        controls->Gameplay().Enable();
    }
    // Each key change gets its own step, so the system sees the press and the release separately.
    // One round gives a receiver three calls: started, performed and canceled.
    void pressJump() {
        system.devices().SetKey("space", true);
        system.Step();
        system.devices().SetKey("space", false);
        system.Step();
    }

    // Members are constructed in the order declared here. The world is built from the registry and
    // the assets, and the input system from the world, so this order must be kept.
    TypeRegistry registry;
    AssetStore assets;
    World world;
    InputSystem system;
    std::unique_ptr<PlayerControls> controls;
};

TEST_F(PlayerControlsTest, ViewsReachTheDocumentsActionsAndSchemes) {
    auto gameplay = controls->Gameplay();
    auto ui = controls->UI_Navigation();
    EXPECT_EQ(gameplay.Get()->name(), "Gameplay");
    EXPECT_EQ(gameplay.Look()->name(), "Look");
    EXPECT_EQ(&gameplay.Look()->actionMap(), gameplay.Get());
    EXPECT_EQ(ui.TrackedDeviceOrientation()->name(), "TrackedDeviceOrientation");
    EXPECT_EQ(&ui.Pause()->actionMap(), ui.Get()) << "each map has its own Pause";
    EXPECT_TRUE(gameplay.enabled());
    EXPECT_FALSE(ui.enabled());
    ASSERT_NE(controls->GamepadScheme(), nullptr);
    EXPECT_EQ(controls->GamepadScheme()->bindingGroup, "Gamepad");
    EXPECT_EQ(controls->TouchScheme()->name, "Touch");
    EXPECT_EQ(controls->KeyboardAndMouseScheme()->devices.size(), 2u);
    // Six gameplay actions and eleven menu actions, with the two Pause actions counted separately.
    EXPECT_EQ(controls->actions().size(), 17u);
    EXPECT_TRUE(controls->Contains(ui.Submit()));
    InputAction* found = nullptr;
    InputBinding mask;
    mask.path = "<Touchscreen>/primaryTouch/tap";
    // The result is the binding's place within its own action, not within the map: Interact has E,
    // the left mouse button and the south button first, so the tap is 3. The action itself comes
    // back through found.
    EXPECT_EQ(controls->FindBinding(mask, &found), 3);
    EXPECT_EQ(found, gameplay.Interact());
}

TEST_F(PlayerControlsTest, ConstructionFailsWithoutAMapOrActionItNames) {
    struct Case {
        const char* remove;
        const char* mentioned;
    };
    // The names are searched with their quotes, so a longer name that merely contains one can't
    // match.
    const Case cases[] = {{"\"UI_Navigation\"", "map 'UI_Navigation'"}, {"\"MiddleClick\"", "MiddleClick"},
                          {"\"Sprint\"", "Gameplay/Sprint"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.remove);
        std::string text = DocumentText();
        // Only the first occurrence is renamed. Any later mention, such as a binding that refers
        // to the action, keeps the old name.
        size_t at = text.find(c.remove);
        ASSERT_NE(at, std::string::npos);
        text.replace(at, std::string(c.remove).size(), "\"Renamed\"");
        // Renaming Sprint leaves no binding naming it, so only the typed view notices.
        LogCapture log;
        auto broken = PlayerControls::Create(text, "Edited.json");
        EXPECT_EQ(broken, nullptr);
        // Exactly one error is expected, so a failure must not be reported again at a second
        // level.
        ASSERT_EQ(log.count(LogLevel::Error), 1);
        EXPECT_TRUE(log.contains(LogLevel::Error, "Edited.json"));
        EXPECT_TRUE(log.contains(LogLevel::Error, c.mentioned));
    }
}

// One press must give three calls. A receiver registered twice would be called six times, and the
// null receiver must not be called at all.
TEST_F(PlayerControlsTest, AddCallbacksIgnoresEmptyAndRepeatedReceivers) {
    Receiver r;
    controls->Gameplay().AddCallbacks(nullptr);
    controls->Gameplay().AddCallbacks(&r);
    controls->Gameplay().AddCallbacks(&r);
    pressJump();
    std::vector<std::string> expected{"Jump.started", "Jump.performed", "Jump.canceled"};
    EXPECT_EQ(r.calls, expected);
}

TEST_F(PlayerControlsTest, RemoveCallbacksTakesBackOnlyAReceiverThatWasAdded) {
    Receiver added, stranger;
    controls->Gameplay().AddCallbacks(&added);
    // Removing a receiver that was never added must leave the others registered, so the next press
    // still reaches added in full.
    controls->Gameplay().RemoveCallbacks(&stranger);
    pressJump();
    EXPECT_EQ(added.calls.size(), 3u);
    controls->Gameplay().RemoveCallbacks(&added);
    added.calls.clear();
    pressJump();
    EXPECT_TRUE(added.calls.empty());
}

TEST_F(PlayerControlsTest, SetCallbacksReplacesEveryReceiver) {
    Receiver a, b, c;
    controls->Gameplay().AddCallbacks(&a);
    controls->Gameplay().AddCallbacks(&b);
    controls->Gameplay().SetCallbacks(&c);
    pressJump();
    EXPECT_TRUE(a.calls.empty());
    EXPECT_TRUE(b.calls.empty());
    EXPECT_EQ(c.calls.size(), 3u);
    // Setting null removes the current receiver and puts none in its place.
    controls->Gameplay().SetCallbacks(nullptr);
    c.calls.clear();
    pressJump();
    EXPECT_TRUE(c.calls.empty());
}

TEST_F(PlayerControlsTest, DisposeLeavesTheInputSystemSafe) {
    // The controls object is still usable after this: its views can be asked for, but they give
    // null actions.
    controls->Dispose();
    EXPECT_EQ(controls->asset(), nullptr);
    EXPECT_EQ(controls->Gameplay().Jump(), nullptr);
    pressJump();  // the system held the asset weakly
}

}  // namespace
}  // namespace unseen
