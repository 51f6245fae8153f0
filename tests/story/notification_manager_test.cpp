// The notification pops in through its animator and goes again; a second message during a pop
// replaces the text at once and starts the pop over.
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphics.h"
#include "game/story/NotificationManager.h"
#include "tests/story/story_scene.h"
#include "tests/story/story_world.h"

namespace unseen::test {
namespace {

class NotificationTest : public StoryWorld {
protected:
    void BuildNotification(const std::string& managerFields) {
        Build(NotificationObjects(managerFields));
        manager = Get<NotificationManager>("Notifications");
        ASSERT_NE(manager, nullptr);
        Frames(2);
    }
    void BuildNotification() { BuildNotification(R"("notifactionText": "HUD/Notification/Text", "notificationAnimator": "HUD/Notification")"); }
    float panelScale() { return Object("HUD/Notification")->transform().localScale().x; }
    const std::string& label() { return Get<TextLabel>("HUD/Notification/Text")->text; }
    bool panelDrawn() const {
        for (const OverlayQuad& q : overlay.quads)
            if (q.w > 100 && q.color.a > 0.7f && q.color.r == 0) return true;
        return false;
    }

    NotificationManager* manager = nullptr;
};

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
    EXPECT_LT(panelScale(), 0.3f) << "the pop starts over";
    Seconds(0.5f);
    EXPECT_NEAR(panelScale(), 1, 1e-3f);
    Seconds(1.5f);  // past the first message's end: the second keeps its own time on screen
    EXPECT_NEAR(panelScale(), 1, 1e-3f);
    Seconds(1.2f);
    EXPECT_EQ(panelScale(), 0);
}

TEST_F(NotificationTest, AMissingPieceIsSkippedAndTheOtherStillWorks) {
    BuildNotification(R"("notificationAnimator": "HUD/Notification")");
    manager->PopNotification("no label");
    Seconds(0.5f);
    EXPECT_NEAR(panelScale(), 1, 1e-3f) << "the animator still pops";
    EXPECT_EQ(label(), "");

    world->DestroyAllObjects();
    BuildNotification(R"("notifactionText": "HUD/Notification/Text")");
    manager->PopNotification("no animator");
    EXPECT_EQ(label(), "no animator");
    Seconds(0.5f);
    EXPECT_EQ(panelScale(), 0);
}

}  // namespace
}  // namespace unseen::test
