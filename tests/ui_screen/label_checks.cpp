/*
 * Turns a screenshot into ink and compares a label's ink with what its text should produce. The
 * expected widths come from laying the same text out with TextBlock at the label's pixel size. The
 * caller summarizes the ink over the label's rectangle first and passes that summary to both
 * Expect functions.
 */
#include "tests/ui_screen/label_checks.h"

#include <gtest/gtest.h>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include "engine/ui/text_block.h"
#include "engine/ui/unicode_text.h"

namespace unseen::test {

std::unique_ptr<InkImage> ReadScreenshot(const std::string& png, int width, int height, int inkLevel, std::string& error) {
    int w = 0, h = 0, channels = 0;
    // Asking for 4 channels yields RGBA whatever the PNG stores, which is the layout InkImage
    // reads.
    uint8_t* pixels = stbi_load(png.c_str(), &w, &h, &channels, 4);
    if (!pixels) {
        error = "no readable screenshot at " + png;
        return nullptr;
    }
    std::unique_ptr<InkImage> ink;
    if (w == width && h == height) ink = std::make_unique<InkImage>(pixels, w, h, inkLevel);
    else error = "screenshot is " + std::to_string(w) + "x" + std::to_string(h);
    // InkImage keeps its own mask, so the pixels can go on either path.
    stbi_image_free(pixels);
    return ink;
}

int Letters(const std::string& s) {
    int n = 0;
    for (size_t p = 0; p < s.size();) {
        // NextCodePoint moves p past the character, which is what ends the loop.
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
    // Only the first line is measured; text that yields no lines is 0 wide.
    return block.lineCount() ? block.line(0).width : 0;
}

void ExpectGlyphsNotBoxes(const ScreenLabel& l, const InkSummary& ink) {
    // The minimum grows with the square of the size: at 32 pixels it is about 41 per letter, so
    // five letters need at least 205.
    const float em = static_cast<float>(l.pixelSize);
    // A 32-pixel letter leaves over a hundred bright pixels; a blur or an empty glyph far fewer.
    EXPECT_GT(ink.pixels, 0.04f * em * em * Letters(l.text)) << "too little ink";
    // With no shapes the fraction is 0 and this passes; the ink minimum above catches a blank
    // label.
    EXPECT_LT(ink.boxLikeFraction(), 0.25f) << ink.boxLikeShapes << " of " << ink.shapes << " shapes are boxes";
}

void ExpectOneLineAsWideAsItsLayout(const ScreenLabel& l, const InkSummary& ink, FontLibrary& fonts) {
    const float em = static_cast<float>(l.pixelSize);
    ASSERT_GT(ink.shapes, 0);
    // Shapes are picked by their centres, so a glyph poking out of the rectangle still shows up in
    // these bounds.
    EXPECT_GE(ink.bounds.x, l.rect.x);
    EXPECT_LE(ink.bounds.x + ink.bounds.w, l.rect.x + l.rect.w);
    EXPECT_GE(ink.bounds.y, l.rect.y);
    EXPECT_LE(ink.bounds.y + ink.bounds.h, l.rect.y + l.rect.h);
    EXPECT_LE(ink.bounds.x - l.rect.x, 0.25f * em) << "left-aligned text starts at the left edge";
    EXPECT_GT(ink.bounds.h, 0.5f * em);
    EXPECT_LT(ink.bounds.h, 1.6f * em) << "one line";

    // Ink lies inside the advances, give or take the side bearings of the end letters, and reaches
    // into the last character's cell (a full-width stop inks only the left of its cell).
    size_t lastStart = 0;
    // Ends as the byte offset of the last code point, so the substring below never cuts a
    // character in half.
    for (size_t p = 0; p < l.text.size();) lastStart = p, NextCodePoint(l.text, p);
    const int laidOut = LaidOutWidth(fonts, l.text, l.pixelSize);
    const int allButLast = LaidOutWidth(fonts, std::string_view(l.text).substr(0, lastStart), l.pixelSize);
    // At 32 pixels the ink may fall 8 short of the shorter layout, or run about 5 past the full
    // one.
    EXPECT_GT(ink.bounds.w, allButLast - 0.25f * em) << "all but the last character: " << allButLast;
    EXPECT_LT(ink.bounds.w, laidOut + 0.1f * em + 2) << "laid out " << laidOut;
}

}  // namespace unseen::test
