#pragma once
// A block of text laid out into lines and rasterized line by line from cached glyphs. Each line keeps
// its own bitmap and shaped glyphs; when a line's new content keeps the start of the old one (a reveal,
// one character per frame) only the glyphs from the last word or CJK character on are shaped and
// drawn again, so a step costs a few glyphs, not a line or a block.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/enum_names.h"
#include "engine/ui/font_library.h"

namespace unseen {

// Where text sits in its rectangle, as in the editor's alignment grid.
enum class TextAlignment : int { TopLeft = 0, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };
UNSEEN_ENUM_NAMES(TextAlignment, {TextAlignment::TopLeft, "TopLeft"}, {TextAlignment::Top, "Top"},
                  {TextAlignment::TopRight, "TopRight"}, {TextAlignment::Left, "Left"}, {TextAlignment::Center, "Center"},
                  {TextAlignment::Right, "Right"}, {TextAlignment::BottomLeft, "BottomLeft"},
                  {TextAlignment::Bottom, "Bottom"}, {TextAlignment::BottomRight, "BottomRight"})
inline float HorizontalFactor(TextAlignment a) { return static_cast<float>(static_cast<int>(a) % 3) * 0.5f; }
inline float VerticalFactor(TextAlignment a) { return static_cast<float>(static_cast<int>(a) / 3) * 0.5f; }

struct TextStyle {
    int pixelSize = 32;
    bool wrap = true;
    int maxWidth = 0;  // pixels; 0 or less: lines break only at '\n'
    bool operator==(const TextStyle&) const = default;
};

struct TextLine {
    std::string content;  // the line's bytes without trailing spaces: what the bitmap shows
    int pixelSize = 0;
    int width = 0;        // measured width in pixels (the bitmap may be wider by a pixel or two)
    int bitmapWidth = 0, bitmapHeight = 0;
    std::vector<uint8_t> rgba;  // white, coverage in alpha; may be wider than the ink
    uint32_t revision = 0;      // bumped on every re-render

    // What the bitmap was drawn from, so the next render can keep its start.
    std::vector<ShapedGlyph> glyphs;
    int32_t penEnd = 0;  // 26.6
    int inkRight = 0;    // columns from here on are clear
    struct Key {
        int pixelSize = 0, ascent = 0, height = 0;
        FontFace cjkFace = FontFace::Count;
        bool operator==(const Key&) const = default;
    } key;
};

class TextBlock {
public:
    // Lays `text` out and re-renders changed lines (bitmaps only when `rasterize`). Returns whether
    // anything changed since the last call.
    bool Update(FontLibrary& fonts, std::string_view text, const TextStyle& style, bool rasterize = true);

    int lineCount() const { return lineCount_; }
    const TextLine& line(int i) const { return lines_[i]; }
    int lineHeight() const { return lineHeight_; }
    int width() const { return width_; }
    int height() const { return lineCount_ * lineHeight_; }
    // Lines rendered and glyphs drawn since the block was made (for tests and figures).
    long linesRendered() const { return linesRendered_; }
    long glyphsDrawn() const { return glyphsDrawn_; }

private:
    struct Unit {
        uint32_t begin, trimmedEnd, end;  // bytes; trimmedEnd drops trailing spaces
        int width;                        // without the trailing spaces
        int spaceWidth;
        bool forcedBreak;                 // ends in '\n'
    };
    struct Run {
        uint32_t begin, end;
        FontFace face;
        const char* script;
    };

    FontFace faceOf(FontLibrary& fonts, char32_t c, FontFace previous, int size);
    void splitRuns(FontLibrary& fonts, std::string_view text, uint32_t begin, uint32_t end, std::vector<Run>& out);
    int measure(FontLibrary& fonts, std::string_view text, uint32_t begin, uint32_t end);
    // Redraws `line` keeping the glyphs of its first `keepBytes` bytes.
    void render(FontLibrary& fonts, TextLine& line, uint32_t keepBytes);
    void drawGlyph(TextLine& line, const ShapedGlyph& g);

    std::string text_;
    TextStyle style_;
    bool valid_ = false;
    FontFace cjkFace_ = FontFace::CjkSimplifiedChinese;
    int lineHeight_ = 0;
    int ascent_ = 0;
    int width_ = 0;
    int lineCount_ = 0;
    long linesRendered_ = 0;
    long glyphsDrawn_ = 0;
    std::vector<TextLine> lines_;
    std::vector<Unit> units_;
    std::vector<Unit> previousUnits_;  // widths reused while the text only grows (a reveal)
    std::vector<Run> runs_;
};

}  // namespace unseen
