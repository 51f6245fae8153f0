// Runs the game on the languages test scene under a private Xvfb, reads its screenshot back and checks
// every label's rectangle: real glyphs reached the screen (not missing-glyph boxes), on one line, as
// wide as the layout measured, and the Hindi and Japanese lines as wide as their scripts should be.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include "engine/ui/font_library.h"
#include "engine/ui/text_block.h"
#include "engine/ui/unicode_text.h"
#include "tests/render/xvfb_display.h"
#include "tests/support/run_game.h"
#include "tests/support/temp_dir.h"
#include "tests/ui_screen/ink_shapes.h"

namespace unseen::test {
namespace {

constexpr int kWidth = 1280, kHeight = 720;
constexpr int kInkLevel = 110;  // the scene is near black; text is near white

struct Label {
    PixelRect rect;
    std::string text;
    int pixelSize = 0;
};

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
                    label.rect = {c["anchoredPosition"][0].get<int>(), c["anchoredPosition"][1].get<int>(),
                                  c["sizeDelta"][0].get<int>(), c["sizeDelta"][1].get<int>()};
                } else if (c["type"] == "Text") {
                    label.text = c["text"].get<std::string>();
                    label.pixelSize = static_cast<int>(std::lround(c["fontSize"].get<float>()));
                }
            }
            out[child.value("name", "")] = label;
        }
    }
    if (out.empty()) return error = path + " has no labels under a Languages canvas", false;
    return true;
}

// One run of the game for the whole suite.
struct Screenshot {
    std::string skipReason, error;
    std::map<std::string, Label> labels;
    std::vector<uint8_t> rgba;
    std::unique_ptr<InkImage> ink;

    void Take() {
        if (!ReadLabels(std::string(UNSEEN_TEST_CONTENT_DIR) + "/scenes/languages_test.json", labels, error)) return;
        XvfbDisplay display;
        if (!display.Start(skipReason)) return;
        TempDir dir;
        const std::string png = dir.file("languages.png");
        RunResult run = RunGame("--scene languages_test --frames 10 --windowed --resolution 1280x720 --screenshot " + png +
                                " --data-dir " + dir.path());
        if (run.status != 0) return error = "the game failed:\n" + run.output, void();
        int w = 0, h = 0, channels = 0;
        uint8_t* pixels = stbi_load(png.c_str(), &w, &h, &channels, 4);
        if (!pixels) return error = "no readable screenshot; the game said:\n" + run.output, void();
        rgba.assign(pixels, pixels + static_cast<size_t>(w) * h * 4);
        stbi_image_free(pixels);
        if (w != kWidth || h != kHeight) return error = "screenshot is " + std::to_string(w) + "x" + std::to_string(h), void();
        ink = std::make_unique<InkImage>(rgba.data(), w, h, kInkLevel);
    }
};

Screenshot& Shot() {
    static Screenshot shot;
    return shot;
}

// Characters that take room of their own: no spaces, no marks that join the one before.
int Letters(const std::string& s) {
    int n = 0;
    for (size_t p = 0; p < s.size();) {
        char32_t c = NextCodePoint(s, p);
        n += c != ' ' && !IsCombining(c);
    }
    return n;
}

int CodePoints(const std::string& s) {
    int n = 0;
    for (size_t p = 0; p < s.size();) NextCodePoint(s, p), ++n;
    return n;
}

int LaidOutWidth(FontLibrary& fonts, std::string_view text, int pixelSize) {
    TextBlock block;
    block.Update(fonts, text, TextStyle{pixelSize, false, 0}, false);
    return block.lineCount() ? block.line(0).width : 0;
}

class LanguageScreenshot : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!Shot().ink && Shot().skipReason.empty() && Shot().error.empty()) Shot().Take();
    }
    void SetUp() override {
        if (!Shot().skipReason.empty()) GTEST_SKIP() << Shot().skipReason;
        ASSERT_TRUE(Shot().error.empty()) << Shot().error;
    }
    const Label& label(const std::string& name) {
        static const Label none;
        auto it = Shot().labels.find(name);
        EXPECT_NE(it, Shot().labels.end()) << "languages_test.json has no label \"" << name << "\"";
        return it == Shot().labels.end() ? none : it->second;
    }
    InkSummary inkOf(const Label& l) { return SummarizeInk(*Shot().ink, l.rect); }
};

const std::vector<std::string>& LanguageCodes() {
    static const std::vector<std::string> codes{"en", "es", "pt", "rs", "it", "gr", "jp", "zh-CN", "ko", "hi"};
    return codes;
}

class EveryLanguage : public LanguageScreenshot, public ::testing::WithParamInterface<std::string> {
protected:
    const Label& mine() { return label("Label " + GetParam()); }
};

TEST_P(EveryLanguage, DrewGlyphsNotBoxes) {
    const Label& l = mine();
    InkSummary ink = inkOf(l);
    const float em = static_cast<float>(l.pixelSize);
    // A 32-pixel letter leaves well over 40 bright pixels; a box or a blur leaves far fewer or none.
    EXPECT_GT(ink.pixels, 0.04f * em * em * Letters(l.text)) << "too little ink";
    EXPECT_LT(ink.boxLikeFraction(), 0.25f) << ink.boxLikeShapes << " of " << ink.shapes << " shapes are boxes";
}

