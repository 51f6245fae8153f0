// The handheld and phone screens, under a private Xvfb, read back: the controls page at 1280x800
// driven by a gamepad alone shows each rebindable pad button as a drawn glyph and marks the selected
// cell; on a phone (--mobile, 1280x720) the interaction prompt is the touch form, "Tap to talk",
// drawn in its box.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include "tests/render/xvfb_display.h"
#include "tests/support/run_game.h"
#include "tests/support/temp_dir.h"
#include "tests/ui_screen/ink_shapes.h"

namespace unseen::test {
namespace {

struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    const uint8_t* at(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
};

Picture Load(const std::string& path) {
    Picture p;
    int channels = 0;
    uint8_t* data = stbi_load(path.c_str(), &p.width, &p.height, &channels, 4);
    if (data) p.rgba.assign(data, data + static_cast<size_t>(p.width) * p.height * 4);
    stbi_image_free(data);
    return p;
}

std::string PadPress(int frame, const std::string& button) {
    return R"({"frame": )" + std::to_string(frame) + R"(, "padButton": ")" + button + R"(", "down": true}, {"frame": )" +
           std::to_string(frame + 2) + R"(, "padButton": ")" + button + R"(", "down": false})";
}
std::string Dpad(int frame, int x, int y) {
    return R"({"frame": )" + std::to_string(frame) + R"(, "pad": {"dpad": [)" + std::to_string(x) + ", " + std::to_string(y) +
           R"(]}}, {"frame": )" + std::to_string(frame + 2) + R"(, "pad": {"dpad": [0, 0]}})";
}

class HandheldScreens : public ::testing::Test {
protected:
    void SetUp() override {
        std::string whyNot;
        if (!xvfb.Start(whyNot, "1280x800x24")) GTEST_SKIP() << whyNot;
    }
    XvfbDisplay xvfb;
    TempDir dir;
};

TEST_F(HandheldScreens, TheControlsPageAt1280x800WithAPadShowsItsButtonsAsGlyphs) {
    // Title → Settings → Controls → the Interact row's pad cell, with the pad alone.
    std::string events = Dpad(10, 0, -1) + ", " + Dpad(20, 0, -1) + ", " + PadPress(30, "south");
    for (int i = 0; i < 5; ++i) events += ", " + Dpad(40 + 7 * i, 0, -1);  // down the left column
    events += ", " + Dpad(75, 1, 0) + ", " + PadPress(80, "south");
    for (int i = 0; i < 4; ++i) events += ", " + Dpad(90 + 10 * i, 0, -1);
    events += ", " + Dpad(130, 1, 0);
    dir.write("pad.json", "{\"events\": [" + events + "]}");
    // Full screen: the resolution choice is then not selectable and the pad's path skips it.
    RunResult run = RunGame("--scene title --fullscreen --resolution 1280x800 --fixed-dt 0.0167 --frames 145 --data-dir " +
                            dir.path() + " --input " + dir.file("pad.json") + " --screenshot " + dir.file("shot.png") +
                            " --dump " + dir.file("dump.json"));
    ASSERT_EQ(run.status, 0) << run.output;
    const nlohmann::json dump = nlohmann::json::parse(dir.read("dump.json"), nullptr, false);
    ASSERT_FALSE(dump.is_discarded());
    const nlohmann::json events_ = FindObject(dump, "EventSystem");
    EXPECT_EQ(events_["components"]["EventSystem"]["_selected"], "Title/SettingsMenu/Controls/Rows/Interact/Gamepad");

    Picture shot = Load(dir.file("shot.png"));
    ASSERT_EQ(shot.width, 1280);
    ASSERT_EQ(shot.height, 800);
    InkImage ink(shot.rgba.data(), shot.width, shot.height, 150);
    // The pad column: a glyph (bright shapes, no missing-glyph boxes) on each of the three button rows,
    // and the stick glyph on the four movement rows.
    const int rowY[] = {218, 271, 323, 376, 429, 481, 533};
    for (int y : rowY) {
        SCOPED_TRACE(y);
        InkSummary glyph = SummarizeInk(ink, {968, y - 24, 60, 48});
        EXPECT_GE(glyph.pixels, 40) << "a glyph is drawn in the pad column";
        EXPECT_LE(glyph.bounds.w, 48);
    }
    // The selected cell is marked in red: its box is red-dominant.
    const uint8_t* px = shot.at(900, 429);
    EXPECT_GT(px[0], px[1] + 30) << "the selected pad cell is red";
    const uint8_t* other = shot.at(900, 481);
    EXPECT_LT(other[0], other[1] + 15) << "the others are not";
}

TEST_F(HandheldScreens, OnAPhoneThePromptSaysTap) {
    // The touch stick walks to Agnes.
    dir.write("walk.json", R"({"events": [{"frame": 130, "touch": {"id": 1, "x": 0.1458, "y": 0.7407, "phase": "down"}},
        {"frame": 132, "touch": {"id": 1, "x": 0.1458, "y": 0.55, "phase": "move"}},
        {"frame": 210, "touch": {"id": 1, "x": 0.1458, "y": 0.55, "phase": "up"}}]})");
    RunResult run = RunGame("--scene loop_test --mobile --windowed --resolution 1280x720 --fixed-dt 0.0167 --frames 220 --data-dir " +
                            dir.path() + " --input " + dir.file("walk.json") + " --screenshot " + dir.file("shot.png") +
                            " --dump " + dir.file("dump.json"));
    ASSERT_EQ(run.status, 0) << run.output;
    const nlohmann::json dump = nlohmann::json::parse(dir.read("dump.json"), nullptr, false);
    ASSERT_FALSE(dump.is_discarded());
    const nlohmann::json touch = FindObject(dump, "HUD/Talk Prompt/Prompt/Touch");
    ASSERT_FALSE(touch.is_null());
    EXPECT_TRUE(touch["activeInHierarchy"].get<bool>());
    EXPECT_EQ(touch["components"]["Text"]["text"], "Tap to talk");
    EXPECT_FALSE(FindObject(dump, "HUD/Talk Prompt/Prompt/Key")["activeInHierarchy"].get<bool>()) << "no key named on a phone";
    EXPECT_FALSE(FindObject(dump, "HUD/Talk Prompt/Prompt/Pad")["activeInHierarchy"].get<bool>()) << "nor a pad button";

    // Drawn where the prompt follows Agnes's head: letters in its box.
    Picture shot = Load(dir.file("shot.png"));
    ASSERT_EQ(shot.width, 1280);
    InkImage ink(shot.rgba.data(), shot.width, shot.height, 150);
    const nlohmann::json prompt = FindObject(dump, "HUD/Talk Prompt");
    ASSERT_FALSE(prompt.is_null());
    InkSummary letters = SummarizeInk(ink, {0, 0, shot.width, shot.height / 2});
    EXPECT_GE(letters.shapes, 8) << "\"Tap to talk\" in real glyphs";
    EXPECT_LT(letters.boxLikeFraction(), 0.25f);
}

}  // namespace
}  // namespace unseen::test
