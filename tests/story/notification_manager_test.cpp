// The notification pops in through its animator and goes again; a second message during a pop
// replaces the text at once and starts the pop over.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/anim/animator.h"
#include "engine/ui/canvas.h"
#include "engine/ui/font_library.h"
#include "engine/ui/graphics.h"
#include "engine/ui/ui_system.h"
#include "game/story/NotificationManager.h"
#include "tests/story/story_scene.h"
#include "tests/story/story_world.h"
#include "tests/ui/language_samples.h"

namespace unseen::test {
namespace {

class NotificationTest : public StoryWorld {
protected:
    // The fields decide which references the manager gets, so a test can leave one out. The two
    // frames let the panel settle in its hidden state before a test pops anything.
    void BuildNotification(const std::string& managerFields) {
        Build(NotificationObjects(managerFields));
        manager = Get<NotificationManager>("Notifications");
        ASSERT_NE(manager, nullptr);
        Frames(2);
    }
    void BuildNotification() { BuildNotification(R"("notifactionText": "HUD/Notification/Text", "notificationAnimator": "HUD/Notification")"); }
    float panelScale() { return Object("HUD/Notification")->transform().localScale().x; }
    const std::string& label() { return Get<TextLabel>("HUD/Notification/Text")->text; }
    // Looks at what was actually drawn instead of the transform: one quad wider than 100, more
    // than 70% opaque and with no red at all counts as the panel. Changing the panel's colour or
    // opacity in the scene means changing this test too.
    bool panelDrawn() const {
        for (const OverlayQuad& q : overlay.quads)
            if (q.w > 100 && q.color.a > 0.7f && q.color.r == 0) return true;
        return false;
    }

