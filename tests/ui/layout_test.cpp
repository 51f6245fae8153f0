// Anchors, pivots, sizes and the canvas scaler, at the reference size, a smaller window and a phone.
#include <cmath>

#include "ui_fixture.h"

namespace unseen::test {
namespace {

class LayoutTest : public UiFixture {
protected:
    void SetUp() override {
        // Corner hangs off the far corner of the canvas, while Panel stretches over it and holds
        // Centre and TopBar. Y grows downwards here: anchor and pivot [1, 1] mean bottom right,
        // which is why Corner's offset of -20, -20 is a margin from those two edges.
        build(CanvasScene(
            Element("Corner", R"("anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1], "anchoredPosition": [-20, -20], "sizeDelta": [200, 100])") +
            "," + Element("Panel", R"("anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-40, -40])", "",
                          Element("Centre", R"("sizeDelta": [100, 50])") + "," +
                          Element("TopBar", R"("anchorMin": [0, 0], "anchorMax": [1, 0], "pivot": [0.5, 0], "sizeDelta": [0, 60])")),
            R"("referenceResolution": [1920, 1080], "matchWidthOrHeight": 0.5)"));
    }
};

// A window size with the canvas scale expected for it; the expected rectangles below are the
// reference sizes multiplied by that scale.
struct ScreenCase {
    int w, h;
    float scale;
};

TEST_F(LayoutTest, AnchorsHoldAcrossWindowSizes) {
    // With matchWidthOrHeight at 0.5 the scale is the geometric mean of both ratios to 1920x1080.
    // At 1280x720 both ratios are 2/3, and so is the mean; at 2400x1080 they are 1.25 and 1, which
    // gives sqrt(1.25), about 1.118.
    for (ScreenCase c : {ScreenCase{1920, 1080, 1.0f}, ScreenCase{1280, 720, 2.0f / 3.0f},
                         ScreenCase{2400, 1080, std::sqrt(1.25f)}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        resize(c.w, c.h);
        frame();
        EXPECT_NEAR(get<Canvas>("Canvas")->scale(), c.scale, 1e-4f);
        const float s = c.scale;
        // At scale 2/3 the 20 unit margin becomes 13.33 pixels, so in a 1280 wide window the right
        // edge lands at 1266.67 and the width is 133.33.
        UiRect corner = rectOf("Canvas/Corner");
        EXPECT_NEAR(corner.x + corner.w, c.w - 20 * s, 0.01f) << "keeps its margin from the right edge";
        EXPECT_NEAR(corner.y + corner.h, c.h - 20 * s, 0.01f) << "and from the bottom edge";
        EXPECT_NEAR(corner.w, 200 * s, 0.01f);
        EXPECT_NEAR(corner.h, 100 * s, 0.01f);

        // On stretched anchors sizeDelta is added to the parent's size, so -40 makes the panel 40
        // units smaller than the window, 20 on either side. At 1280 pixels and scale 2/3 that is x
        // = 13.33 and a width of 1253.33.
        UiRect panel = rectOf("Canvas/Panel");
        EXPECT_NEAR(panel.x, 20 * s, 0.01f);
        EXPECT_NEAR(panel.w, c.w - 40 * s, 0.01f) << "stretches with the window";
        EXPECT_NEAR(panel.h, c.h - 40 * s, 0.01f);

        UiRect centre = rectOf("Canvas/Panel/Centre");
        EXPECT_NEAR(centre.center().x, panel.center().x, 0.01f);
        EXPECT_NEAR(centre.center().y, panel.center().y, 0.01f);
        EXPECT_NEAR(centre.w, 100 * s, 0.01f);

        // The bar's anchors span the parent's width at its top edge, so a sizeDelta of 0 across
        // means the full panel width, while its height of 60 is a plain size.
        UiRect bar = rectOf("Canvas/Panel/TopBar");
        EXPECT_NEAR(bar.y, panel.y, 0.01f) << "pivot at its top edge, anchored to the parent's top";
        EXPECT_NEAR(bar.w, panel.w, 0.01f);
        EXPECT_NEAR(bar.h, 60 * s, 0.01f);
    }
}

TEST_F(LayoutTest, ScaleOfAnElementGrowsItAndItsChildrenAboutThePivot) {
    frame();
    UiRect before = rectOf("Canvas/Panel/Centre");
    // Scaling the panel by half takes its width from 1880 to 940 around x = 960, and Centre
    // shrinks with it from 100 to 50 though its own transform is untouched. The rectangles are
    // read again after another frame.
    world.FindByPath("Canvas/Panel")->transform().setLocalScale({0.5f, 0.5f, 1});
    frame();
    UiRect panel = rectOf("Canvas/Panel");
    EXPECT_NEAR(panel.w, (1920 - 40) * 0.5f, 0.01f);
    EXPECT_NEAR(panel.center().x, 960, 0.01f) << "the pivot stays put";
    UiRect after = rectOf("Canvas/Panel/Centre");
    EXPECT_NEAR(after.w, before.w * 0.5f, 0.01f);
    EXPECT_NEAR(after.center().y, before.center().y, 0.01f);
}

TEST_F(LayoutTest, ConstantPixelSizeIgnoresTheWindow) {
    // The 2/3 scale that this window would otherwise get must not apply: Corner keeps 200 pixels
    // instead of 133.33, so its left edge is 1280 - 20 - 200 = 1060.
    get<Canvas>("Canvas")->uiScaleMode = ScaleMode::ConstantPixelSize;
    resize(1280, 720);
    frame();
    EXPECT_NEAR(rectOf("Canvas/Corner").w, 200, 0.01f);
    EXPECT_NEAR(rectOf("Canvas/Corner").x, 1280 - 220, 0.01f);
}

TEST_F(LayoutTest, SetScreenPositionPutsThePivotOnThePoint) {
    resize(1280, 720);
    frame();
    RectTransform* rt = get<RectTransform>("Canvas/Corner");
    // The point is in window pixels, not canvas units, although the canvas is scaled by 2/3 here.
    // Corner's pivot is its bottom right, so the checks add width and height to reach the point;
    // the top left ends near (266.67, 233.33).
    rt->SetScreenPosition({400, 300});
    frame();
    EXPECT_NEAR(rt->rect().x + rt->rect().w, 400, 0.01f);
    EXPECT_NEAR(rt->rect().y + rt->rect().h, 300, 0.01f);
}

TEST_F(LayoutTest, InactiveBranchesAreNotDrawnAndHigherSortingOrderDrawsOnTop) {
    // These canvases join the one from SetUp, whose elements carry no graphics and so add no
    // quads. Front comes first in the JSON but has the higher order, so a draw in document order
    // would fail the colour checks.
    build(R"({"objects": [
      {"name": "Front", "components": [{"type": "Canvas", "sortingOrder": 5}, {"type": "RectTransform"}],
       "children": [{"name": "F", "components": [{"type": "RectTransform"}, {"type": "Image", "color": [1, 0, 0, 1]}]}]},
      {"name": "Back", "components": [{"type": "Canvas", "sortingOrder": -1}, {"type": "RectTransform"}],
       "children": [{"name": "B", "components": [{"type": "RectTransform"}, {"type": "Image", "color": [0, 0, 1, 1]}]},
                    {"name": "Hidden", "active": false, "components": [{"type": "RectTransform"}, {"type": "Image"}]}]}]})");
    frame();
    // Exactly two quads also proves that Hidden was left out. The assertion is fatal because the
    // next lines index into the list.
    ASSERT_EQ(overlay.quads.size(), 2u);
    EXPECT_EQ(overlay.quads[0].color, Color(0, 0, 1, 1)) << "the lower order first";
    EXPECT_EQ(overlay.quads[1].color, Color(1, 0, 0, 1));
}

