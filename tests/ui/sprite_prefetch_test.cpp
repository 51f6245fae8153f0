// The first scene's pictures decoded ahead on a worker: which pictures a scene shows as it opens,
// and the pixels handed to the first draw (each once, the file's own; a damaged or unlisted picture
// is left to the draw, which decodes and reports it).
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "engine/core/asset.h"
#include "engine/ui/graphics.h"
#include "engine/ui/sprite_prefetch.h"
#include "tests/support/temp_dir.h"

namespace unseen::test {
namespace {

// The scene holds one example per rule. Pictures come in document order, and glow.png, used twice,
// is listed once. Inside is dropped because its parent is inactive, Off because its component is
// disabled, Medal because it is not an Image, and Menu because it carries a template. An Image
// with no sprite, or with a number for one, adds nothing.
TEST(SpritePrefetchTest, TheShownPicturesAreThoseOfEnabledImagesOnActiveObjects) {
    const auto scene = nlohmann::json::parse(R"({"objects": [
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Back", "components": [{"type": "Image", "sprite": "textures/back.png"}]},
        {"name": "Logo", "components": [{"type": "Image", "sprite": "textures/logo.png"}], "children": [
          {"name": "Glow", "components": [{"type": "Image", "enabled": true, "sprite": "textures/glow.png"}]},
          {"name": "Glow 2", "components": [{"type": "Image", "sprite": "textures/glow.png"}]}]},
        {"name": "Hidden panel", "active": false, "components": [{"type": "Image", "sprite": "textures/panel.png"}],
         "children": [{"name": "Inside", "components": [{"type": "Image", "sprite": "textures/inside.png"}]}]},
        {"name": "Off", "components": [{"type": "Image", "enabled": false, "sprite": "textures/off.png"}]},
        {"name": "Medal", "components": [{"type": "Medal", "sprite": "textures/medal.png", "unlockedSprite": "textures/won.png"}]},
        {"name": "Menu", "template": "menu", "components": [{"type": "Image", "sprite": "textures/menu.png"}]},
        {"name": "Plain", "components": [{"type": "Image"}, {"type": "Image", "sprite": 3}]}]}]})");
    EXPECT_EQ(SpritePrefetch::ShownPictures(scene),
              (std::vector<std::string>{"textures/back.png", "textures/logo.png", "textures/glow.png"}));
    // Valid JSON of the wrong shape, a number for the object list or an array at the root, must
    // give an empty list rather than throw.
    EXPECT_TRUE(SpritePrefetch::ShownPictures(nlohmann::json::parse(R"({"objects": 5})")).empty());
    EXPECT_TRUE(SpritePrefetch::ShownPictures(nlohmann::json::parse("[1, 2]")).empty());
}

class SpritePrefetchFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // A real picture from the game's content is read in binary mode, so that no byte is
        // translated on the way; the copies below are made from it.
        std::ifstream in(std::string(UNSEEN_TEST_CONTENT_DIR) + "/textures/achievement_locked.png", std::ios::binary);
        png.assign(std::istreambuf_iterator<char>(in), {});
        ASSERT_FALSE(png.empty());
        dir.write("textures/shown.png", png);
        // In a PNG the 8 byte signature and the 25 byte IHDR chunk fill the first 33 bytes.
        // Keeping them leaves a readable header with its width and height, and the filler after
        // them breaks the pixel data, so the damage shows only when pixels are decoded.
        dir.write("textures/damaged.png", png.substr(0, 33) + std::string(200, 'x'));
        dir.write("textures/hidden.png", png);
        // The damaged picture comes before the good one, so a failed decode must not stop the
        // rest. C names a file that was not written, and D has a good file on an inactive object.
        dir.write("scenes/first.json", R"({"objects": [
          {"name": "A", "components": [{"type": "Image", "sprite": "textures/damaged.png"}]},
          {"name": "B", "components": [{"type": "Image", "sprite": "textures/shown.png"}]},
          {"name": "C", "components": [{"type": "Image", "sprite": "textures/missing.png"}]},
          {"name": "D", "active": false, "components": [{"type": "Image", "sprite": "textures/hidden.png"}]}]})");
        assets.setContentRoot(dir.path());
    }
    TempDir dir;
    AssetStore assets;
    std::string png;
};