    NotificationManager* manager = nullptr;
};

// Half a second is enough for the pop to reach full size, and by 3.5 seconds it is over. The other
// tests here rely on the same timing.
TEST_F(NotificationTest, PopsInShowsTheMessageAndGoesAgain) {
    BuildNotification();
    EXPECT_EQ(panelScale(), 0) << "hidden until the first message";
    EXPECT_FALSE(panelDrawn());

    manager->PopNotification("Find the keys 1/3");
    EXPECT_EQ(label(), "Find the keys 1/3");
    Seconds(0.5f);
    EXPECT_NEAR(panelScale(), 1, 1e-3f);
    EXPECT_TRUE(panelDrawn());
    EXPECT_TRUE(Get<Animator>("HUD/Notification")->IsInState("Pop"));

    Seconds(3);
    EXPECT_EQ(panelScale(), 0);
    EXPECT_FALSE(panelDrawn());
    EXPECT_EQ(label(), "Find the keys 1/3") << "the text stays as last set";
}

TEST_F(NotificationTest, PopDuringAPopReplacesTheTextAtOnceAndStartsOver) {
    BuildNotification();
    manager->PopNotification("First");
    Seconds(1.5f);
    ASSERT_NEAR(panelScale(), 1, 1e-3f);

    manager->PopNotification("Second");
    EXPECT_EQ(label(), "Second") << "before any frame";
    Frames(1);
    // The first pop was holding at full scale, so a small scale one frame later can only come from
    // the animation starting again.
    EXPECT_LT(panelScale(), 0.3f) << "the pop starts over";
    Seconds(0.5f);
    EXPECT_NEAR(panelScale(), 1, 1e-3f);
    Seconds(1.5f);  // past the first message's end: the second keeps its own time on screen
    EXPECT_NEAR(panelScale(), 1, 1e-3f);
    // Brings the second pop to about 3.2 seconds (one frame, then 0.5, 1.5 and 1.2), by which time
    // it must be gone. The check before it came some 3.5 seconds after the first message, when
    // that one would already have vanished.
    Seconds(1.2f);
    EXPECT_EQ(panelScale(), 0);
}

// The manager's two references are independent: without a label the panel still pops, and without
// an animator the text is still set while the panel stays at scale 0.
TEST_F(NotificationTest, AMissingPieceIsSkippedAndTheOtherStillWorks) {
    BuildNotification(R"("notificationAnimator": "HUD/Notification")");
    manager->PopNotification("no label");
    Seconds(0.5f);
    EXPECT_NEAR(panelScale(), 1, 1e-3f) << "the animator still pops";
    EXPECT_EQ(label(), "");

    // Clears the first scene so that lookups by name find the objects of the second build.
    world->DestroyAllObjects();
    BuildNotification(R"("notifactionText": "HUD/Notification/Text")");
    manager->PopNotification("no animator");
    EXPECT_EQ(label(), "no animator");
    Seconds(0.5f);
    EXPECT_EQ(panelScale(), 0);
}

// The story scene's own notification panel, with its manager's references as the scene sets them.
std::string StorySceneNotification() {
    std::ifstream in(std::string(UNSEEN_TEST_CONTENT_DIR) + "/scenes/story_test.json");
    // Exceptions are off, so a missing or malformed file gives a discarded value. It becomes an
    // empty string here, which the test reports as a failure.
    Json scene = Json::parse(in, nullptr, false);
    if (scene.is_discarded()) return "";
    Json hud, manager;
    for (const Json& o : scene["objects"]) {
        if (o["name"] == "HUD") hud = o;
        for (const Json& c : o.value("components", Json::array()))
            if (c["type"] == "NotificationManager") manager = c;
    }
    if (hud.is_null() || manager.is_null()) return "";
    // Only the panel the manager animates (the prompts follow objects of the level).
    const std::string panel = manager.value("notificationAnimator", "");
    // Only direct children of HUD can match: a reference of "HUD/Notification" keeps the child
    // named "Notification" and drops the rest.
    Json kept = Json::array();
    for (const Json& child : hud["children"])
        if ("HUD/" + child.value("name", "") == panel) kept.push_back(child);
    hud["children"] = kept;
    // Two root objects joined by a comma, the form Build takes. The manager is copied whole, so
    // its references and settings are the ones the real scene uses.
    return Json{{"name", "Notifications"}, {"components", Json::array({manager})}}.dump() + ", " + hud.dump();
}

struct WindowSize {
    int width, height;
};

// Checks the shipped panel, not the test one, so a layout or font change in the story scene can
// fail here. Each window size is combined with each sample language.
TEST_F(NotificationTest, StorySceneNotificationIsReadableInEveryLanguageAtEveryWindowSize) {
    const std::string objects = StorySceneNotification();
    ASSERT_FALSE(objects.empty()) << "story_test.json has no HUD or no NotificationManager";
    Build(objects);
    manager = Get<NotificationManager>("Notifications");
    ASSERT_NE(manager, nullptr);
    TextLabel* text = manager->notifactionText.get();
    ASSERT_NE(text, nullptr);
    auto* textRect = text->GetComponent<RectTransform>();
    auto* panel = manager->notificationAnimator->GetComponent<RectTransform>();
    auto* canvas = Get<Canvas>("HUD");
    // Without a font there are no glyph widths to measure, so the test is skipped instead of
    // passing or failing on meaningless sizes.
    if (!world->services().Get<UiSystem>()->fonts().Get(FontFace::Latin, 32)) GTEST_SKIP() << "no system font";

    // The settings' resolutions, a 4:3 screen and phones held sideways.
    const WindowSize sizes[] = {{1024, 576},  {1280, 720},  {1280, 800},  {1366, 768},  {1600, 900},
                                {1920, 1080}, {1920, 1200}, {2560, 1440}, {2560, 1664}, {3840, 2160},
                                {1024, 768},  {1600, 720},  {2400, 1080}, {2960, 1440}};
    for (const WindowSize& size : sizes) {
        Resize(size.width, size.height);
        for (const LanguageSample& sample : LanguageSamples()) {
            SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height) + " " + sample.code);
            // The count is added to the sample because real progress messages carry one, and it
            // can be what pushes a line over the edge.
            manager->PopNotification(sample.line + " 3/3");
            Seconds(0.5f);
            const UiRect& p = panel->rect();
            EXPECT_GE(p.x, 0);
            EXPECT_GE(p.y, 0);
            EXPECT_LE(p.x + p.w, size.width);
            EXPECT_LE(p.y + p.h, size.height);
            // Font size is in canvas units, so it is multiplied by the canvas scale to get screen
            // pixels. For example, size 40 at scale 0.5 gives 20, which just passes.
            EXPECT_GE(text->fontSize * canvas->scale(), 20) << "pixels per line";
            const TextBlock& block = text->block();
            const UiRect& r = textRect->rect();
            // An empty block would satisfy all the upper limits below and skip the loop over its
            // lines, so at least one line is required first.
            ASSERT_GE(block.lineCount(), 1);
            EXPECT_LE(block.lineCount(), 2);
            EXPECT_LE(block.height(), r.h + 1) << "the lines fit the panel";
            for (int i = 0; i < block.lineCount(); ++i) EXPECT_LE(block.line(i).width, r.w + 1) << "line " << i;
        }
    }
}

}  // namespace
}  // namespace unseen::test
