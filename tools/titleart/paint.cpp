/*
 * Paints pictures in memory and writes them out as PNG. The shape functions return signed
 * distances, which Fill turns into coverage and hands to Paint; Paint blends colours with straight
 * (not premultiplied) alpha, and Over goes through it too. Text takes another path: after a
 * successful Load, Draw stamps glyphs into a Mask, which can be blurred and then sampled as
 * coverage. The stb implementation macros may be defined in just one source file of a program,
 * here.
 */
#include "paint.h"

#include <fstream>
#include <iterator>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>
#define STB_PERLIN_IMPLEMENTATION
#include <stb/stb_perlin.h>

namespace paint {

float Circle(Vec p, Vec centre, float radius) { return Length(p - centre) - radius; }

// Inside, the larger (less negative) axis distance counts; outside, the corner offset's length.
// With half 10 and rounding 2, the centre gives -8 - 2 = -10, and 10 pixels along x gives 2 - 2 =
// 0.
float Box(Vec p, Vec centre, Vec half, float rounding) {
    Vec d{std::fabs(p.x - centre.x) - half.x + rounding, std::fabs(p.y - centre.y) - half.y + rounding};
    Vec outside{std::max(d.x, 0.0f), std::max(d.y, 0.0f)};
    return Length(outside) + std::min(std::max(d.x, d.y), 0.0f) - rounding;
}

float Segment(Vec p, Vec a, Vec b, float halfWidth) {
    Vec pa = p - a, ba = b - a;
    // The floor on the divisor lets a equal b: t becomes 0 and the shape is a disc around a.
    float t = Clamp01(Dot(pa, ba) / std::max(Dot(ba, ba), 1e-6f));
    return Length(pa - ba * t) - halfWidth;
}

// Tracks the smallest squared edge distance, taking one root at the end, and flips the sign at
// each edge crossing. Needs at least one point, and no two neighbouring points (last and first
// included) may coincide, because Dot(e, e) divides.
float Polygon(Vec p, const std::vector<Vec>& v) {
    float d = Dot(p - v[0], p - v[0]);
    float s = 1;
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
        Vec e = v[j] - v[i], w = p - v[i];
        Vec b = w - e * Clamp01(Dot(w, e) / Dot(e, e));
        d = std::min(d, Dot(b, b));
        // One end is tested with >= and the other with <, so a vertex shared by two edges isn't
        // counted twice.
        bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = e.x * w.y > e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}

float Noise(float x, float y, float z) { return stb_perlin_noise3(x, y, z, 0, 0, 0); }

// Each octave doubles the frequency and halves the weight: three octaves weigh 1, 0.5 and 0.25.
float Fbm(float x, float y, int octaves, float z) { return stb_perlin_fbm_noise3(x, y, z, 2.0f, 0.5f, octaves); }

Image::Image(int width, int height, Color fill) : w_(width), h_(height), px_(static_cast<size_t>(width) * height, fill) {}

void Image::Paint(const std::function<float(Vec)>& coverage, const std::function<Color(Vec)>& color) {
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) {
            Vec p{x + 0.5f, y + 0.5f};
            float c = coverage(p);
            // Skipping here also means color is never called where coverage is zero; Over relies
            // on that to stay within top.
            if (c <= 0) continue;
            Color src = color(p);
            float a = Clamp01(c) * src.a;
            Color& dst = at(x, y);
            float outA = a + dst.a * (1 - a);
            if (outA <= 0) continue;
            // Dividing by outA keeps the stored colour unpremultiplied: half-covered red on a
            // transparent pixel stays full red with alpha 0.5.
            dst.r = (src.r * a + dst.r * dst.a * (1 - a)) / outA;
            dst.g = (src.g * a + dst.g * dst.a * (1 - a)) / outA;
            dst.b = (src.b * a + dst.b * dst.a * (1 - a)) / outA;
            dst.a = outA;
        }
}

void Image::Paint(const std::function<float(Vec)>& coverage, Color color) {
    Paint(coverage, [color](Vec) { return color; });
}

void Image::Fill(const std::function<float(Vec)>& distance, Color color, float feather) {
    Fill(distance, [color](Vec) { return color; }, feather);
}

void Image::Fill(const std::function<float(Vec)>& distance, const std::function<Color(Vec)>& color, float feather) {
    // The edge itself gets coverage 0.5. With feather 1, distance -0.5 gives 1 and +0.5 gives 0;
    // feather must not be zero.
    Paint([&](Vec p) { return Clamp01(0.5f - distance(p) / feather); }, color);
}

// The result replaces the pixel, alpha included, with no blending.
void Image::Shade(const std::function<Color(Vec, Color)>& shader) {
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) at(x, y) = shader(Vec{x + 0.5f, y + 0.5f}, at(x, y));
}

void Image::Over(const Image& top, int dx, int dy) {
    Paint(
        [&](Vec p) {
            int x = static_cast<int>(p.x) - dx, y = static_cast<int>(p.y) - dy;
            return x >= 0 && y >= 0 && x < top.width() && y < top.height() ? top.at(x, y).a : 0.0f;
        },
        [&](Vec p) {
            Color c = top.at(static_cast<int>(p.x) - dx, static_cast<int>(p.y) - dy);
            // Alpha is 1 because top's alpha already arrives as coverage; passing it again would
            // turn 0.5 into 0.25.
            return Color{c.r, c.g, c.b, 1};
        });
}

