/*
 * Prepares RGBA8 images for upload: an opacity test, dithered 5:6:5 packing with its inverse, and
 * halving by a box filter. Packing looks each channel up in tables built at compile time from
 * Expand, the same rounding UnpackRgb565 uses, so both directions agree on what a step is worth.
 * Images are tightly packed rows; callers size the packed output, while HalveRgba sizes its own.
 */
#include "engine/render/texture_pack.h"

#include <algorithm>
#include <array>

namespace unseen {

namespace {

// 4x4 Bayer matrix: the order in which a block's 16 pixels take the upper step as a value rises.
constexpr uint8_t kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

constexpr int Expand(int step, int maxStep) { return (step * 255 + maxStep / 2) / maxStep; }

// For each 8-bit value: the step at or below it, and in how many of a block's 16 pixels it goes
// one step up (its distance between the two steps, in sixteenths).
struct Steps {
    std::array<uint8_t, 256> low{};
    std::array<uint8_t, 256> up{};
};

// With maxStep 31, steps 1 and 2 expand to 8 and 16, so value 12 gets low 1 and up (4 * 16 + 4) /
// 8 = 8: half of a block takes step 2 and its mean stays 12.
constexpr Steps MakeSteps(int maxStep) {
    Steps s;
    int step = 0;
    for (int v = 0; v < 256; ++v) {
        while (step < maxStep && Expand(step + 1, maxStep) <= v) ++step;
        s.low[v] = static_cast<uint8_t>(step);
        // Only 255 reaches the top step. Its `up` stays 0, so packing cannot carry into the
        // neighbouring channel's bits.
        if (step == maxStep) continue;
        int lo = Expand(step, maxStep), hi = Expand(step + 1, maxStep);
        s.up[v] = static_cast<uint8_t>(((v - lo) * 16 + (hi - lo) / 2) / (hi - lo));
    }
    return s;
}

constexpr Steps kSteps5 = MakeSteps(31);
constexpr Steps kSteps6 = MakeSteps(63);

}  // namespace

bool IsOpaque(const uint8_t* rgba, size_t pixelCount) {
    for (size_t i = 0; i < pixelCount; ++i)
        if (rgba[i * 4 + 3] != 255) return false;
    return true;
}

void PackRgb565(int width, int height, const uint8_t* rgba, uint16_t* out) {
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = rgba + static_cast<size_t>(y) * width * 4;
        uint16_t* dst = out + static_cast<size_t>(y) * width;
        for (int x = 0; x < width; ++x) {
            const uint8_t* p = row + x * 4;
            // Thresholds run from 0 to 15, so `t < up` holds for exactly `up` pixels of a full
            // block.
            const int t = kBayer[y & 3][x & 3];
            int r = kSteps5.low[p[0]] + (t < kSteps5.up[p[0]] ? 1 : 0);
            int g = kSteps6.low[p[1]] + (t < kSteps6.up[p[1]] ? 1 : 0);
            int b = kSteps5.low[p[2]] + (t < kSteps5.up[p[2]] ? 1 : 0);
            dst[x] = static_cast<uint16_t>((r << 11) | (g << 5) | b);
        }
    }
}

void UnpackRgb565(uint16_t word, uint8_t rgb[3]) {
    rgb[0] = static_cast<uint8_t>(Expand(word >> 11, 31));
    rgb[1] = static_cast<uint8_t>(Expand((word >> 5) & 63, 63));
    rgb[2] = static_cast<uint8_t>(Expand(word & 31, 31));
}

void HalveRgba(int width, int height, const uint8_t* rgba, std::vector<uint8_t>& out) {
    const int w = std::max(width / 2, 1), h = std::max(height / 2, 1);
    // `rgba` must not point into `out`: the resize may move its storage.
    out.resize(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        // The clamps make a side of 1 read its only row or column twice. An odd side loses its
        // last one: width 5 gives two columns, from 0-1 and 2-3.
        const int y0 = std::min(y * 2, height - 1), y1 = std::min(y * 2 + 1, height - 1);
        for (int x = 0; x < w; ++x) {
            const int x0 = std::min(x * 2, width - 1), x1 = std::min(x * 2 + 1, width - 1);
            const uint8_t* a = rgba + (static_cast<size_t>(y0) * width + x0) * 4;
            const uint8_t* b = rgba + (static_cast<size_t>(y0) * width + x1) * 4;
            const uint8_t* c = rgba + (static_cast<size_t>(y1) * width + x0) * 4;
            const uint8_t* d = rgba + (static_cast<size_t>(y1) * width + x1) * 4;
            uint8_t* o = &out[(static_cast<size_t>(y) * w + x) * 4];
            for (int k = 0; k < 4; ++k) o[k] = static_cast<uint8_t>((a[k] + b[k] + c[k] + d[k] + 2) / 4);
        }
    }
}

}  // namespace unseen
