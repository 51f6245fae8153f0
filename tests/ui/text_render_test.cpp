// Renders one label per language to RGBA bitmaps with SDL_ttf (no display needed) and checks that
// real glyphs were drawn, that shaping and wrapping behave per script, and the font fallback.
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/log.h"
#include "engine/ui/font_library.h"
#include "engine/ui/text_block.h"
#include "engine/ui/unicode_text.h"
#include "language_samples.h"

namespace unseen::test {
namespace {

constexpr int kSize = 32;

// Counts pixels with alpha above 64, so faint antialiased edges do not pass for ink.
int CoveredPixels(const TextLine& line) {
    int n = 0;
    for (size_t i = 3; i < line.rgba.size(); i += 4) n += line.rgba[i] > 64;
    return n;
}

// Combining marks are left out because they sit on another letter and add no width of their own.
// Spaces are skipped when measuring ink but counted when measuring width, since they advance the
// line without drawing.
int CodePointCount(const std::string& s, bool skipSpaces) {
    int n = 0;
    for (size_t p = 0; p < s.size();) {
        char32_t c = NextCodePoint(s, p);
        if (!(skipSpaces && c == ' ') && !IsCombining(c)) ++n;
    }
    return n;
}

class TextRenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fonts.Get(FontFace::Latin, kSize)) GTEST_SKIP() << "no system font installed (fonts-noto-core)";
    }
    // Measures the text as one unwrapped line; 0 means that no line was laid out.
    int Width(const std::string& s) {
        TextBlock b;
        b.Update(fonts, s, TextStyle{kSize, false, 0});
        return b.lineCount() ? b.line(0).width : 0;
    }
    FontLibrary fonts;
};

// Joins the font fixture with the parameter interface, so a test runs once per sample and still
// gets the skip when no font is installed.
class EveryLanguage : public TextRenderTest, public ::testing::WithParamInterface<LanguageSample> {};

TEST_P(EveryLanguage, DrawsRealGlyphsNotBoxes) {
    const LanguageSample& sample = GetParam();
    TextBlock block;
    block.Update(fonts, sample.line, TextStyle{kSize, false, 0});
    ASSERT_EQ(block.lineCount(), 1);
    const TextLine& line = block.line(0);
    // The ink needed grows with the text. The English sample has 33 characters without its spaces,
    // so more than 1320 covered pixels are required.
    EXPECT_GT(CoveredPixels(line), 40 * CodePointCount(sample.line, true)) << "too little ink for " << sample.code;

    // Every letter must come from a font that has it: a missing glyph would render as a box.
    for (size_t p = 0; p < sample.line.size();) {
        char32_t c = NextCodePoint(sample.line, p);
        ScriptClass s = ClassifyCodePoint(c);
        // Common characters such as spaces belong to no single script, so there is no particular
        // font to hold them to.
        if (s == ScriptClass::Common) continue;
        // Han characters are shared between languages, so the character alone cannot decide the
        // face; the sample's code settles which CJK font has to provide it.
        FontFace face = s == ScriptClass::Devanagari ? FontFace::Devanagari
                        : IsCjk(s) ? (sample.code == "jp" ? FontFace::CjkJapanese
                                      : sample.code == "ko" ? FontFace::CjkKorean : FontFace::CjkSimplifiedChinese)
                                   : FontFace::Latin;
        EXPECT_TRUE(TTF_GlyphIsProvided32(fonts.Get(face, kSize), c))
            << sample.code << ": U+" << std::hex << static_cast<unsigned>(c) << " has no glyph";
    }

    // And the bitmap must differ from the same number of .notdef boxes.
    std::string boxes;
    for (int i = 0; i < CodePointCount(sample.line, false); ++i) boxes += "\xEF\xBF\xBF";  // U+FFFF: never a glyph
    TextBlock boxBlock;
    boxBlock.Update(fonts, boxes, TextStyle{kSize, false, 0});
    // If the fonts lacked the letters, the sample could come out as the same row of boxes;
    // differing pixels rule that out.
    EXPECT_NE(boxBlock.line(0).rgba, line.rgba);
}

