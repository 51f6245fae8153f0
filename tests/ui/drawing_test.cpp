// What reaches the overlay: text lines as textures placed by alignment, uploads only for changed
// lines, pictures swapped from code, world-space text, and the projection used by screen prompts.
#include <fstream>
#include <iterator>

#include "engine/core/log.h"
#include "engine/ui/projection.h"
#include "tests/support/temp_dir.h"
#include "ui_fixture.h"

namespace unseen::test {
namespace {

class DrawingTest : public UiFixture {
protected:
    // The given fields are pasted straight after fontSize inside the Text object, so a non-empty
    // argument must begin with a comma.
    void label(const std::string& fields) {
        build(CanvasScene(Element("Label", R"("sizeDelta": [800, 300])", R"({"type": "Text", "fontSize": 40)" + fields + "}")));
    }
};

TEST_F(DrawingTest, TextLinesArePlacedByAlignmentAndColoured) {
    label(R"(, "text": "Right aligned", "alignment": 8, "color": [1, 0, 0, 1])");  // bottom right
    frame();
    ASSERT_EQ(overlay.quads.size(), 1u);
    const OverlayQuad& q = overlay.quads[0];
    UiRect r = rectOf("Canvas/Label");
    const TextLine& line = get<Text>("Canvas/Label")->block().line(0);
    // The right edge is checked with the line's measured width rather than the quad's own width,
    // because the bitmap has a width of its own.
    EXPECT_NEAR(q.x + line.width, r.x + r.w, 1.0f) << "ends at the right edge";
    EXPECT_NEAR(q.y + q.h, r.y + r.h, 1.0f) << "sits on the bottom edge";
    EXPECT_EQ(q.color, Color(1, 0, 0, 1));
    EXPECT_NE(q.texture, 0u);
    // Texture ids in the recording overlay start at 1, as 0 means no texture, so id 1 is described
    // by sizes[0].
    EXPECT_EQ(overlay.sizes[q.texture - 1].w, line.bitmapWidth);
}

TEST_F(DrawingTest, FontSizeFollowsTheCanvasScale) {
    label(R"(, "text": "Scaled")");
    frame();
    int big = get<Text>("Canvas/Label")->block().lineHeight();
    // Half the size in both directions halves the canvas scale. The two-pixel tolerance leaves
    // room for line heights being whole pixels.
    resize(960, 540);
    frame();
    int small = get<Text>("Canvas/Label")->block().lineHeight();
    EXPECT_NEAR(small, big / 2.0, 2.0);
}

// Types a sentence out one character per frame and counts texture work. An upload is either an
// update of an existing texture or the creation of a new one, so both counters are added together.
// The starting figures are taken after the first 40 characters are drawn, which leaves the cost of
// the first line out of the count.
TEST_F(DrawingTest, RevealUploadsOnlyTheChangedLineAndNothingWhenStill) {
    label(R"(, "text": "")");
    frame();
    Text* t = get<Text>("Canvas/Label");
    const std::string line = "Somebody locked the door behind us and the lights went out one by one";
    t->text = line.substr(0, 40);
    frame();
    ASSERT_GE(t->block().lineCount(), 1);
    int created = static_cast<int>(overlay.sizes.size());
    int updates = overlay.updates;
    for (size_t n = 41; n <= line.size(); ++n) {
        t->text = line.substr(0, n);
        frame();
    }
    ASSERT_EQ(t->block().lineCount(), 2) << "the test line must wrap once";
    const int steps = static_cast<int>(line.size()) - 40;
    // The sentence has 69 characters, so there are 29 steps and at most 30 uploads. The spare one
    // is for the step where the text wraps: a word leaves the first line and starts the second, so
    // both lines change in one frame.
    EXPECT_LE(overlay.updates - updates + static_cast<int>(overlay.sizes.size()) - created, steps + 1)
        << "one upload per step";
    updates = overlay.updates;
    created = static_cast<int>(overlay.sizes.size());
    for (int i = 0; i < 5; ++i) frame();
    EXPECT_EQ(overlay.updates, updates) << "an unchanged label uploads nothing";
    EXPECT_EQ(static_cast<int>(overlay.sizes.size()), created);
    EXPECT_EQ(overlay.quads.size(), 2u) << "but is still drawn every frame";
}

TEST_F(DrawingTest, ImageSpriteCanBeSwappedFromCode) {
    build(CanvasScene(Element("Pic", R"("sizeDelta": [64, 64])", R"({"type": "Image"})")));
    frame();
    ASSERT_EQ(overlay.quads.size(), 1u);
    EXPECT_EQ(overlay.quads[0].texture, 0u) << "no sprite: a plain colour";
    auto sprite = std::make_shared<Sprite>();
    sprite->width = sprite->height = 2;
    // Two by two pixels with four bytes each make 16 bytes, all 255: opaque white.
    sprite->rgba.assign(16, 255);
    get<Image>("Canvas/Pic")->SetSprite(sprite);
    frame();
    ASSERT_EQ(overlay.quads.size(), 1u);
    EXPECT_NE(overlay.quads[0].texture, 0u);
    EXPECT_EQ(overlay.quads[0].texture, sprite->texture);
}

// Stands for the GPU's overlay: its textures hold their own copy of the pixels.
class KeepingOverlay : public CountingOverlay {
public:
    // Answering true is what lets a sprite drop its own pixels after the upload; the plain
    // recording overlay makes it keep them.
    bool KeepsTexturePixels() const override { return true; }
};

// Follows one picture through three overlays in turn. Loading fills in the size alone, and the
// first draw decodes the file. The recording overlay leaves the pixels in the sprite, the keeping
// overlay takes them over, and going back to the recording overlay forces a second read from the
// file because the sprite has none left.
TEST_F(DrawingTest, APictureIsReadWhenFirstDrawnAndLetGoOnceAGpuHoldsIt) {
    std::string error;
    auto sprite = Sprite::Load(std::string(UNSEEN_TEST_CONTENT_DIR) + "/textures/achievement_locked.png", error);
    ASSERT_TRUE(sprite) << error;
    EXPECT_EQ(sprite->width, 256);
    EXPECT_TRUE(sprite->rgba.empty()) << "loading reads the size alone";
    build(CanvasScene(Element("Pic", R"("sizeDelta": [64, 64])", R"({"type": "Image"})")));
    get<Image>("Canvas/Pic")->SetSprite(sprite);
    frame();
    ASSERT_EQ(overlay.quads.size(), 1u);
    EXPECT_NE(overlay.quads[0].texture, 0u);
    EXPECT_EQ(sprite->rgba.size(), 256u * 256u * 4u) << "a recording overlay keeps no copy: the sprite keeps its";

    KeepingOverlay gpu;
    // A texture id belongs to the overlay that made it, so a change of overlay has to make the
    // picture's texture anew.
    ui->SetOverlay(&gpu);
    frame();
    ASSERT_EQ(gpu.quads.size(), 1u);
    EXPECT_NE(gpu.quads[0].texture, 0u) << "made again for the new overlay";
    EXPECT_EQ(gpu.sizes.size(), 1u);
    EXPECT_TRUE(sprite->rgba.empty()) << "the GPU holds the pixels now";
    gpu.Clear();
    frame();
    EXPECT_EQ(gpu.sizes.size(), 1u) << "not uploaded twice";
    EXPECT_EQ(gpu.quads[0].texture, sprite->texture);
    // This also points the UI away from the local overlay before that goes out of scope.
    ui->SetOverlay(&overlay);
    frame();
    ASSERT_EQ(overlay.quads.size(), 1u);
    EXPECT_NE(overlay.quads[0].texture, 0u) << "the pixels are read from the file again";
    EXPECT_EQ(sprite->rgba.size(), 256u * 256u * 4u);
}

// The title's pictures must not stay in the driver through the level: the last Image showing a
// picture gives its texture back when it goes, and the picture comes back from its file when the
// title does. A picture made in code has nothing to come back from once the GPU took its pixels.
class ReleasingOverlay : public KeepingOverlay {
public:
    // Only notes the id. The sizes list is left alone, so it goes on growing with each texture
    // created and its last entry is the newest one.
    void DestroyTexture(TextureId id) override { destroyed.push_back(id); }
    std::vector<TextureId> destroyed;
};

// The parameter says where the picture comes from: true for a file that can be read again, false
// for pixels filled in by code.
class PictureRelease : public DrawingTest, public ::testing::WithParamInterface<bool> {
protected:
    void unloadScene() {
        // All three roots go, not just the canvas, so that a later build does not add a second set
        // under the same names. The frame afterwards gives the UI its chance to release textures
        // before a test looks at them.
        for (const char* root : {"Canvas", "Probe", "EventSystem"}) world.Destroy(world.FindByPath(root));
        frame();
    }
};

// Two images share one sprite. Removing the first must release nothing; removing the second
// releases the texture if the picture came from a file and keeps it if it was made in code. The
// file case then shows the same sprite in a fresh scene and expects a new texture for it.
TEST_P(PictureRelease, TheLastImageShowingAPictureGivesItsTextureBackAndItIsReadAgainWhenShown) {
    {
        const bool fromFile = GetParam();
        ReleasingOverlay gpu;
        ui->SetOverlay(&gpu);
        std::string error;
        std::shared_ptr<Sprite> sprite;
        if (fromFile) {
            sprite = Sprite::Load(std::string(UNSEEN_TEST_CONTENT_DIR) + "/textures/achievement_locked.png", error);
            ASSERT_TRUE(sprite) << error;
        } else {
            sprite = std::make_shared<Sprite>();
            sprite->width = sprite->height = 2;
            sprite->rgba.assign(16, 255);
        }
        build(CanvasScene(Element("A", R"("sizeDelta": [64, 64])", R"({"type": "Image"})") + "," +
                          Element("B", R"("sizeDelta": [64, 64])", R"({"type": "Image"})")));
        get<Image>("Canvas/A")->SetSprite(sprite);
        get<Image>("Canvas/B")->SetSprite(sprite);
        frame();
        const TextureId first = sprite->texture;
        ASSERT_NE(first, 0u);
        world.Destroy(&get<Image>("Canvas/A")->gameObject());
        frame();
        EXPECT_TRUE(gpu.destroyed.empty()) << "another image still shows it";
        unloadScene();
        // The overlay took the pixels on upload, so the sprite's own copy is gone and there is no
        // file behind it. Destroying the texture would lose the picture for good, hence it keeps
        // the same id with no image showing it.
        if (!fromFile) {
            EXPECT_TRUE(gpu.destroyed.empty()) << "its only copy is the texture";
            EXPECT_EQ(sprite->texture, first);
            // The early return needs its own reset, as the UI must not be left pointing at the
            // local overlay.
            ui->SetOverlay(&overlay);
            return;
        }
        ASSERT_EQ(gpu.destroyed.size(), 1u);
        EXPECT_EQ(gpu.destroyed[0], first);
        EXPECT_EQ(sprite->texture, 0u);

        build(CanvasScene(Element("Again", R"("sizeDelta": [64, 64])", R"({"type": "Image"})")));
        ASSERT_NE(world.FindByPath("Canvas/Again"), nullptr);
        get<Image>("Canvas/Again")->SetSprite(sprite);
        gpu.Clear();
        frame();
        ASSERT_FALSE(gpu.quads.empty());
        EXPECT_NE(sprite->texture, 0u) << "read from its file again";
        EXPECT_EQ(gpu.quads.back().texture, sprite->texture);
        // The newest texture has the picture's full width of 256, not the 64 of the element that
        // shows it.
        EXPECT_EQ(gpu.sizes.back().w, 256);
        // Unloading gives the texture back through the overlay it was made on, so it has to come
        // before both the switch below and the end of this scope.
        unloadScene();  // while `gpu` is alive
        ui->SetOverlay(&overlay);
    }
}

// Bool() runs the test for false and for true, and the lambda turns those into readable test
// names.
INSTANTIATE_TEST_SUITE_P(Pictures, PictureRelease, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "FromAFile" : "MadeInCode"; });

TEST_F(DrawingTest, APictureDamagedPastItsHeaderIsLoggedOnceAndDrawnAsAColour) {
    std::ifstream in(std::string(UNSEEN_TEST_CONTENT_DIR) + "/textures/achievement_locked.png", std::ios::binary);
    std::string png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    TempDir dir;
    // In a PNG the signature takes 8 bytes and the header chunk 25, so the first 33 bytes are
    // enough for Load to learn the size and succeed. The damage shows up later, when the first
    // draw tries to decode the pixels.
    dir.write("damaged.png", png.substr(0, 33) + std::string(200, 'x'));  // signature and size, then junk
    std::string error;
    auto sprite = Sprite::Load(dir.file("damaged.png"), error);
    ASSERT_TRUE(sprite) << error;
    build(CanvasScene(Element("Pic", R"("sizeDelta": [64, 64])", R"({"type": "Image"})")));
    get<Image>("Canvas/Pic")->SetSprite(sprite);
    // Capturing starts after the scene is built, so the count covers drawing alone. Two frames
    // with a single error show that the failure is remembered rather than reported again on each
    // draw.
    LogCapture log;
    frame();
    frame();
    ASSERT_EQ(log.texts(LogLevel::Error).size(), 1u);
    EXPECT_TRUE(log.contains(LogLevel::Error, "Canvas/Pic"));
    EXPECT_TRUE(log.contains(LogLevel::Error, "damaged.png"));
    ASSERT_EQ(overlay.quads.size(), 1u);
    EXPECT_EQ(overlay.quads[0].texture, 0u);
}

TEST_F(DrawingTest, WithoutAnOverlayLayoutAndLogicStillRun) {
    world.services().Set<Overlay>(nullptr);
    // The UI system is made again after the service is cleared, so that it starts without an
    // overlay. The new one is fully constructed before the assignment destroys the old one, so for
    // a moment both exist on the same world.
    ui = std::make_unique<UiSystem>(world);
    label(R"(, "text": "Nobody sees this")");
    frame();
    EXPECT_TRUE(overlay.quads.empty());
    EXPECT_GT(rectOf("Canvas/Label").w, 0);
    EXPECT_EQ(get<Text>("Canvas/Label")->block().lineCount(), 1);
}

TEST_F(DrawingTest, WorldTextAndWorldCanvasesDrawInTheWorld) {
    build(R"({"objects": [
      {"name": "Sign", "position": [0, 2, 5], "components": [{"type": "WorldText", "text": "EXIT", "fontSize": 5, "size": [2, 1]}]},
      {"name": "Board", "position": [3, 1, 4], "scale": [0.01, 0.01, 0.01],
       "components": [{"type": "Canvas", "renderMode": 2}, {"type": "RectTransform", "sizeDelta": [200, 100]}],
       "children": [{"name": "Pic", "components": [{"type": "RectTransform", "sizeDelta": [100, 50]}, {"type": "Image"}]}]}]})");
    frame();
    EXPECT_TRUE(overlay.quads.empty()) << "nothing on the screen list";
    ASSERT_EQ(overlay.worldQuads.size(), 2u);
    // World quads are unit squares around their centre, so local (0, 0) is the middle and 0.5 is
    // an edge. The picture on the board comes first and the sign second, although the scene lists
    // the sign first.
    Vec3 pic = overlay.worldQuads[0].transform.transformPoint({0, 0, 0});
    EXPECT_NEAR(pic.x, 3, 1e-4f);
    EXPECT_NEAR(pic.y, 1, 1e-4f);
    Vec3 corner = overlay.worldQuads[0].transform.transformPoint({0.5f, 0.5f, 0});
    // The picture is 100 units wide, which at 0.01 is 1 in the world, so its edge lies 0.5 from
    // the middle.
    EXPECT_NEAR(corner.x - pic.x, 0.5f, 1e-4f) << "100 canvas units at scale 0.01";
    Vec3 sign = overlay.worldQuads[1].transform.transformPoint({0, 0, 0});
    EXPECT_NEAR(sign.z, 5, 1e-4f);
    Vec3 signTop = overlay.worldQuads[1].transform.transformPoint({0, 0.5f, 0});
    // Half the quad's height is measured here, so these bounds mean a line between 0.5 and 0.8
    // tall.
    EXPECT_GT(signTop.y - sign.y, 0.25f) << "a 5-point font is half a metre, its line a little taller";
    EXPECT_LT(signTop.y - sign.y, 0.4f);
}

