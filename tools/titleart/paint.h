#pragma once
// A tiny software painter for the game's generated pictures: float RGBA images, anti-aliased shapes
// from signed distances, value noise, blur, and text from a TrueType font. Deterministic: the same
// source always paints the same pixels, so the committed PNGs can be regenerated exactly.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace paint {

struct Color {
    float r = 0, g = 0, b = 0, a = 1;
};
inline Color Rgb(float r, float g, float b, float a = 1) { return {r, g, b, a}; }
inline Color Mix(Color x, Color y, float t) {
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}
inline Color WithAlpha(Color c, float a) { return {c.r, c.g, c.b, a}; }

inline float Clamp01(float v) { return std::min(1.0f, std::max(0.0f, v)); }
inline float Smooth(float e0, float e1, float x) {
    float t = Clamp01((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}

struct Vec {
    float x = 0, y = 0;
};
inline Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y}; }
inline Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y}; }
inline Vec operator*(Vec a, float s) { return {a.x * s, a.y * s}; }
inline float Dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y; }
inline float Length(Vec a) { return std::sqrt(Dot(a, a)); }
inline Vec Rotate(Vec p, float radians) {
    float c = std::cos(radians), s = std::sin(radians);
    return {p.x * c - p.y * s, p.x * s + p.y * c};
}

// Signed distances (negative inside), in pixels.
float Circle(Vec p, Vec centre, float radius);
float Box(Vec p, Vec centre, Vec halfSize, float rounding = 0);
float Segment(Vec p, Vec a, Vec b, float halfWidth);
float Polygon(Vec p, const std::vector<Vec>& points);
inline float Ring(float distance, float halfWidth) { return std::fabs(distance) - halfWidth; }

// A small deterministic generator (the standard distributions differ between libraries).
class Random {
public:
    explicit Random(uint32_t seed) : state_(seed * 2654435761u + 1) {}
    uint32_t Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_;
    }
    float Uniform(float lo = 0, float hi = 1) { return lo + (hi - lo) * static_cast<float>(Next() & 0xFFFFFF) / 16777216.0f; }

private:
    uint32_t state_;
};

// Smooth noise in about [-1, 1]; `octaves` layers of fractal detail.
float Noise(float x, float y, float z = 0);
float Fbm(float x, float y, int octaves, float z = 0);

class Image {
public:
    Image(int width, int height, Color fill = {0, 0, 0, 0});
    int width() const { return w_; }
    int height() const { return h_; }
    Color& at(int x, int y) { return px_[static_cast<size_t>(y) * w_ + x]; }
    Color at(int x, int y) const { return px_[static_cast<size_t>(y) * w_ + x]; }

    // Paints `color` over every pixel, weighted by `coverage(x, y)` in 0..1 (pixel centres).
    void Paint(const std::function<float(Vec)>& coverage, const std::function<Color(Vec)>& color);
    void Paint(const std::function<float(Vec)>& coverage, Color color);
    // A shape from a signed distance, anti-aliased over `feather` pixels.
    void Fill(const std::function<float(Vec)>& distance, Color color, float feather = 1.0f);
    void Fill(const std::function<float(Vec)>& distance, const std::function<Color(Vec)>& color, float feather = 1.0f);
    // Every pixel from a function of the pixel and its current colour.
    void Shade(const std::function<Color(Vec, Color)>& shader);
    // Pastes `top` with its alpha at an offset.
    void Over(const Image& top, int dx = 0, int dy = 0);

    // 8-bit PNG; RGB when `opaque`.
    bool WritePng(const std::string& path, bool opaque) const;

private:
    int w_, h_;
    std::vector<Color> px_;
};

// One channel of coverage, for text and glows.
class Mask {
public:
    Mask(int width, int height) : w_(width), h_(height), v_(static_cast<size_t>(width) * height, 0.0f) {}
    int width() const { return w_; }
    int height() const { return h_; }
    float& at(int x, int y) { return v_[static_cast<size_t>(y) * w_ + x]; }
    float at(int x, int y) const { return v_[static_cast<size_t>(y) * w_ + x]; }
    float Sample(float x, float y) const;  // bilinear, 0 outside
    // Three box passes each way: close to a Gaussian of that radius.
    Mask Blurred(int radius) const;

private:
    int w_, h_;
    std::vector<float> v_;
};

class Font {
public:
    // False when the file cannot be read.
    bool Load(const std::string& path);
    // Draws `text` with its baseline at `baseline`, starting at `x`, `tracking` extra pixels
    // between letters; returns the width drawn. With `mask` null it only measures.
    float Draw(Mask* mask, const std::string& text, float x, float baseline, float pixelHeight, float tracking = 0) const;

private:
    std::vector<unsigned char> data_;
    struct Info;
    std::shared_ptr<Info> info_;
};

}  // namespace paint
