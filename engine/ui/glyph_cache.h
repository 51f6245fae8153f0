#pragma once
// Shaped glyphs with cached coverage. Each (font file, pixel size) gets its own FreeType face and
// HarfBuzz font, loaded with the same hinting as the SDL_ttf fonts, so a glyph is rasterized once and
// text that changes every frame only composes coverage it already has.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

typedef struct FT_LibraryRec_* FT_Library;
typedef struct FT_FaceRec_* FT_Face;
typedef struct hb_font_t hb_font_t;
typedef struct hb_buffer_t hb_buffer_t;

namespace unseen {

// A glyph's coverage box relative to its pen position on the baseline (y grows down).
struct CachedGlyph {
    int left = 0, top = 0;  // bitmap left and top bearing, pixels
    int width = 0, height = 0;
    uint32_t offset = 0;    // into the font's coverage arena
};

class GlyphFont {
public:
    GlyphFont(FT_Library library, const std::string& path, int index, int pixelSize);
    ~GlyphFont();
    GlyphFont(const GlyphFont&) = delete;
    GlyphFont& operator=(const GlyphFont&) = delete;

    bool ok() const { return hb_ != nullptr; }
    int pixelSize() const { return pixelSize_; }
    hb_font_t* hb() const { return hb_; }
    // Rasterized on first use; the reference stays valid for the font's life.
    const CachedGlyph& Glyph(uint32_t glyphIndex);
    const uint8_t* Coverage(const CachedGlyph& g) const { return coverage_.data() + g.offset; }
    // Glyphs rasterized so far (for tests and figures).
    long rasterized() const { return rasterized_; }
    // Advances of lone characters (a CJK character is a line-break unit of its own), 26.6.
    std::unordered_map<uint32_t, int32_t>& loneAdvances() { return loneAdvances_; }

private:
    FT_Face face_ = nullptr;
    hb_font_t* hb_ = nullptr;
    int pixelSize_ = 0;
    long rasterized_ = 0;
    std::unordered_map<uint32_t, CachedGlyph> glyphs_;
    std::unordered_map<uint32_t, int32_t> loneAdvances_;
    std::vector<uint8_t> coverage_;
};

// One glyph of a shaped run. Positions are in 26.6 fixed point, absolute within the shaped line.
struct ShapedGlyph {
    const CachedGlyph* glyph;
    GlyphFont* font;
    int32_t pen;      // pen x before this glyph
    int32_t x, y;     // glyph origin: pen plus HarfBuzz offsets (y grows down)
    uint32_t cluster; // byte offset of the first character it shows
};

// Shapes text with HarfBuzz into cached glyphs. Reuses one buffer, so steady-state shaping does not
// allocate once `out` has grown to the longest line.
class GlyphShaper {
public:
    GlyphShaper();
    ~GlyphShaper();
    GlyphShaper(const GlyphShaper&) = delete;
    GlyphShaper& operator=(const GlyphShaper&) = delete;

    // Appends the glyphs of text[begin, end) starting at pen `pen` (26.6); returns the pen after them.
    // `script` is an ISO 15924 tag or null; clusters are byte offsets into `text`.
    int32_t Shape(GlyphFont& font, std::string_view text, uint32_t begin, uint32_t end, const char* script,
                  int32_t pen, std::vector<ShapedGlyph>& out);
    // The advance of text[begin, end) alone, 26.6.
    int32_t Advance(GlyphFont& font, std::string_view text, uint32_t begin, uint32_t end, const char* script);

private:
    void run(GlyphFont& font, std::string_view text, uint32_t begin, uint32_t end, const char* script);
    hb_buffer_t* buffer_;
};

inline int FloorPixels(int32_t v26) { return v26 >> 6; }
inline int RoundPixels(int32_t v26) { return (v26 + 32) >> 6; }

}  // namespace unseen