struct ProjectionCase {
    const char* name;
    Vec3 cameraEuler;
    Vec3 point;
    bool inFront;
    int side;  // -1 left of centre, 0 centre, 1 right
    int vertical;  // -1 above centre, 0 centre, 1 below
};

TEST(Projection, DepthSignAndScreenSides) {
    // In the last row the camera is turned to look along +x, so the point is 5 ahead of it, and
    // +z, where the point also lies by 5, is now on its left.
    for (ProjectionCase c : {ProjectionCase{"ahead", {0, 0, 0}, {0, 0, 5}, true, 0, 0},
                             ProjectionCase{"behind", {0, 0, 0}, {0, 0, -5}, false, 0, 0},
                             ProjectionCase{"right", {0, 0, 0}, {2, 0, 5}, true, 1, 0},
                             ProjectionCase{"above", {0, 0, 0}, {0, 2, 5}, true, 0, -1},
                             ProjectionCase{"turned around", {0, 180, 0}, {0, 0, -5}, true, 0, 0},
                             ProjectionCase{"turned right", {0, 90, 0}, {5, 0, 5}, true, -1, 0}}) {
        CameraView p;
        p.rotation = Quat::Euler(c.cameraEuler);
        p.pixelWidth = 1280;
        p.pixelHeight = 720;
        Vec3 s = p.WorldToScreenPoint(c.point);
        EXPECT_EQ(s.z > 0, c.inFront) << c.name;
        // A point behind the camera is checked for the sign of its depth alone; its side and
        // vertical entries are not used.
        if (!c.inFront) continue;
        // The two comparisons subtract to 1, 0 or -1, with one pixel of slack on either side of
        // the centre at 640. An x of 640.5 counts as centre and gives 0.
        EXPECT_EQ((s.x > 641) - (s.x < 639), c.side) << c.name << " x=" << s.x;
        EXPECT_EQ((s.y > 361) - (s.y < 359), c.vertical) << c.name << " y=" << s.y;
    }
}

