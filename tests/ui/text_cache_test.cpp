// The cached-glyph path against SDL_ttf's own rendering, and what a label that changes every frame
// costs: which glyphs are drawn again, rasterized again, and whether a step allocates.
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/allocation_counter.h"
#include "engine/ui/font_library.h"
#include "engine/ui/text_block.h"
#include "engine/ui/unicode_text.h"

namespace unseen::test {
namespace {

constexpr int kFontSize = 36;

// One alpha value per pixel, stored row by row. Reading outside the bitmap gives 0, so bitmaps of
// different sizes can be compared as if the smaller one had a blank border.
struct Coverage {
    int w = 0, h = 0;
    std::vector<uint8_t> alpha;
    int at(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h ? alpha[y * w + x] : 0; }
};

// Alpha is the fourth byte of each RGBA pixel, so the loop starts at 3 and steps by 4; colour
// plays no part in the comparison.
Coverage FromLine(const TextLine& line) {
    Coverage c{line.bitmapWidth, line.bitmapHeight, {}};
    for (size_t i = 3; i < line.rgba.size(); i += 4) c.alpha.push_back(line.rgba[i]);
    return c;
}

// Draws the text with SDL_ttf alone as the reference. The script name is set on the font passed in
// and stays set after the call. A failed render gives an empty 0x0 result, which callers catch by
// checking the ink.
Coverage Direct(TTF_Font* font, const char* script, const std::string& text) {
    TTF_SetFontScriptName(font, script);
    SDL_Surface* s = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
    Coverage c;
    if (!s) return c;
    c.w = s->w;
    c.h = s->h;
    SDL_LockSurface(s);
    for (int y = 0; y < s->h; ++y) {
        // Pitch is the length of a row in bytes and can exceed four times the width, so the row
        // start is computed on a byte pointer before the cast.
        const uint32_t* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
        // Blended surfaces hold 32-bit ARGB values, so a shift by 24 yields alpha whatever the
        // byte order of the machine.
        for (int x = 0; x < s->w; ++x) c.alpha.push_back(static_cast<uint8_t>(row[x] >> 24));
    }
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
    return c;
}

// Pixels whose coverage differs clearly, with `b` moved down by dy; and the ink of `a`.
int Differing(const Coverage& a, const Coverage& b, int dy) {
    // The loops run to the larger of both sizes, so ink that only one bitmap has still counts. A
    // gap of up to 32 out of 255 is accepted as an antialiasing difference.
    int n = 0;
    for (int y = 0; y < std::max(a.h, b.h); ++y)
        for (int x = 0; x < std::max(a.w, b.w); ++x) n += std::abs(a.at(x, y) - b.at(x, y + dy)) > 32;
    return n;
}
// Uses the same threshold of 32 as the comparison, so limits given as a share of the ink are in
// matching units.
int Ink(const Coverage& c) {
    int n = 0;
    for (uint8_t v : c.alpha) n += v > 32;
    return n;
}

// Collects the byte offset after each code point. Cutting a string at these offsets cannot split a
// UTF-8 sequence: Devanagari letters take three bytes, so "क्" gives 3 and 6.
std::vector<size_t> CodePointEnds(const std::string& s) {
    std::vector<size_t> ends;
    for (size_t p = 0; p < s.size();) {
        NextCodePoint(s, p);
        ends.push_back(p);
    }
    return ends;
}

class TextCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A machine without the font skips the tests instead of failing them, since there would be
        // nothing to compare.
        if (!fonts.Get(FontFace::Latin, kFontSize)) GTEST_SKIP() << "no system font installed (fonts-noto-core)";
    }
    FontLibrary fonts;
};

// The script is the four-letter tag that SDL_ttf hands to its shaper, needed for the direct
// render; TextBlock is given only the text.
struct DirectCase {
    const char* name;
    FontFace face;
    const char* script;
    std::string text;
};

TEST_F(TextCacheTest, RevealedLineDrawsTheSamePixelsAsSdlTtf) {
    const DirectCase cases[] = {
        {"latin with kerning pairs", FontFace::Latin, "Latn", "AVAWAY: The door at the end of the hall is locked."},
        {"chinese", FontFace::CjkSimplifiedChinese, "Hani", "走廊尽头的门是锁着的，没有出口。"},
        {"japanese", FontFace::CjkJapanese, "Hani", "廊下の突き当たりのドアには鍵がかかっている。"},
        {"cyrillic", FontFace::Latin, "Cyrl", "Дверь в конце коридора заперта на ключ."},
    };
    for (const DirectCase& c : cases) {
        TTF_Font* font = fonts.Get(c.face, kFontSize);
        ASSERT_NE(font, nullptr) << c.name;
        const Coverage expected = Direct(font, c.script, c.text);
        // A blank reference would make the comparison meaningless, so a fair amount of ink is
        // required first.
        ASSERT_GT(Ink(expected), 1000) << c.name;
        // Revealed one character per step, as dialogue is: every step keeps the start of the line.
        TextBlock block;
        for (size_t end : CodePointEnds(c.text)) block.Update(fonts, std::string_view(c.text).substr(0, end), TextStyle{kFontSize, false, 0});
        ASSERT_EQ(block.lineCount(), 1) << c.name;
        // At most half a percent of the ink may differ: a reference with 10000 inked pixels allows
        // 50. One block took all the prefixes, so errors left by earlier steps would show up here.
        EXPECT_LE(Differing(expected, FromLine(block.line(0)), 0), Ink(expected) / 200) << c.name;
    }
}

