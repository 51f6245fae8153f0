// Runs the story test scene under a private Xvfb and reads its screenshot back: the prompt's label is
// drawn over the fuse box where the camera sees it, and the first notification's text is on screen
// in its panel at the top, both real glyphs.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include "engine/render/camera_view.h"
#include "tests/render/xvfb_display.h"
#include "tests/support/run_game.h"
#include "tests/support/temp_dir.h"
#include "tests/ui_screen/ink_shapes.h"

namespace unseen::test {
namespace {

constexpr int kWidth = 1280, kHeight = 720;
constexpr int kInkLevel = 150;  // the room is dark and the panels darker; the labels are near white

const nlohmann::json& Find(const nlohmann::json& dump, const std::string& path) {
    static const nlohmann::json none;
    for (const auto& o : dump["objects"])
        if (o["path"] == path) return o;
    ADD_FAILURE() << "the dump has no " << path;
    return none;
}

Vec3 ToVec3(const nlohmann::json& v) { return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()}; }
Vec2 ToVec2(const nlohmann::json& v) { return {v[0].get<float>(), v[1].get<float>()}; }

PixelRect Inset(const PixelRect& r, int left, int top, int right, int bottom) {
    return {r.x + left, r.y + top, r.w - left - right, r.h - top - bottom};
}

void ExpectLabelInk(const InkImage& image, const PixelRect& area, float centreX, int minShapes) {
    InkSummary ink = SummarizeInk(image, area);
    EXPECT_GE(ink.shapes, minShapes) << "letters drawn";
    EXPECT_LT(ink.boxLikeFraction(), 0.25f) << "glyphs, not boxes";
    EXPECT_GE(ink.bounds.x, area.x);
    EXPECT_LE(ink.bounds.x + ink.bounds.w, area.x + area.w);
    EXPECT_GE(ink.bounds.y, area.y);
    EXPECT_LE(ink.bounds.y + ink.bounds.h, area.y + area.h);
    EXPECT_NEAR(ink.bounds.x + ink.bounds.w * 0.5f, centreX, 6) << "centred in its panel";
}

TEST(StoryScreenshot, PromptOverItsTargetAndNotificationOnScreen) {
    XvfbDisplay display;
    std::string whyNot;
    if (!display.Start(whyNot)) GTEST_SKIP() << whyNot;
    TempDir dir;
    // Frame 70 is 1.2 seconds in: the first notification (popped at 0.5 s) is fully in.
    RunResult run = RunGame("--scene story_test --frames 70 --fixed-dt 0.0167 --windowed --resolution 1280x720 --screenshot " +
                            dir.file("story.png") + " --dump " + dir.file("dump.json") + " --data-dir " + dir.path());
    ASSERT_EQ(run.status, 0) << run.output;
    nlohmann::json dump = nlohmann::json::parse(dir.read("dump.json"), nullptr, false);
    ASSERT_FALSE(dump.is_discarded()) << run.output;
    int w = 0, h = 0, channels = 0;
    uint8_t* pixels = stbi_load(dir.file("story.png").c_str(), &w, &h, &channels, 4);
    ASSERT_NE(pixels, nullptr) << run.output;
    ASSERT_EQ(w, kWidth);
    ASSERT_EQ(h, kHeight);
    InkImage image(pixels, w, h, kInkLevel);
    stbi_image_free(pixels);

    const float scale = Find(dump, "HUD")["components"]["Canvas"]["_scale"].get<float>();
    ASSERT_NEAR(scale, 720.0f / 1080.0f, 1e-3f);

    {
        SCOPED_TRACE("prompt");
        const auto& camera = Find(dump, "Main Camera");
        CameraView view;
        view.position = ToVec3(camera["position"]);
        const auto& q = camera["rotation"];
        view.rotation = Quat{q[0].get<float>(), q[1].get<float>(), q[2].get<float>(), q[3].get<float>()};
        view.fieldOfView = camera["components"]["Camera"]["fieldOfView"].get<float>();
        view.pixelWidth = kWidth;
        view.pixelHeight = kHeight;
        const Vec3 target = view.WorldToScreenPoint(ToVec3(Find(dump, "Fuse Box")["position"]));
        ASSERT_GT(target.z, 0) << "the fuse box is in front of the camera";
        const auto& prompt = Find(dump, "HUD/Fuse Box Prompt")["components"];
        const Vec3 offset = ToVec3(prompt["UIFollowTarget"]["screenOffset"]);
        const Vec2 size = ToVec2(prompt["RectTransform"]["sizeDelta"]) * scale;
        // The prompt's pivot is its bottom centre; the accent line runs along the bottom edge.
        const Vec2 pivot{target.x + offset.x, target.y + offset.y};
        const PixelRect panel{static_cast<int>(std::lround(pivot.x - size.x * 0.5f)),
                              static_cast<int>(std::lround(pivot.y - size.y)), static_cast<int>(size.x),
                              static_cast<int>(size.y)};
        EXPECT_LT(pivot.y, target.y) << "above the target";
        ExpectLabelInk(image, Inset(panel, 0, 0, 0, 6), pivot.x, 6);  // "Fuse box"
    }
    {
        SCOPED_TRACE("notification");
        const auto& rect = Find(dump, "HUD/Notification")["components"]["RectTransform"];
        const Vec2 at = ToVec2(rect["anchoredPosition"]) * scale;
        const Vec2 size = ToVec2(rect["sizeDelta"]) * scale;
        // Anchored at the top centre, pivot in its middle; the accent runs along the top edge.
        const PixelRect panel{static_cast<int>(std::lround(kWidth * 0.5f + at.x - size.x * 0.5f)),
                              static_cast<int>(std::lround(at.y - size.y * 0.5f)), static_cast<int>(size.x),
                              static_cast<int>(size.y)};
        EXPECT_GE(panel.x, 0);
        EXPECT_LE(panel.x + panel.w, kWidth);
        EXPECT_GE(panel.y, 0);
        EXPECT_EQ(Find(dump, "HUD/Notification/Text")["components"]["Text"]["text"], "The power is out. Find the three fuses.");
        ExpectLabelInk(image, Inset(panel, 0, 6, 0, 0), kWidth * 0.5f, 25);  // "The power is out. Find the three fuses."
    }
}

}  // namespace
}  // namespace unseen::test