TEST_F(DrawingTest, MainCameraProjectionUsesTheTaggedCamera) {
    EXPECT_EQ(WorldToScreenPoint(world, {0, 0, 5}).z, 0) << "no camera: no depth";
    build(R"({"objects": [{"name": "Cam", "tag": "MainCamera", "position": [0, 0, -5]}]})");
    resize(1280, 720);
    Vec3 s = WorldToScreenPoint(world, {0, 0, 5});
    // The camera sits at z -5 and the point at 5, so the depth is 10, and a point straight ahead
    // lands in the middle of the 1280x720 screen.
    EXPECT_NEAR(s.z, 10, 1e-4f);
    EXPECT_NEAR(s.x, 640, 1e-3f);
    EXPECT_NEAR(s.y, 360, 1e-3f);
}

TEST_F(DrawingTest, DumpShowsControlFields) {
    label(R"(, "text": "dump me")");
    OrderedJson dump = world.Dump();
    std::string text = dump.dump();
    // The names are searched with their quotes, so a longer field name that merely contains one of
    // them does not match.
    for (const char* field : {"\"anchorMin\"", "\"fontSize\"", "\"alignment\"", "\"referenceResolution\"", "\"_scale\""})
        EXPECT_NE(text.find(field), std::string::npos) << field;
}

}  // namespace
}  // namespace unseen::test
