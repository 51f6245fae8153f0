// Runs the game on the languages test scene under a private Xvfb, reads its screenshot back and checks
// every label's rectangle: real glyphs reached the screen (not missing-glyph boxes), on one line, as
// wide as the layout measured, and the Hindi and Japanese lines as wide as their scripts should be.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>

#include "engine/ui/font_library.h"
#include "engine/ui/text_block.h"
#include "engine/ui/unicode_text.h"
#include "tests/render/xvfb_display.h"
#include "tests/support/run_game.h"
#include "tests/support/temp_dir.h"
#include "tests/ui_screen/ink_shapes.h"
#include "tests/ui_screen/label_checks.h"

namespace unseen::test {
namespace {

constexpr int kWidth = 1280, kHeight = 720;
constexpr int kInkLevel = 110;  // the scene is near black; text is near white

using Label = ScreenLabel;

// The test scene as laid out at 1280x720: its canvas maps reference units 1:1 to pixels and every label
// is anchored at the top left, so a label's rectangle is its position and size.
bool ReadLabels(const std::string& path, std::map<std::string, Label>& out, std::string& error) {
    std::ifstream in(path);
    nlohmann::json scene = nlohmann::json::parse(in, nullptr, false);
    if (scene.is_discarded()) return error = "cannot read " + path, false;
    for (const auto& object : scene["objects"]) {
        if (object.value("name", "") != "Languages") continue;
        for (const auto& c : object["components"])
            if (c["type"] == "Canvas" && c.value("referenceResolution", nlohmann::json::array()) != nlohmann::json{kWidth, kHeight})
                return error = "the Languages canvas must have the reference resolution 1280x720", false;
        for (const auto& child : object["children"]) {
            Label label;
            for (const auto& c : child["components"]) {
                if (c["type"] == "RectTransform") {
                    for (const char* key : {"anchorMin", "anchorMax", "pivot"})
                        if (c.value(key, nlohmann::json::array()) != nlohmann::json{0, 0})
                            return error = child.value("name", "") + ": anchors and pivot must be at the top left", false;
                    const nlohmann::json at = c.value("anchoredPosition", nlohmann::json{0, 0});
                    const nlohmann::json size = c.value("sizeDelta", nlohmann::json{100, 100});
                    label.rect = {at[0].get<int>(), at[1].get<int>(), size[0].get<int>(), size[1].get<int>()};
                } else if (c["type"] == "Text") {
                    label.text = c.value("text", "");
                    label.pixelSize = static_cast<int>(std::lround(c.value("fontSize", 36.0f)));
                }
            }
            out[child.value("name", "")] = label;
        }
    }
    if (out.empty()) return error = path + " has no labels under a Languages canvas", false;
    return true;
}

// Runs the game once and reads its screenshot; empty `ink` with `skipReason` or `error` set otherwise.
struct Screenshot {
    std::string skipReason, error;
    std::unique_ptr<InkImage> ink;