bool Image::WritePng(const std::string& path, bool opaque) const {
    const int channels = opaque ? 3 : 4;
    std::vector<unsigned char> bytes(static_cast<size_t>(w_) * h_ * channels);
    // A little ordered dither keeps dark gradients from banding.
    static const float kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) {
            const Color& c = at(x, y);
            // Offsets run from -0.46875 to 0.46875, so exact levels survive. A value of 10.25
            // rounds up to 11 in 4 of 16 cells and stays 10 in the rest. Alpha gets no dither.
            float d = (kBayer[y & 3][x & 3] + 0.5f) / 16.0f - 0.5f;
            float v[4] = {c.r, c.g, c.b, c.a};
            for (int k = 0; k < channels; ++k) {
                float q = std::floor(Clamp01(v[k]) * 255.0f + 0.5f + (k < 3 ? d : 0));
                bytes[(static_cast<size_t>(y) * w_ + x) * channels + k] = static_cast<unsigned char>(std::min(255.0f, std::max(0.0f, q)));
            }
        }
    return stbi_write_png(path.c_str(), w_, h_, channels, bytes.data(), w_ * channels) != 0;
}

float Mask::Sample(float x, float y) const {
    // Floor, not a plain cast, keeps the fractions in 0..1 for negative coordinates. Whole
    // coordinates return a cell exactly; Sample(2.25, 3) mixes 0.75 of cell 2 with 0.25 of cell 3.
    int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    float fx = x - x0, fy = y - y0;
    auto v = [&](int xi, int yi) { return xi >= 0 && yi >= 0 && xi < w_ && yi < h_ ? at(xi, yi) : 0.0f; };
    return (v(x0, y0) * (1 - fx) + v(x0 + 1, y0) * fx) * (1 - fy) + (v(x0, y0 + 1) * (1 - fx) + v(x0 + 1, y0 + 1) * fx) * fy;
}

// Rows go from a to b and columns from b back to a, so no sum reads values already blurred in the
// same sweep.
Mask Mask::Blurred(int radius) const {
    Mask a = *this, b(w_, h_);
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x) {
                float sum = 0;
                for (int k = -radius; k <= radius; ++k) {
                    int xi = x + k;
                    if (xi >= 0 && xi < w_) sum += a.at(xi, y);
                }
                // The divisor stays the full window even at the border, so outside cells count as
                // zero and coverage fades there.
                b.at(x, y) = sum / (2 * radius + 1);
            }
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x) {
                float sum = 0;
                for (int k = -radius; k <= radius; ++k) {
                    int yi = y + k;
                    if (yi >= 0 && yi < h_) sum += b.at(x, yi);
                }
                a.at(x, y) = sum / (2 * radius + 1);
            }
    }
    return a;
}

struct Font::Info {
    stbtt_fontinfo font;
};

bool Font::Load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    // The font info keeps pointing into these bytes, so data_ must stay unchanged while info_ is
    // in use.
    data_.assign(std::istreambuf_iterator<char>(in), {});
    info_ = std::make_shared<Info>();
    return stbtt_InitFont(&info_->font, data_.data(), stbtt_GetFontOffsetForIndex(data_.data(), 0)) != 0;
}

float Font::Draw(Mask* mask, const std::string& text, float x, float baseline, float pixelHeight, float tracking) const {
    const stbtt_fontinfo* f = &info_->font;
    float scale = stbtt_ScaleForPixelHeight(f, pixelHeight);
    float pen = x;
    for (size_t i = 0; i < text.size(); ++i) {
        // Each byte is one code point, so multi-byte UTF-8 characters are not decoded.
        int cp = static_cast<unsigned char>(text[i]);
        int advance = 0, lsb = 0;
        stbtt_GetCodepointHMetrics(f, cp, &advance, &lsb);
        if (mask) {
            int x0, y0, x1, y1;
            // The glyph is rasterised at the pen's fraction and placed at its whole part: pen
            // 10.75 gives shift 0.75 and column 10 + x0. The baseline is floored to a whole pixel.
            float shift = pen - std::floor(pen);
            stbtt_GetCodepointBitmapBoxSubpixel(f, cp, scale, scale, shift, 0, &x0, &y0, &x1, &y1);
            int gw = x1 - x0, gh = y1 - y0;
            if (gw > 0 && gh > 0) {
                std::vector<unsigned char> glyph(static_cast<size_t>(gw) * gh);
                stbtt_MakeCodepointBitmapSubpixel(f, glyph.data(), gw, gh, gw, scale, scale, shift, 0, cp);
                int ox = static_cast<int>(std::floor(pen)) + x0, oy = static_cast<int>(std::floor(baseline)) + y0;
                for (int gy = 0; gy < gh; ++gy)
                    for (int gx = 0; gx < gw; ++gx) {
                        int mx = ox + gx, my = oy + gy;
                        if (mx < 0 || my < 0 || mx >= mask->width() || my >= mask->height()) continue;
                        // Taking the maximum keeps overlapping glyph boxes from erasing or
                        // doubling coverage.
                        mask->at(mx, my) = std::max(mask->at(mx, my), glyph[static_cast<size_t>(gy) * gw + gx] / 255.0f);
                    }
            }
        }
        pen += advance * scale + tracking;
        if (i + 1 < text.size()) pen += stbtt_GetCodepointKernAdvance(f, cp, static_cast<unsigned char>(text[i + 1])) * scale;
    }
    // Tracking was added after every letter, so the last one is removed.
    return pen - x - tracking;
}

}  // namespace paint
