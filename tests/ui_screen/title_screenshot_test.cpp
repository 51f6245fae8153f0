// The title screen and its achievements view as a player sees them: the real game under a private
// Xvfb at 1280x720 (and a phone's 2400x1080), its screenshot read back. Regions come from the title
// scene's layout: a 1920x1080 reference canvas, so at 1280x720 every reference unit is 2/3 of a pixel.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include "tests/render/xvfb_display.h"
#include "tests/support/run_game.h"
#include "tests/support/temp_dir.h"
#include "tests/ui_screen/ink_shapes.h"

namespace unseen::test {
namespace {

struct Rgb {
    float r = 0, g = 0, b = 0;
    float luminance() const { return 0.2126f * r + 0.7152f * g + 0.0722f * b; }
};

class Shot {
public:
    bool Load(const std::string& png) {
        uint8_t* data = stbi_load(png.c_str(), &w_, &h_, nullptr, 4);
        if (!data) return false;
        rgba_.assign(data, data + static_cast<size_t>(w_) * h_ * 4);
        stbi_image_free(data);
        return true;
    }
    int width() const { return w_; }
    int height() const { return h_; }
    Rgb at(int x, int y) const {
        const uint8_t* p = &rgba_[(static_cast<size_t>(y) * w_ + x) * 4];
        return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f};
    }
    // A rectangle in reference units of the 1920x1080 canvas, in this shot's pixels.
    PixelRect Ref(float x, float y, float w, float h) const {
        const float s = std::sqrt((w_ / 1920.0f) * (h_ / 1080.0f));  // the canvas matches width and height evenly
        return {static_cast<int>(x * s), static_cast<int>(y * s), static_cast<int>(w * s), static_cast<int>(h * s)};
    }
    float MeanLuminance(const PixelRect& r) const {
        double sum = 0;
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x) sum += at(x, y).luminance();
        return static_cast<float>(sum / (static_cast<double>(r.w) * r.h));
    }
    int Count(const PixelRect& r, bool (*match)(Rgb)) const {
        int n = 0;
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x) n += match(at(x, y));
        return n;
    }
    // Red minus blue over the lit pixels of a region: warm (gold, amber) is clearly positive, grey is near 0.
    float Warmth(const PixelRect& r) const {
        double sum = 0;
        int n = 0;
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x)
                if (Rgb c = at(x, y); c.luminance() > 0.12f) sum += c.r - c.b, ++n;
        return n ? static_cast<float>(sum / n) : 0.0f;
    }
    InkSummary Ink(const PixelRect& r) const {
        if (!ink_) ink_ = std::make_unique<InkImage>(rgba_.data(), w_, h_, 150);
        return SummarizeInk(*ink_, r);
    }

private:
    int w_ = 0, h_ = 0;
    std::vector<uint8_t> rgba_;
    mutable std::unique_ptr<InkImage> ink_;
};

bool Bright(Rgb c) { return c.luminance() > 0.55f; }
bool Amber(Rgb c) { return c.r > 0.5f && c.b < 0.4f && c.r - c.b > 0.3f; }

class TitleScreenshotTest : public XvfbSuite {
protected:
    // Runs the title (with scripted input) and reads its screenshot.
    void Take(Shot& shot, const std::string& size, const std::string& events = "[]", const std::string& flags = "") {
        if (!xvfbReady()) GTEST_SKIP() << xvfbWhyNot();
        dir.write("input.json", "{\"events\": " + events + "}");
        const std::string png = dir.file("shot.png");
        std::remove(png.c_str());
        RunResult run = RunGame("--scene title --frames 24 --fixed-dt 0.0167 --windowed --resolution " + size + " " + flags +
                                " --data-dir " + dir.path() + " --input " + dir.file("input.json") + " --screenshot " + png);
        ASSERT_EQ(run.status, 0) << run.output;
        ASSERT_TRUE(shot.Load(png)) << run.output;
    }
    TempDir dir;
};