    void Take() {
        XvfbDisplay display;
        if (!display.Start(skipReason)) return;
        TempDir dir;
        const std::string png = dir.file("languages.png");
        RunResult run = RunGame("--scene languages_test --frames 10 --windowed --resolution 1280x720 --screenshot " + png +
                                " --data-dir " + dir.path());
        if (run.status != 0) return error = "the game failed:\n" + run.output, void();
        ink = ReadScreenshot(png, kWidth, kHeight, kInkLevel, error);
        if (!ink) error += "; the game said:\n" + run.output;
    }
};

void ExpectFullWidthCharacters(const Label& l, const InkSummary& ink) {
    const float perChar = static_cast<float>(ink.bounds.w) / CodePoints(l.text);
    // The closing full stop inks only the left of its cell, so a little under one em.
    EXPECT_GT(perChar, 0.85f * l.pixelSize);
    EXPECT_LT(perChar, 1.02f * l.pixelSize);
}

void ExpectDevanagariClustersShaped(const Label& l, const InkSummary& ink, FontLibrary& fonts) {
    // Laid out alone, a virama or vowel sign stands on its own (with a dotted circle) and a conjunct's
    // parts sit side by side; shaped, they fold into their clusters and the line takes about three
    // quarters of that. Marks cut off from their letters bring the dotted circles back and exceed it.
    int oneByOne = 0;
    for (size_t p = 0; p < l.text.size();) {
        size_t at = p;
        NextCodePoint(l.text, p);
        oneByOne += LaidOutWidth(fonts, std::string_view(l.text).substr(at, p - at), l.pixelSize);
    }
    EXPECT_LT(ink.bounds.w, 0.9f * oneByOne) << "one by one " << oneByOne;
    EXPECT_GT(ink.bounds.w, 0.4f * oneByOne) << "one by one " << oneByOne;
    const float perCodePoint = static_cast<float>(ink.bounds.w) / CodePoints(l.text);
    EXPECT_GT(perCodePoint, 0.25f * l.pixelSize);
    EXPECT_LT(perCodePoint, 0.5f * l.pixelSize);
}

enum class Script { Alphabetic, FullWidth, Hangul, Devanagari };

// One game run checks every label: the executable is the slow part.
TEST(LanguageScreenshot, EveryLanguageDrawsGlyphsOfPlausibleWidth) {
    std::map<std::string, Label> labels;
    std::string error;
    ASSERT_TRUE(ReadLabels(std::string(UNSEEN_TEST_CONTENT_DIR) + "/scenes/languages_test.json", labels, error)) << error;
    FontLibrary fonts;
    if (!fonts.Get(FontFace::Latin, 32)) GTEST_SKIP() << "no system font to measure with (fonts-noto-core)";
    Screenshot shot;
    shot.Take();
    if (!shot.skipReason.empty()) GTEST_SKIP() << shot.skipReason;
    ASSERT_TRUE(shot.error.empty()) << shot.error;
    auto labelNamed = [&](const std::string& name) -> const Label* {
        auto it = labels.find(name);
        EXPECT_NE(it, labels.end()) << "languages_test.json has no label \"" << name << "\"";
        return it == labels.end() ? nullptr : &it->second;
    };

    {
        // Six characters no font has, once in a Latin run and once in a CJK run: the detector must call
        // both boxes, or its verdict on the real lines means nothing.
        SCOPED_TRACE("missing-glyph reference");
        for (const char* name : {"Boxes Latin", "Boxes CJK"})
            if (const Label* l = labelNamed(name)) {
                InkSummary ink = SummarizeInk(*shot.ink, l->rect);
                EXPECT_EQ(ink.shapes, 6) << name;
                EXPECT_GE(ink.boxLikeFraction(), 0.9f) << name;
            }
    }

    const std::vector<std::pair<std::string, Script>> languages{
        {"en", Script::Alphabetic}, {"es", Script::Alphabetic}, {"pt", Script::Alphabetic},  {"rs", Script::Alphabetic},
        {"it", Script::Alphabetic}, {"gr", Script::Alphabetic}, {"jp", Script::FullWidth},   {"zh-CN", Script::FullWidth},
        {"ko", Script::Hangul},     {"hi", Script::Devanagari},
    };
    for (const auto& [code, script] : languages) {
        SCOPED_TRACE("language " + code);
        const Label* l = labelNamed("Label " + code);
        if (!l) continue;
        InkSummary ink = SummarizeInk(*shot.ink, l->rect);
        ExpectGlyphsNotBoxes(*l, ink);
        ExpectOneLineAsWideAsItsLayout(*l, ink, fonts);
        if (script == Script::FullWidth) ExpectFullWidthCharacters(*l, ink);
        if (script == Script::Devanagari) ExpectDevanagariClustersShaped(*l, ink, fonts);
    }

    SCOPED_TRACE("outside the labels");
    for (const InkShape& s : shot.ink->shapes()) {
        bool inside = false;
        for (const auto& [name, l] : labels) inside |= l.rect.contains(s.bounds.x + s.bounds.w / 2, s.bounds.y + s.bounds.h / 2);
        EXPECT_TRUE(inside) << "stray ink at " << s.bounds.x << "," << s.bounds.y << " size " << s.bounds.w << "x" << s.bounds.h;
    }
}

}  // namespace
}  // namespace unseen::test