TEST_F(TextCacheTest, HindiConjunctsMatchSdlTtfShaping) {
    const std::string text = "कक्षा का दरवाज़ा बंद है";
    const Coverage expected = Direct(fonts.Get(FontFace::Devanagari, kFontSize), "Deva", text);
    TextBlock block;
    // Letters already drawn change shape when a later sign joins them, so this reveal has to
    // redraw glyphs in place and not just append new ones.
    for (size_t end : CodePointEnds(text)) block.Update(fonts, std::string_view(text).substr(0, end), TextStyle{kFontSize, false, 0});
    const Coverage got = FromLine(block.line(0));
    // The line shares its baseline with the Latin font, so it sits lower than a Devanagari-only surface.
    int best = Ink(expected);
    // Tries shifts of 0 to 12 rows and keeps the best match. The starting value is the whole ink
    // of the reference, so if no shift fits, the check below fails.
    for (int dy = 0; dy <= 12; ++dy) best = std::min(best, Differing(expected, got, dy));
    EXPECT_LE(best, Ink(expected) / 200);
}

// Whatever path a line took to its content, its bitmap equals a line drawn from scratch.
TEST_F(TextCacheTest, EditedLinesEndAsIfDrawnFresh) {
    struct Steps {
        const char* name;
        std::vector<std::string> texts;
    };
    // In each case one block receives the texts in order, and only the final state is compared.
    // The cases cover growth that reshapes earlier letters, a change in the middle, shrinking,
    // mixed scripts, and a second line with a taller script arriving under an unchanged first
    // line.
    const Steps cases[] = {
        {"word grows into a ligature and kerning", {"The of", "The off", "The offi", "The office", "The office To"}},
        {"middle word changes", {"The door is locked now", "The dear is locked now"}},
        {"shrinks like a backspace", {"Wait, who is there?", "Wait, who is", "Wait, wh"}},
        {"conjunct forms as letters arrive", {"क", "क्", "क्ष", "क्षा", "क्षा क"}},
        {"cjk then latin in one line", {"门是锁着的", "门是锁着的 OK", "门是锁着的 OK!"}},
        {"a later line brings a taller script", {"Hello\nworld", "Hello\nनमस्ते"}},
    };
    for (const Steps& c : cases) {
        TextBlock edited;
        for (const std::string& t : c.texts) edited.Update(fonts, t, TextStyle{kFontSize, false, 0});
        TextBlock fresh;
        fresh.Update(fonts, c.texts.back(), TextStyle{kFontSize, false, 0});
        ASSERT_EQ(edited.lineCount(), fresh.lineCount()) << c.name;
        for (int i = 0; i < fresh.lineCount(); ++i) {
            const Coverage a = FromLine(fresh.line(i)), b = FromLine(edited.line(i));
            // Heights need their own check, because rows beyond a bitmap count as blank and extra
            // empty rows would go unnoticed in the pixel comparison.
            EXPECT_EQ(a.h, b.h) << c.name << ", line " << i;
            // Both bitmaps come from the same drawing code, so unlike the comparison with SDL_ttf
            // there is no share of pixels allowed to differ.
            EXPECT_EQ(Differing(a, b, 0), 0) << c.name << ", line " << i;
        }
    }
}

TEST_F(TextCacheTest, GrowingLabelDrawsOnlyItsNewTailAndAllocatesNothing) {
    const struct {
        const char* name;
        std::string text;
        int maxGlyphsPerStep;  // the word being typed, plus neighbours whose ink reaches into it
    } cases[] = {
        {"latin", "The door at the end of the hall is locked and the key is gone; nobody came back for it.", 14},
        {"chinese", "走廊尽头的门是锁着的，没有出口。我们必须找到另一条路，在天亮之前离开这里。", 3},
    };
    for (const auto& c : cases) {
        const TextStyle style{kFontSize, true, 700};
        const std::vector<size_t> ends = CodePointEnds(c.text);
        TextBlock block;
        // First pass: glyphs are rasterized and buffers grow to the full label.
        for (size_t end : ends) block.Update(fonts, std::string_view(c.text).substr(0, end), style);
        // The label has to wrap at 700 pixels, otherwise the counts below would not cover a reveal
        // that runs on into a new line.
        ASSERT_GE(block.lineCount(), 2) << c.name;
        // The face is picked by the first letter of the case's name, and whatever is not "latin"
        // gets the Chinese font. A case in another script needs a change here as well.
        GlyphFont* font = fonts.Glyphs(c.name[0] == 'l' ? FontFace::Latin : FontFace::CjkSimplifiedChinese, kFontSize);
        ASSERT_NE(font, nullptr);
        // Taken after the first pass, when the glyphs of the label are already cached. The second
        // pass must leave this number unchanged.
        const long rasterized = font->rasterized();

        long worstStep = 0;
        long allocations = 0;
        // The second pass starts by cutting the full label back to one character, then reveals it
        // again in the same block, with the buffers already at full size.
        for (size_t end : ends) {
            const long drawn = block.glyphsDrawn();
            const long before = AllocationCount();
            // The prefix is passed as a string_view, because cutting a std::string could itself
            // allocate between the two readings of the counter.
            block.Update(fonts, std::string_view(c.text).substr(0, end), style);
            allocations += AllocationCount() - before;
            // A step back to one character redraws the first line; the rest only add a tail.
            if (end != ends.front()) worstStep = std::max(worstStep, block.glyphsDrawn() - drawn);
        }
        EXPECT_LE(worstStep, c.maxGlyphsPerStep) << c.name;
        EXPECT_EQ(font->rasterized(), rasterized) << c.name << ": every glyph comes from the cache";
        EXPECT_EQ(allocations, 0) << c.name << ": the second reveal runs in the buffers of the first";
    }
}

}  // namespace
}  // namespace unseen::test