TEST_F(TitleScreenshotTest, TheTitleIsDarkWithTheNameAndTheMenuReadable) {
    Shot shot;
    Take(shot, "1280x720");
    ASSERT_EQ(shot.width(), 1280);
    EXPECT_LT(shot.MeanLuminance({0, 0, 1280, 720}), 0.12f) << "a night scene";
    // The name: pale letters across the logo's box.
    EXPECT_GT(shot.Count(shot.Ref(34, 150, 960, 200), Bright), 1500);
    // Every entry's label is glyphs, one shape or more per letter.
    struct Entry {
        const char* label;
        float y;
    } entries[] = {{"New game", 450}, {"Achievements", 546}, {"Settings", 642}, {"Quit", 738}};
    for (const Entry& e : entries) {
        SCOPED_TRACE(e.label);
        InkSummary ink = shot.Ink(shot.Ref(170, e.y - 40, 500, 80));
        EXPECT_GE(ink.shapes, static_cast<int>(std::string(e.label).size()) - 2);
        EXPECT_EQ(ink.boxLikeShapes, 0);
    }
    // The selected entry glows red; the others do not.
    const PixelRect selected = shot.Ref(140, 420, 300, 60), other = shot.Ref(140, 516, 300, 60);
    auto redness = [&](const PixelRect& r) {
        double sum = 0;
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x) sum += shot.at(x, y).r - shot.at(x, y).g;
        return sum / (r.w * r.h);
    };
    EXPECT_GT(redness(selected), 0.08);
    EXPECT_LT(redness(other), 0.02);
    // No gallery entry before every achievement is unlocked.
    EXPECT_EQ(shot.Ink(shot.Ref(170, 858 - 40, 500, 80)).shapes, 0);
}

TEST_F(TitleScreenshotTest, TheAchievementsViewCountsAndShowsTheUnlockedPicture) {
    Shot shot;
    // First run: unlock the first ending. Second run: down to Achievements and open it.
    Take(shot, "1280x720", R"([{"frame": 4, "call": "AchievementManager/AchievementManager.UnlockAchievement", "arg": "EndingA"}])");
    Take(shot, "1280x720",
         R"([{"frame": 4, "key": "downArrow", "down": true}, {"frame": 6, "key": "downArrow", "down": false},
             {"frame": 9, "key": "enter", "down": true}, {"frame": 11, "key": "enter", "down": false}])");
    // The grid's cells: 560x190, three to a row 580 apart, the first at x 100, y 220; the icon 10 in.
    const PixelRect endingA = shot.Ref(110, 235, 160, 160), endingB = shot.Ref(690, 235, 160, 160);
    EXPECT_GT(shot.Warmth(endingA), 0.15f) << "the unlocked medallion: gold and amber";
    EXPECT_LT(std::fabs(shot.Warmth(endingB)), 0.06f) << "a locked one stays grey";
    // "1/9" in amber under the heading: three glyphs.
    const PixelRect progress = shot.Ref(760, 158, 400, 56);
    EXPECT_GT(shot.Count(progress, Amber), 60);
    InkSummary heading = shot.Ink(shot.Ref(110, 70, 1700, 90));
    EXPECT_GE(heading.shapes, 10) << "Achievements";
}

TEST_F(TitleScreenshotTest, OnAPhoneTheWholeMenuFitsTheWideScreen) {
    Shot shot;
    Take(shot, "2400x1080", "[]", "--mobile");
    ASSERT_EQ(shot.width(), 2400);
    EXPECT_LT(shot.MeanLuminance({0, 0, 2400, 1080}), 0.12f);
    EXPECT_GT(shot.Count(shot.Ref(34, 150, 960, 200), Bright), 4000);
    InkSummary quit = shot.Ink(shot.Ref(170, 738 - 40, 500, 80));
    EXPECT_GE(quit.shapes, 3) << "the last entry is on screen";
    EXPECT_LE(quit.bounds.y + quit.bounds.h, 1080);
}

}  // namespace
}  // namespace unseen::test
