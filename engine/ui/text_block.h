#pragma once
// A block of text laid out into lines and rasterized line by line. Each line keeps its own bitmap and
// is rendered again only when its content changes, so a label revealed one character at a time costs
// one line per step, not the whole block.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/font_library.h"

namespace unseen {

// Where text sits in its rectangle, as in the editor's alignment grid.
enum class TextAlignment : int { TopLeft = 0, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };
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
    std::vector<uint8_t> rgba;  // white, coverage in alpha
    uint32_t revision = 0;      // bumped on every re-render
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
    // Lines rendered since the block was made (for tests and figures).
    long linesRendered() const { return linesRendered_; }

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
    void render(FontLibrary& fonts, TextLine& line);

    std::string text_;
    TextStyle style_;
    bool valid_ = false;
    FontFace cjkFace_ = FontFace::CjkSimplifiedChinese;
    int lineHeight_ = 0;
    int ascent_ = 0;
    int width_ = 0;
    int lineCount_ = 0;
    long linesRendered_ = 0;
    std::vector<TextLine> lines_;
    std::vector<Unit> units_;
    std::vector<Unit> previousUnits_;  // widths reused while the text only grows (a reveal)
    std::vector<Run> runs_;
    std::string scratch_;
};

}  // namespace unseen
