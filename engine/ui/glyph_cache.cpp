/*
 * Turns text into positioned glyphs and their grey coverage. Shape has HarfBuzz fill the shared
 * buffer, then asks the GlyphFont for each glyph, which FreeType renders into one growing byte
 * array the first time and the map answers afterwards. Advance only measures, so it renders
 * nothing. Both go through run, which clears the buffer, so what one call reads from it is gone at
 * the next.
 */
#include "engine/ui/glyph_cache.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ft.h>
#include <hb.h>

#include <cstring>

#include "engine/core/log.h"
#include "engine/ui/unicode_text.h"

namespace unseen {

namespace {
// Light hinting, as the SDL_ttf fonts are set up: the same outlines and advances either way.
constexpr FT_Int32 kLoadFlags = FT_LOAD_DEFAULT | FT_LOAD_TARGET_LIGHT;
}  // namespace

// On failure hb_ stays null, which is what ok() tests, so Shape and Advance skip the font.
GlyphFont::GlyphFont(FT_Library library, const std::string& path, int index, int pixelSize) : pixelSize_(pixelSize) {
    if (!library || FT_New_Face(library, path.c_str(), index, &face_) != 0) {
        face_ = nullptr;
        Log::Error("UI text: FreeType could not open " + path + " (face " + std::to_string(index) +
                   "); its text falls back to direct rendering");
        return;
    }
    // The size must be set before the HarfBuzz font is made, because that takes its scale from the
    // face. Units are 26.6 at the default 72 dpi, so 24 pixels go in as 24 * 64 = 1536.
    FT_Set_Char_Size(face_, 0, static_cast<FT_F26Dot6>(pixelSize) * 64, 0, 0);
    hb_ = hb_ft_font_create_referenced(face_);
    hb_ft_font_set_load_flags(hb_, kLoadFlags);
}

// The HarfBuzz font holds its own reference to the face, so FT_Done_Face here gives back just the
// one from FT_New_Face. The FreeType library must still be alive.
GlyphFont::~GlyphFont() {
    if (hb_) hb_font_destroy(hb_);
    if (face_) FT_Done_Face(face_);
}

// The map entry is made before rendering, so a glyph that fails stays a zero-sized box and is not
// tried again.
const CachedGlyph& GlyphFont::Glyph(uint32_t glyphIndex) {
    auto [it, fresh] = glyphs_.try_emplace(glyphIndex);
    CachedGlyph& g = it->second;
    if (!fresh || !face_) return g;
    ++rasterized_;
    if (FT_Load_Glyph(face_, glyphIndex, kLoadFlags) != 0 || FT_Render_Glyph(face_->glyph, FT_RENDER_MODE_NORMAL) != 0)
        return g;  // drawn as nothing, like a blank
    const FT_GlyphSlot slot = face_->glyph;
    const FT_Bitmap& bm = slot->bitmap;
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    g.width = static_cast<int>(bm.width);
    g.height = static_cast<int>(bm.rows);
    // An offset rather than a pointer, since the resize may move the array. A 10 by 12 glyph added
    // at offset 300 makes the next one start at 420.
    g.offset = static_cast<uint32_t>(coverage_.size());
    coverage_.resize(coverage_.size() + static_cast<size_t>(g.width) * g.height);
    uint8_t* dst = coverage_.data() + g.offset;
    for (int y = 0; y < g.height; ++y) {
        // Pitch is the byte step between rows and may include padding, so rows are copied singly
        // to pack them at exactly `width` bytes.
        const uint8_t* row = bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch;
        uint8_t* out = dst + static_cast<size_t>(y) * g.width;
        if (bm.pixel_mode == FT_PIXEL_MODE_GRAY) {
            std::memcpy(out, row, g.width);
        } else if (bm.pixel_mode == FT_PIXEL_MODE_MONO) {
            // One bit per pixel, leftmost in the high bit: x = 10 reads byte 1 with mask 0x20.
            for (int x = 0; x < g.width; ++x) out[x] = (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
        } else {
            std::memset(out, 0, g.width);
        }
    }
    return g;
}

GlyphShaper::GlyphShaper() : buffer_(hb_buffer_create()) {}
GlyphShaper::~GlyphShaper() { hb_buffer_destroy(buffer_); }

void GlyphShaper::run(GlyphFont& font, std::string_view text, uint32_t begin, uint32_t end, const char* script) {
    hb_buffer_clear_contents(buffer_);
    // The whole text goes in as context so shaping at the edges sees its neighbours.
    hb_buffer_add_utf8(buffer_, text.data(), static_cast<int>(text.size()), begin, static_cast<int>(end - begin));
    hb_buffer_set_direction(buffer_, HB_DIRECTION_LTR);
    hb_buffer_set_script(buffer_, hb_script_from_string(script ? script : "Latn", -1));
    // Fills in only what is still unset, here the language, so it has to follow the direction and
    // script.
    hb_buffer_guess_segment_properties(buffer_);
    hb_shape(font.hb(), buffer_, nullptr, 0);
}

int32_t GlyphShaper::Shape(GlyphFont& font, std::string_view text, uint32_t begin, uint32_t end, const char* script,
                           int32_t pen, std::vector<ShapedGlyph>& out) {
    if (!font.ok() || begin >= end) return pen;
    run(font, text, begin, end, script);
    unsigned count = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer_, &count);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer_, &count);
    for (unsigned i = 0; i < count; ++i) {
        // Offsets move this glyph alone, while the advance moves the pen. With pen 640, offset -64
        // and advance 512 the glyph sits at 576 and the next pen is 1152. HarfBuzz's y grows up,
        // hence the minus.
        out.push_back({&font.Glyph(info[i].codepoint), &font, pen, pen + pos[i].x_offset, -pos[i].y_offset,
                       info[i].cluster});
        pen += pos[i].x_advance;
    }
    return pen;
}

int32_t GlyphShaper::Advance(GlyphFont& font, std::string_view text, uint32_t begin, uint32_t end, const char* script) {
    if (!font.ok() || begin >= end) return 0;
    // A lone character that cannot combine with anything measures the same every time.
    size_t next = begin;
    // The range is a single character when decoding one code point lands exactly on `end`.
    // Combining marks and Devanagari are left out because their shape depends on their neighbours.
    const char32_t c = NextCodePoint(text, next);
    const bool lone = next == end && !IsCombining(c) && ClassifyCodePoint(c) != ScriptClass::Devanagari;
    if (lone)
        if (auto it = font.loneAdvances().find(c); it != font.loneAdvances().end()) return it->second;
    run(font, text, begin, end, script);
    unsigned count = 0;
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer_, &count);
    int32_t total = 0;
    for (unsigned i = 0; i < count; ++i) total += pos[i].x_advance;
    if (lone) font.loneAdvances().emplace(c, total);
    return total;
}

}  // namespace unseen