TEST_P(EveryLanguage, WidthIsPlausibleForTheScript) {
    const LanguageSample& sample = GetParam();
    const int glyphs = CodePointCount(sample.line, false);
    const float perGlyph = static_cast<float>(Width(sample.line)) / glyphs;
    // Korean leaves the full-width branch because its words are separated: ten syllables share the
    // line with four spaces and a full stop, which pulls the average down. At size 32 the
    // full-width range is 27.2 to 36.8 pixels per character, and the other one is 9.6 to 24.
    if (sample.cjk && sample.code != "ko") {
        // Full-width characters advance about one em each.
        EXPECT_NEAR(perGlyph, kSize, kSize * 0.15f) << sample.code;
    } else {
        EXPECT_GT(perGlyph, kSize * 0.3f) << sample.code;
        EXPECT_LT(perGlyph, kSize * 0.75f) << sample.code;
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, EveryLanguage, ::testing::ValuesIn(LanguageSamples()),
                         [](const auto& info) {
                             std::string n = info.param.code;
                             // GoogleTest accepts only letters, digits and underscores in the
                             // names of parameterized tests, so "zh-CN" becomes "zh_CN".
                             for (char& c : n)
                                 if (c == '-') c = '_';
                             return n;
                         });

TEST_F(TextRenderTest, DevanagariConjunctsAreShaped) {
    // क + ् + ष forms the conjunct क्ष, narrower than the three shown side by side.
    const int conjunct = Width("क्ष");
    const int apart = Width("क") + Width("्") + Width("ष");
    // Without this check a conjunct that failed to draw, with width 0, would pass the comparison
    // below.
    EXPECT_GT(conjunct, 0);
    EXPECT_LT(conjunct, apart * 0.8f);
}

TEST_F(TextRenderTest, LatinAndCyrillicWrapAtWordBoundaries) {
    for (const std::string& text : {std::string("The door at the end of the hall is locked and the key is gone for good."),
                                   std::string("Дверь в конце коридора заперта на ключ, и выхода больше нет.")}) {
        TextBlock block;
        block.Update(fonts, text, TextStyle{kSize, true, 260});
        ASSERT_GT(block.lineCount(), 2) << text;
        std::string joined;
        for (int i = 0; i < block.lineCount(); ++i) {
            EXPECT_LE(block.line(i).width, 260) << block.line(i).content;
            // Joining the lines with single spaces must give back the original text. That fails if
            // a word is split, if a character is lost, or if the space at a break stays on one of
            // the lines.
            joined += (i ? " " : "") + block.line(i).content;
        }
        EXPECT_EQ(joined, text) << "every break falls on a space";
    }
}

TEST_F(TextRenderTest, CjkWrapsBetweenCharactersWithoutSpaces) {
    const std::string text = "廊下の突き当たりのドアには鍵がかかっている。誰もいない。";
    TextBlock block;
    // Seven em is 224 pixels, so about seven full-width characters fit on a line and the 28
    // characters have to wrap several times.
    block.Update(fonts, text, TextStyle{kSize, true, kSize * 7});
    ASSERT_GE(block.lineCount(), 3);
    std::string joined;
    for (int i = 0; i < block.lineCount(); ++i) {
        EXPECT_LE(block.line(i).width, kSize * 7);
        // rfind with position 0 can match only at the very start, so a result of 0 means that the
        // line begins with the full stop.
        EXPECT_NE(block.line(i).content.rfind("。", 0), 0u) << "a line starts with closing punctuation";
        // Joined without a separator, as a break between characters must neither drop nor add
        // anything.
        joined += block.line(i).content;
    }
    EXPECT_EQ(joined, text);
}

TEST_F(TextRenderTest, ExplicitNewlinesBreakEvenWithoutWrapping) {
    TextBlock block;
    block.Update(fonts, "one\ntwo\n\nfour", TextStyle{kSize, false, 0});
    // The two newlines in a row leave an empty third line, which still counts: the height below is
    // four full lines, not three.
    ASSERT_EQ(block.lineCount(), 4);
    EXPECT_EQ(block.line(1).content, "two");
    EXPECT_EQ(block.line(2).content, "");
    EXPECT_EQ(block.height(), 4 * block.lineHeight());
}

TEST_F(TextRenderTest, RevealRendersOnlyTheLineThatChanged) {
    const std::string text = "The first line stays put while the second line grows one letter at a time";
    TextBlock block;
    block.Update(fonts, text.substr(0, 40), TextStyle{kSize, true, 400});
    ASSERT_EQ(block.lineCount(), 2);
    // The counter keeps a running total, so the difference covers just the reveal. There are 20
    // updates, from 41 to 60 characters, so 20 allows one line each; redrawing both lines every
    // time would reach 40.
    long before = block.linesRendered();
    for (size_t n = 41; n <= 60; ++n) block.Update(fonts, text.substr(0, n), TextStyle{kSize, true, 400});
    EXPECT_LE(block.linesRendered() - before, 20) << "only the growing last line is rendered again";
    // Update reports whether anything changed, so repeating the last text must return false.
    EXPECT_FALSE(block.Update(fonts, text.substr(0, 60), TextStyle{kSize, true, 400})) << "same text: no work";
}

// The file found without fontconfig must be the one fontconfig names: a wrong face index in a
// collection would show Korean glyphs for Japanese text.
TEST(FontLookup, TheKnownFileOfEveryFamilyIsTheOneFontconfigFinds) {
    for (int f = 0; f < static_cast<int>(FontFace::Count); ++f) {
        for (const std::string& family : FontFamiliesFor(static_cast<FontFace>(f))) {
            std::optional<FontFile> viaFontconfig = FindFontWithFontconfig(family);
            std::optional<FontFile> found = FindFont(family);
            // A family missing on this machine is fine as long as both lookups agree on it. The
            // assertion is fatal because the lines below read both results after testing only one
            // of them.
            ASSERT_EQ(found.has_value(), viaFontconfig.has_value()) << family;
            if (!found) continue;
            EXPECT_EQ(found->index, viaFontconfig->index) << family;
            // Canonical paths resolve symbolic links, so two routes to the same file compare as
            // equal.
            EXPECT_EQ(std::filesystem::canonical(found->path), std::filesystem::canonical(viaFontconfig->path)) << family;
        }
    }
}

TEST(FontFallback, MissingScriptFontFallsBackWithOneWarning) {
    LogCapture log;
    // The lookup passed in hides only the Devanagari families and leaves the rest to fontconfig,
    // so the missing font is imitated on a machine that has it.
    FontLibrary fonts([](const std::string& family) -> std::optional<FontFile> {
        if (family.find("Devanagari") != std::string::npos) return std::nullopt;
        return FindFontWithFontconfig(family);
    });
    if (!fonts.Get(FontFace::Latin, kSize)) GTEST_SKIP() << "no system font installed";
    TextBlock a, b;
    a.Update(fonts, "कक्षा का दरवाज़ा", TextStyle{kSize, false, 0});
    // A second block at size 34 needs the missing face at a size not asked for before. The warning
    // must still come once per library, not once per size or per label.
    b.Update(fonts, "बंद है", TextStyle{kSize + 2, false, 0});
    EXPECT_EQ(log.count(LogLevel::Warning), 1);
    EXPECT_TRUE(log.contains(LogLevel::Warning, "Noto Sans Devanagari"));
    ASSERT_EQ(a.lineCount(), 1) << "the text is still laid out with the fallback font";
    EXPECT_GT(a.line(0).width, 0);
    // The fallback is visible from outside: the file reported for Devanagari is the Latin one.
    ASSERT_NE(fonts.FileFor(FontFace::Devanagari), nullptr);
    EXPECT_EQ(fonts.FileFor(FontFace::Devanagari)->path, fonts.FileFor(FontFace::Latin)->path);
}

TEST(FontFallback, NoFontAtAllDrawsNothingAndSaysSoOnce) {
    LogCapture log;
    FontLibrary fonts([](const std::string&) -> std::optional<FontFile> { return std::nullopt; });
    TextBlock block;
    block.Update(fonts, "Hello", TextStyle{kSize, false, 0});
    // The text differs from the first call, so this update is not skipped as unchanged and meets
    // the missing font again, yet the error must be logged once.
    block.Update(fonts, "Hello again", TextStyle{kSize, false, 0});
    EXPECT_EQ(log.count(LogLevel::Error), 1);
    EXPECT_EQ(block.width(), 0);
}

}  // namespace
}  // namespace unseen::test
