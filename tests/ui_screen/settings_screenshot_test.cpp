// Opens the settings menu in the playground under a private Xvfb, in German and in Japanese at both
// screen sizes (and its accessibility page at one each), and reads the screenshot back: every caption of the menu is drawn in real glyphs,
// inside its own rectangle and as wide as its layout measured, so none is cut off or runs into its
// neighbour. The rectangles come from laying the same menu out here, at the same size and language.
#include <gtest/gtest.h>

#include <cmath>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include "engine/ui/canvas.h"
#include "engine/ui/font_library.h"
#include "engine/ui/graphics.h"
#include "engine/ui/text_block.h"
#include "engine/ui/unicode_text.h"
#include "game/settings/LocalizationManager.h"
#include "tests/render/xvfb_display.h"
#include "tests/settings/settings_world.h"
#include "tests/support/run_game.h"
#include "tests/ui_screen/ink_shapes.h"

namespace unseen::test {
namespace {

constexpr int kInkLevel = 100;  // the hint is the dimmest text (0.62); panels and boxes stay below (0.36)

struct Shot {
    const char* deviceLanguage;  // as --language names it
    int languageIndex;
    int width, height;
    int page = 0;  // the menu's page (1: accessibility)
};

void PrintTo(const Shot& s, std::ostream* os) { *os << s.deviceLanguage << " " << s.width << "x" << s.height << " page " << s.page; }

struct Caption {
    std::string path, text;
    PixelRect rect;
    int pixelSize = 0;
    int laidOutWidth = 0;
    int allButLastWidth = 0;  // the line without its last character (a full-width stop inks little of its cell)
    bool oneLine = true;
};

// The menu laid out here as the game lays it out.
class SettingsScreenshot : public SettingsWorld, public testing::WithParamInterface<Shot> {
protected:
    std::vector<Caption> Captions(const Shot& shot) {
        screen.SetResolution(shot.width, shot.height, FullScreenMode::Windowed);
        screen.setWindowModeFromCommandLine(FullScreenMode::Windowed);  // as the run's --windowed
        BuildWithoutPlayer(EventSystemObject() + ", " + SettingsObject() + ", " + MenuObject(true));
        settings()->ChangeLanguage(shot.languageIndex);
        if (shot.page) At<SettingsMenu>("SettingsMenu")->ShowPage(shot.page);
        FinishLoads();
        std::vector<Text*> labels;
        world->FindByPath("SettingsMenu")->GetComponentsInChildren(labels);
        std::vector<Caption> out;
        for (Text* label : labels) {
            const UiRect& r = label->GetComponent<RectTransform>()->rect();
            Caption c;
            c.path = label->gameObject().path();
            c.text = label->text;
            c.rect = {static_cast<int>(std::floor(r.x)), static_cast<int>(std::floor(r.y)), static_cast<int>(std::ceil(r.w)),
                      static_cast<int>(std::ceil(r.h))};
            c.pixelSize = label->block().lineCount() ? label->block().line(0).pixelSize : 0;
            c.laidOutWidth = label->block().width();
            c.oneLine = label->block().lineCount() == 1;
            size_t lastStart = 0;
            for (size_t p = 0; p < c.text.size();) lastStart = p, NextCodePoint(c.text, p);
            TextBlock rest;
            rest.Update(ui->fonts(), std::string_view(c.text).substr(0, lastStart), TextStyle{c.pixelSize, false, 0}, false);
            c.allButLastWidth = rest.width();
            out.push_back(c);
        }
        return out;
    }
};

TEST_P(SettingsScreenshot, EveryCaptionIsDrawnWholeInsideItsPlace) {
    const Shot shot = GetParam();
    FontLibrary fonts;
    if (!fonts.Get(FontFace::Latin, 20)) GTEST_SKIP() << "no system font (fonts-noto-core)";
    XvfbDisplay display;
    std::string whyNot;
    if (!display.Start(whyNot)) GTEST_SKIP() << whyNot;

    TempDir dir;
    dir.write("open.json", R"({"events": [{"frame": 5, "key": "escape", "down": true}, {"frame": 7, "key": "escape", "down": false},
        {"frame": 10, "call": "SettingsMenu/SettingsMenu.ShowPage", "arg": )" + std::to_string(shot.page) + "}]}");
    const std::string size = std::to_string(shot.width) + "x" + std::to_string(shot.height);
    RunResult run = RunGame("--scene playground --frames 40 --fixed-dt 0.0167 --windowed --resolution " + size +
                            " --language " + shot.deviceLanguage + " --input " + dir.file("open.json") + " --screenshot " +
                            dir.file("menu.png") + " --data-dir " + dir.path());
    ASSERT_EQ(run.status, 0) << run.output;
    int w = 0, h = 0, channels = 0;
    uint8_t* pixels = stbi_load(dir.file("menu.png").c_str(), &w, &h, &channels, 4);
    ASSERT_NE(pixels, nullptr) << run.output;
    ASSERT_EQ(w, shot.width);
    ASSERT_EQ(h, shot.height);
    InkImage image(pixels, w, h, kInkLevel);
    stbi_image_free(pixels);

    const std::vector<Caption> captions = Captions(shot);
    ASSERT_GT(captions.size(), shot.page ? 12u : 20u);
    int shapes = 0, boxLike = 0;
    for (const Caption& c : captions) {
        SCOPED_TRACE(c.path + ": \"" + c.text + "\"");
        const InkSummary ink = SummarizeInk(image, c.rect);
        ASSERT_GT(ink.shapes, 0) << "nothing drawn";
        // A label of missing glyphs is all boxes; a few real glyphs look boxy too (a 0, 日, 画).
        EXPECT_LT(ink.boxLikeFraction(), 0.75f) << "glyphs, not boxes";
        shapes += ink.shapes;
        boxLike += ink.boxLikeShapes;
        EXPECT_GE(ink.bounds.x, c.rect.x - 1);
        EXPECT_LE(ink.bounds.x + ink.bounds.w, c.rect.x + c.rect.w + 1) << "runs past its right edge";
        EXPECT_GE(ink.bounds.y, c.rect.y - 1);
        EXPECT_LE(ink.bounds.y + ink.bounds.h, c.rect.y + c.rect.h + 1) << "runs past its bottom edge";
        if (c.oneLine) {
            // The screen shows what was measured: nothing dropped, nothing beyond it.
            const float em = static_cast<float>(c.pixelSize);
            EXPECT_GT(ink.bounds.w, c.allButLastWidth - 0.25f * em) << "all but the last character: " << c.allButLastWidth;
            EXPECT_LT(ink.bounds.w, c.laidOutWidth + 0.15f * em + 2) << "laid out " << c.laidOutWidth;
        }
    }
    EXPECT_LT(static_cast<float>(boxLike) / static_cast<float>(shapes), 0.2f) << boxLike << " of " << shapes << " shapes are boxes";
}

INSTANTIATE_TEST_SUITE_P(Languages, SettingsScreenshot,
                         testing::Values(Shot{"German", 5, 1280, 720}, Shot{"German", 5, 1024, 576},
                                         Shot{"Japanese", 6, 1280, 720}, Shot{"Japanese", 6, 1024, 576},
                                         Shot{"German", 5, 1280, 720, 1}, Shot{"Japanese", 6, 1024, 576, 1}),
                         [](const auto& info) {
                             return std::string(info.param.deviceLanguage) + "_" + std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height) + (info.param.page ? "_accessibility" : "");
                         });

}  // namespace
}  // namespace unseen::test