TEST_F(LayoutTest, CanvasGroupAlphaFadesEverythingBelow) {
    // The group's alpha multiplies the picture's own: 0.5 * 0.8 = 0.4.
    build(CanvasScene(Element("Group", "", R"({"type": "CanvasGroup", "alpha": 0.5})",
                              Element("Pic", "", R"({"type": "Image", "color": [1, 1, 1, 0.8]})"))));
    frame();
    ASSERT_FALSE(overlay.quads.empty());
    EXPECT_NEAR(overlay.quads.back().color.a, 0.4f, 1e-5f);
}

TEST_F(LayoutTest, AVerticalLayoutGroupStacksItsActiveChildrenWithoutGaps) {
    // Builds the JSON of one row. The y of 999 is a planted value that the group has to overwrite,
    // while the x of 5 has to survive; a group that left positions alone would fail on y.
    auto row = [](const char* name, int height, bool active = true) {
        return std::string(R"({"name": ")") + name + R"(")" + (active ? "" : R"(, "active": false)") +
               R"(, "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
               "anchoredPosition": [5, 999], "sizeDelta": [100, )" + std::to_string(height) + "]}]}";
    };
    // Scale mode 0 lets the sums below use plain units. A starts at 50 + 10 padding = 60, C
    // follows at 60 + 40 + 4 = 104, and x is 100 + 5 = 105.
    build(CanvasScene(R"({"name": "Stack", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0],
        "pivot": [0, 0], "anchoredPosition": [100, 50], "sizeDelta": [300, 600]},
        {"type": "VerticalLayoutGroup", "paddingTop": 10, "spacing": 4}], "children": [)" +
                          row("A", 40) + "," + row("B", 60, false) + "," + row("C", 20) + "]}",
                      R"("uiScaleMode": 0)"));
    frame();
    EXPECT_FLOAT_EQ(rectOf("Canvas/Stack/A").y, 60);
    EXPECT_FLOAT_EQ(rectOf("Canvas/Stack/C").y, 60 + 40 + 4) << "the switched-off row leaves no gap";
    EXPECT_FLOAT_EQ(rectOf("Canvas/Stack/C").x, 105) << "x stays the child's own";
    // Switching B on has to reflow the stack: B takes y = 104, where C was, and C moves to 104 +
    // 60 + 4 = 168.
    world.FindByPath("Canvas/Stack/B")->SetActive(true);
    frame();
    EXPECT_FLOAT_EQ(rectOf("Canvas/Stack/B").y, 104);
    EXPECT_FLOAT_EQ(rectOf("Canvas/Stack/C").y, 104 + 60 + 4);
}

}  // namespace
}  // namespace unseen::test