TEST_P(EveryLanguage, IsOneLineAsWideAsItsLayout) {
    const Label& l = mine();
    InkSummary ink = inkOf(l);
    const float em = static_cast<float>(l.pixelSize);
    ASSERT_GT(ink.shapes, 0);
    EXPECT_GE(ink.bounds.x, l.rect.x);
    EXPECT_LE(ink.bounds.x + ink.bounds.w, l.rect.x + l.rect.w);
    EXPECT_GE(ink.bounds.y, l.rect.y);
    EXPECT_LE(ink.bounds.y + ink.bounds.h, l.rect.y + l.rect.h);
    EXPECT_LE(ink.bounds.x - l.rect.x, 0.25f * em) << "left-aligned text starts at the left edge";
    EXPECT_GT(ink.bounds.h, 0.5f * em);
    EXPECT_LT(ink.bounds.h, 1.6f * em) << "one line";

    FontLibrary fonts;
    if (!fonts.Get(FontFace::Latin, l.pixelSize)) GTEST_SKIP() << "no system font to measure with (fonts-noto-core)";
    // Ink lies inside the advances, give or take the side bearings of the end letters, and reaches
    // into the last character's cell (a full-width stop inks only the left of its cell).
    size_t lastStart = 0;
    for (size_t p = 0; p < l.text.size();) lastStart = p, NextCodePoint(l.text, p);
    const int laidOut = LaidOutWidth(fonts, l.text, l.pixelSize);
    const int allButLast = LaidOutWidth(fonts, std::string_view(l.text).substr(0, lastStart), l.pixelSize);
    EXPECT_GT(ink.bounds.w, allButLast - 0.25f * em) << "all but the last character: " << allButLast;
    EXPECT_LT(ink.bounds.w, laidOut + 0.1f * em + 2) << "laid out " << laidOut;
}

INSTANTIATE_TEST_SUITE_P(Languages, EveryLanguage, ::testing::ValuesIn(LanguageCodes()), [](const auto& info) {
    std::string n = info.param;
    for (char& c : n)
        if (c == '-') c = '_';
    return n;
});

TEST_F(LanguageScreenshot, MissingGlyphBoxesAreRecognisedAsBoxes) {
    // The scene shows six characters no font has, once in a Latin run and once in a CJK run: the
    // detector above must call both boxes, or its verdict on the real lines means nothing.
    for (const char* name : {"Boxes Latin", "Boxes CJK"}) {
        InkSummary ink = inkOf(label(name));
        EXPECT_EQ(ink.shapes, 6) << name;
        EXPECT_GE(ink.boxLikeFraction(), 0.9f) << name;
    }
}

TEST_F(LanguageScreenshot, NoInkOutsideTheLabels) {
    for (const InkShape& s : Shot().ink->shapes()) {
        bool inside = false;
        for (const auto& [name, l] : Shot().labels)
            inside |= l.rect.contains(s.bounds.x + s.bounds.w / 2, s.bounds.y + s.bounds.h / 2);
        EXPECT_TRUE(inside) << "stray ink at " << s.bounds.x << "," << s.bounds.y << " size " << s.bounds.w << "x" << s.bounds.h;
    }
}

TEST_F(LanguageScreenshot, FullWidthLinesTakeAboutAnEmPerCharacter) {
    for (const char* code : {"jp", "zh-CN"}) {
        const Label& l = label(std::string("Label ") + code);
        const float perChar = static_cast<float>(inkOf(l).bounds.w) / CodePoints(l.text);
        // The closing full stop inks only the left of its cell, so a little under one em.
        EXPECT_GT(perChar, 0.85f * l.pixelSize) << code;
        EXPECT_LT(perChar, 1.02f * l.pixelSize) << code;
    }
}

TEST_F(LanguageScreenshot, HindiIsNarrowerThanItsLettersOneByOne) {
    const Label& l = label("Label hi");
    FontLibrary fonts;
    if (!fonts.Get(FontFace::Devanagari, l.pixelSize)) GTEST_SKIP() << "no system font to measure with (fonts-noto-core)";
    // Laid out alone, a virama or vowel sign stands on its own (with a dotted circle) and a conjunct's
    // parts sit side by side; shaped, they fold into their clusters.
    int oneByOne = 0;
    for (size_t p = 0; p < l.text.size();) {
        size_t at = p;
        NextCodePoint(l.text, p);
        oneByOne += LaidOutWidth(fonts, std::string_view(l.text).substr(at, p - at), l.pixelSize);
    }
    const int ink = inkOf(l).bounds.w;
    EXPECT_LT(ink, 0.8f * oneByOne) << "one by one " << oneByOne;
    EXPECT_GT(ink, 0.4f * oneByOne) << "one by one " << oneByOne;
    const float perCodePoint = static_cast<float>(ink) / CodePoints(l.text);
    EXPECT_GT(perCodePoint, 0.25f * l.pixelSize);
    EXPECT_LT(perCodePoint, 0.5f * l.pixelSize);
}

}  // namespace
}  // namespace unseen::test
