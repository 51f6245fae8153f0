// Screen prompts over 3D targets: placed with this frame's camera, at every aspect ratio, hidden
// behind the camera and back again, unclamped at the screen's edge.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/canvas.h"
#include "game/story/UIFollowTarget.h"
#include "tests/story/story_world.h"

namespace unseen::test {
namespace {

constexpr float kFov = 60;

class FollowTargetTest : public StoryWorld {
protected:
    // A camera on "Pivot" (at the origin, looking down +z), a target, and a prompt in a canvas that
    // scales from 1920x1080 (so canvas units are not pixels). `groupAlpha` < 0: no canvas group.
    void BuildPrompt(const std::string& promptFields = "", float groupAlpha = -1) {
        const std::string group =
            groupAlpha < 0 ? "" : R"(, {"type": "CanvasGroup", "alpha": )" + std::to_string(groupAlpha) + "}";
        Build(R"({"name": "Pivot"},
          {"name": "Main Camera", "tag": "MainCamera", "components": [
            {"type": "Camera", "fieldOfView": 60, "follow": "Pivot"}]},
          {"name": "Lantern", "position": [0, 0, 5]},
          {"name": "HUD", "components": [{"type": "Canvas", "referenceResolution": [1920, 1080]}, {"type": "RectTransform"}],
           "children": [{"name": "Prompt", "components": [
             {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0.5, 1], "sizeDelta": [200, 50]},
             {"type": "Image", "color": [0.2, 0.9, 0.3, 1]},
             {"type": "UIFollowTarget", "target": "Lantern")" +
              promptFields + "}" + group + "]}]}");
        follow = Get<UIFollowTarget>("HUD/Prompt");
        ASSERT_NE(follow, nullptr);
    }
    RectTransform& prompt() { return *Get<RectTransform>("HUD/Prompt"); }
    // Where the prompt's pivot sits after the last layout, in pixels.
    Vec2 pivotOnScreen() {
        const UiRect& r = prompt().rect();
        return {r.x + r.w * 0.5f, r.y + r.h};
    }
    // The prompt's quad in the last frame's overlay, if drawn visibly.
    const OverlayQuad* drawnPrompt() const {
        for (const OverlayQuad& q : overlay.quads)
            if (std::fabs(q.color.g - 0.9f) < 1e-3f && q.color.a > 0) return &q;
        return nullptr;
    }
    // A pinhole camera written out here rather than taken from the renderer: the vertical field of
    // view fixes the scale, the aspect ratio only widens what is seen.
    Vec2 expectedPixel(Vec3 world, Quat cameraRotation = Quat::identity()) const {
        Vec3 local = cameraRotation.inverse() * world;
        float focal = 0.5f * static_cast<float>(screen.height()) / std::tan(kFov * 0.5f * kDegToRad);
        return {0.5f * screen.width() + focal * local.x / local.z, 0.5f * screen.height() - focal * local.y / local.z};
    }
    void Place(const char* path, Vec3 p) { Object(path)->transform().setPosition(p); }
    void Turn(Quat q) { Object("Pivot")->transform().setRotation(q); }

    UIFollowTarget* follow = nullptr;
};

struct Aspect {
    int width, height;
    const char* name;
};

TEST_F(FollowTargetTest, PromptSitsThirtyPixelsAboveItsTargetAtEveryAspectRatio) {
    BuildPrompt();
    const Aspect aspects[] = {{1920, 1080, "16:9"},  {1280, 800, "16:10"}, {1024, 768, "4:3"},
                              {2560, 1664, "wide"}, {2400, 1080, "phone landscape"}, {1080, 2400, "phone portrait"}};
    const Vec3 targets[] = {{0, 0, 5}, {1.5f, 0.8f, 6}, {-2, -1, 4}};
    for (const Aspect& a : aspects) {
        Resize(a.width, a.height);
        for (Vec3 t : targets) {
            SCOPED_TRACE(std::string(a.name) + " target " + std::to_string(t.x) + "," + std::to_string(t.y));
            Place("Lantern", t);
            Frames(2);  // the first frame after a resize measures from the old layout
            Vec2 want = expectedPixel(t);
            want.y -= 30;
            EXPECT_NEAR(pivotOnScreen().x, want.x, 0.5f);
            EXPECT_NEAR(pivotOnScreen().y, want.y, 0.5f);
            ASSERT_NE(drawnPrompt(), nullptr);
            EXPECT_TRUE(follow->shown());
        }
    }
}

TEST_F(FollowTargetTest, FollowsTheCameraOfTheSameFrameWhileTurning) {
    BuildPrompt();
    Place("Lantern", {0, 0.5f, 8});
    Frames(3);
    for (int i = 1; i <= 20; ++i) {
        // The camera takes the pivot's turn after the frame's updates; the prompt must use that place.
        const Quat turn = Quat::Euler({0, 1.5f * i, 0});
        Turn(turn);
        Frames(1);
        Vec2 want = expectedPixel({0, 0.5f, 8}, turn);
        want.y -= 30;
        ASSERT_NEAR(pivotOnScreen().x, want.x, 0.5f) << "frame " << i;
        ASSERT_NEAR(pivotOnScreen().y, want.y, 0.5f) << "frame " << i;
    }
}

TEST_F(FollowTargetTest, HiddenBehindTheCameraAndBackWhenTurnedToward) {
    BuildPrompt();
    Frames(3);
    ASSERT_NE(drawnPrompt(), nullptr);

    Turn(Quat::Euler({0, 180, 0}));
    Frames(1);
    EXPECT_FALSE(follow->shown());
    EXPECT_EQ(drawnPrompt(), nullptr);
    EXPECT_TRUE(Object("HUD/Prompt")->activeSelf()) << "hidden, not switched off: tracking goes on";
    Place("Lantern", {1, 0, 5});  // moves while out of view
    Frames(5);
    EXPECT_EQ(drawnPrompt(), nullptr);

    Turn(Quat::identity());
    Frames(1);
    EXPECT_TRUE(follow->shown());
    ASSERT_NE(drawnPrompt(), nullptr);
    Vec2 want = expectedPixel({1, 0, 5});
    EXPECT_NEAR(pivotOnScreen().x, want.x, 0.5f) << "back at once, at the target's new place";
}

TEST_F(FollowTargetTest, TargetOnTheCameraPlaneCountsAsBehind) {
    BuildPrompt();
    Frames(2);
    Place("Lantern", {3, 0, 0});
    Frames(1);
    EXPECT_FALSE(follow->shown());
}

TEST_F(FollowTargetTest, AtTheScreenEdgeThePromptIsPlacedUnclamped) {
    BuildPrompt(R"(, "screenOffset": [0, 0, 0])");
    Resize(1280, 720);
    // Exactly at the left edge, and past the right one (still in front of the camera).
    const float halfWidthAt5 = 5 * std::tan(kFov * 0.5f * kDegToRad) * 1280.0f / 720.0f;
    for (Vec3 t : {Vec3{-halfWidthAt5, 0, 5}, Vec3{halfWidthAt5 * 1.2f, 0, 5}}) {
        Place("Lantern", t);
        Frames(2);
        EXPECT_TRUE(follow->shown());
        EXPECT_NEAR(pivotOnScreen().x, expectedPixel(t).x, 0.5f);
        EXPECT_NEAR(pivotOnScreen().y, 360, 0.5f);
    }
    EXPECT_NEAR(expectedPixel({-halfWidthAt5, 0, 5}).x, 0, 0.01f) << "the case really is at the edge";
}

TEST_F(FollowTargetTest, ADesignerOffsetAddsItsPixelsAndItsDepth) {
    BuildPrompt(R"(, "screenOffset": [40, -80, 2])");
    Frames(2);
    Vec2 want = expectedPixel({0, 0, 5});
    EXPECT_NEAR(pivotOnScreen().x, want.x + 40, 0.5f);
    EXPECT_NEAR(pivotOnScreen().y, want.y - 80, 0.5f);
    EXPECT_NEAR(Object("HUD/Prompt")->transform().localPosition().z, 5 + 2, 1e-3f);
}

TEST_F(FollowTargetTest, FirstFrameDrawsNothingAtAGuessedPlace) {
    BuildPrompt();  // at 1280x720 a canvas unit is two thirds of a pixel: a guess would be off
    Frames(1);
    const OverlayQuad* q = drawnPrompt();
    if (q) {
        const Vec2 want = expectedPixel({0, 0, 5});
        EXPECT_NEAR(q->x + q->w * 0.5f, want.x, 0.5f);
    }
    Frames(1);
    ASSERT_NE(drawnPrompt(), nullptr);
}

TEST_F(FollowTargetTest, MissingOrDestroyedTargetLeavesThePromptWhereItIs) {
    BuildPrompt();
    Frames(2);
    const Vec2 before = pivotOnScreen();
    world->Destroy(Object("Lantern"));
    Frames(3);
    EXPECT_NEAR(pivotOnScreen().x, before.x, 1e-3f);
    EXPECT_NEAR(pivotOnScreen().y, before.y, 1e-3f);
    EXPECT_TRUE(follow->shown());
}

TEST_F(FollowTargetTest, HidingKeepsTheAuthoredFadeOfTheElement) {
    BuildPrompt("", 0.6f);
    Frames(2);
    auto* group = Get<CanvasGroup>("HUD/Prompt");
    EXPECT_FLOAT_EQ(group->alpha, 0.6f);
    Turn(Quat::Euler({0, 180, 0}));
    Frames(1);
    EXPECT_FLOAT_EQ(group->alpha, 0);
    EXPECT_FALSE(group->blocksRaycasts);
    Turn(Quat::identity());
    Frames(1);
    EXPECT_FLOAT_EQ(group->alpha, 0.6f);
    EXPECT_TRUE(group->blocksRaycasts);
}

}  // namespace
}  // namespace unseen::test