TEST_F(SpritePrefetchFiles, TheFirstDrawTakesTheFilesPixelsOnce) {
    SpritePrefetch prefetch;
    prefetch.Start(assets, "scenes/first.json");
    int w = 0, h = 0, fileW = 0, fileH = 0;
    std::vector<uint8_t> rgba, fromFile;
    std::string error;
    // Take comes straight after Start and is expected to succeed, so it has to wait for a picture
    // still being decoded. Start gets the scene's path relative to the content root, while Take
    // looks pictures up by full path.
    ASSERT_TRUE(prefetch.Take(assets.fullPath("textures/shown.png"), w, h, rgba));
    // Decoding the same file directly gives an independent reference for the size and the pixels.
    ASSERT_TRUE(DecodePicture(assets.fullPath("textures/shown.png"), fileW, fileH, fromFile, error)) << error;
    EXPECT_EQ(w, fileW);
    EXPECT_EQ(h, fileH);
    EXPECT_TRUE(rgba == fromFile) << "the pixels the file holds";
    // The file is still on disk, so a false here shows that the first Take gave the pixels away
    // and that a repeat does not decode them again.
    EXPECT_FALSE(prefetch.Take(assets.fullPath("textures/shown.png"), w, h, rgba)) << "handed over once";

    // Left to the draw, which decodes it itself and reports what is wrong.
    EXPECT_FALSE(prefetch.Take(assets.fullPath("textures/damaged.png"), w, h, rgba));
    // A listed picture without a file ends like a damaged one: Take returns false, with no
    // exception and no endless wait.
    EXPECT_FALSE(prefetch.Take(assets.fullPath("textures/missing.png"), w, h, rgba));
    EXPECT_FALSE(prefetch.Take(assets.fullPath("textures/hidden.png"), w, h, rgba)) << "not shown: not decoded";
}

TEST_F(SpritePrefetchFiles, ASpriteDrawnFirstReadsThePrefetchedPixelsAndWhatIsLeftIsDropped) {
    SpritePrefetch prefetch;
    prefetch.Start(assets, "scenes/first.json");
    std::string error;
    auto sprite = Sprite::Load(assets.fullPath("textures/shown.png"), error);
    ASSERT_TRUE(sprite) << error;
    // Load comes first and ReadPixels fills rgba, taking the prefetched pixels if the prefetch has
    // them.
    ASSERT_TRUE(sprite->ReadPixels(error, &prefetch)) << error;
    // Four bytes per pixel. Converting the width to size_t first makes the whole product run in
    // size_t, so a large picture cannot overflow int.
    EXPECT_EQ(sprite->rgba.size(), size_t(sprite->width) * sprite->height * 4);

    // Load still succeeds because the header of this file is intact. ReadPixels gets nothing from
    // the prefetch, fails in its own decode, and has to name the file in the error.
    auto damaged = Sprite::Load(assets.fullPath("textures/damaged.png"), error);
    ASSERT_TRUE(damaged);
    EXPECT_FALSE(damaged->ReadPixels(error, &prefetch));
    EXPECT_NE(error.find("damaged.png"), std::string::npos) << error;

    prefetch.Finish();
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    EXPECT_FALSE(prefetch.Take(assets.fullPath("textures/shown.png"), w, h, rgba));
    // No worker was started, so a Take that waited for one would hang the test here.
    SpritePrefetch never;
    EXPECT_FALSE(never.Take(assets.fullPath("textures/shown.png"), w, h, rgba)) << "one never started waits for nothing";
    // The same object is then started on a scene that does not exist. Start must cope with that,
    // and Take must again return false without blocking.
    never.Start(assets, "scenes/absent.json");
    EXPECT_FALSE(never.Take(assets.fullPath("textures/shown.png"), w, h, rgba)) << "a scene it cannot read lists nothing";
}

}  // namespace
}  // namespace unseen::test
