// Every language drawn from its real table: the localization test scene run once per language under
// one private Xvfb, switched to that language by a scripted call. The label bound to test.lockedDoor
// must show that language's text from its file, in glyphs (not missing-glyph boxes), as wide as the
// layout of that very text.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/ui/font_library.h"
#include "game/settings/LocalizationManager.h"
#include "game/settings/language_file.h"
#include "tests/render/xvfb_display.h"
#include "tests/support/run_game.h"
#include "tests/support/temp_dir.h"
#include "tests/ui_screen/label_checks.h"

namespace unseen::test {
namespace {

constexpr int kWidth = 1280, kHeight = 720;
constexpr int kInkLevel = 110;  // the scene is near black; its labels near white

// The scene's canvas maps reference units 1:1 to pixels at 1280x720 and the label is anchored at the
// top left, so its rectangle is its position and size.
bool ReadLabelRect(ScreenLabel& out, std::string& error) {
    std::ifstream in(std::string(UNSEEN_TEST_CONTENT_DIR) + "/scenes/localization_test.json");
    nlohmann::json scene = nlohmann::json::parse(in, nullptr, false);
    if (scene.is_discarded()) return error = "cannot read localization_test.json", false;
    for (const auto& object : scene["objects"]) {
        if (object.value("name", "") != "Canvas") continue;
        for (const auto& child : object.value("children", nlohmann::json::array())) {
            if (child.value("name", "") != "Label") continue;
            for (const auto& c : child["components"]) {
                if (c["type"] == "RectTransform") {
                    const auto at = c["anchoredPosition"], size = c["sizeDelta"];
                    out.rect = {at[0].get<int>(), at[1].get<int>(), size[0].get<int>(), size[1].get<int>()};
                } else if (c["type"] == "Text") {
                    out.pixelSize = c["fontSize"].get<int>();
                }
            }
            return out.pixelSize > 0 && out.rect.w > 0 ? true : (error = "Canvas/Label lacks its rectangle or size", false);
        }
    }
    return error = "localization_test.json has no Canvas/Label", false;
}

class LocalizationScreenshot : public XvfbSuite {};

TEST_F(LocalizationScreenshot, EachLanguageIsDrawnFromItsOwnTable) {
    if (!xvfbReady()) GTEST_SKIP() << xvfbWhyNot();
    FontLibrary fonts;
    if (!fonts.Get(FontFace::Latin, 32)) GTEST_SKIP() << "no system font to measure with (fonts-noto-core)";
    ScreenLabel label;
    std::string error;
    ASSERT_TRUE(ReadLabelRect(label, error)) << error;
    TempDir dir;
    for (const auto& language : LocalizationManager::languageIndex) {
        const std::string code(language.code);
        SCOPED_TRACE("language " + code);
        LanguageFileResult file = ReadLanguageFile(std::string(UNSEEN_TEST_CONTENT_DIR) + "/languages/" + code + ".json");
        ASSERT_EQ(file.status, LanguageFileResult::Status::Loaded) << file.error;
        label.text = file.table->at("test").at("lockedDoor");

        dir.write("switch.json", R"({"events": [{"frame": 1, "call": "Settings/LocalizationManager.SwitchLanguage", "arg": ")" +
                                     code + R"("}]})");
        const std::string png = dir.file(code + ".png");
        RunResult run = RunGame("--scene localization_test --frames 45 --windowed --resolution 1280x720 --input " +
                                dir.file("switch.json") + " --screenshot " + png + " --data-dir " + dir.path());
        ASSERT_EQ(run.status, 0) << run.output;
        EXPECT_EQ(run.output.find("[error]"), std::string::npos) << run.output;
        std::unique_ptr<InkImage> ink = ReadScreenshot(png, kWidth, kHeight, kInkLevel, error);
        ASSERT_TRUE(ink) << error << "\n" << run.output;
        const InkSummary summary = SummarizeInk(*ink, label.rect);
        ExpectGlyphsNotBoxes(label, summary);
        ExpectOneLineAsWideAsItsLayout(label, summary, fonts);
    }
}

}  // namespace
}  // namespace unseen::test
