// The CPU side of a surface texture's upload: 16-bit packing with its dither, opacity, mip halving.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/render/texture_pack.h"

namespace unseen {
namespace {

std::vector<uint8_t> Flat(int w, int h, uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
    std::vector<uint8_t> px;
    for (int i = 0; i < w * h; ++i) px.insert(px.end(), {r, g, b, a});
    return px;
}

std::vector<uint16_t> Pack(int w, int h, const std::vector<uint8_t>& rgba) {
    std::vector<uint16_t> out(static_cast<size_t>(w) * h);
    PackRgb565(w, h, rgba.data(), out.data());
    return out;
}

// A colour the 5:6:5 steps hold exactly comes back exactly, in every pixel of the dither's block.
TEST(TexturePack, ColoursOnTheStepsPackExactly) {
    struct Case {
        uint8_t r, g, b;
        uint16_t word;
    };
    const Case cases[] = {
        {0, 0, 0, 0x0000},       {255, 255, 255, 0xFFFF}, {255, 0, 0, 0xF800},  {0, 255, 0, 0x07E0},
        {0, 0, 255, 0x001F},     {8, 4, 8, 0x0821},       {132, 130, 66, 0x8408}, {247, 251, 123, 0xF7CF},
    };
    for (const Case& c : cases) {
        auto words = Pack(4, 4, Flat(4, 4, c.r, c.g, c.b));
        for (uint16_t w : words) {
            ASSERT_EQ(w, c.word) << int(c.r) << "," << int(c.g) << "," << int(c.b);
            uint8_t rgb[3];
            UnpackRgb565(w, rgb);
            EXPECT_EQ(rgb[0], c.r);
            EXPECT_EQ(rgb[1], c.g);
            EXPECT_EQ(rgb[2], c.b);
        }
    }
}

// Between two steps, a block's pixels take only the two neighbouring steps and their mean is the
// colour asked for: that is what keeps a dark ramp from banding.
TEST(TexturePack, ColoursBetweenStepsDitherToTheirMean) {
    for (int v = 0; v < 256; v += 3) {
        auto words = Pack(4, 4, Flat(4, 4, uint8_t(v), uint8_t(255 - v), uint8_t(v / 2)));
        double sum[3] = {0, 0, 0};
        int lowest[3] = {255, 255, 255}, highest[3] = {0, 0, 0};
        for (uint16_t w : words) {
            uint8_t rgb[3];
            UnpackRgb565(w, rgb);
            for (int k = 0; k < 3; ++k) {
                sum[k] += rgb[k];
                lowest[k] = std::min<int>(lowest[k], rgb[k]);
                highest[k] = std::max<int>(highest[k], rgb[k]);
            }
        }
        const int want[3] = {v, 255 - v, v / 2};
        const double stepOf[3] = {255.0 / 31, 255.0 / 63, 255.0 / 31};
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(sum[k] / 16, want[k], std::ceil(stepOf[k]) / 32 + 0.01) << "value " << v << " channel " << k;
            EXPECT_LE(highest[k] - lowest[k], std::ceil(stepOf[k])) << "value " << v << " channel " << k;
        }
    }
}

TEST(TexturePack, OneTransparentPixelMakesTheTextureNotOpaque) {
    auto px = Flat(8, 8, 10, 20, 30);
    EXPECT_TRUE(IsOpaque(px.data(), 64));
    px[63 * 4 + 3] = 254;
    EXPECT_FALSE(IsOpaque(px.data(), 64));
    px[63 * 4 + 3] = 255;
    px[3] = 0;
    EXPECT_FALSE(IsOpaque(px.data(), 64));
}

TEST(TexturePack, HalvingAveragesEachBlockAndKeepsASideOfOne) {
    // 2x2 -> 1x1: the rounded mean, alpha too.
    std::vector<uint8_t> px = {0, 10, 255, 255, 1, 10, 255, 255, 2, 10, 255, 0, 3, 11, 255, 0};
    std::vector<uint8_t> out;
    HalveRgba(2, 2, px.data(), out);
    EXPECT_EQ(out, (std::vector<uint8_t>{2, 10, 255, 128}));
    // 1x4 -> 1x2: the single column stays, rows pair up.
    px = {10, 0, 0, 255, 20, 0, 0, 255, 30, 0, 0, 255, 50, 0, 0, 255};
    HalveRgba(1, 4, px.data(), out);
    EXPECT_EQ(out, (std::vector<uint8_t>{15, 0, 0, 255, 40, 0, 0, 255}));
}

}  // namespace
}  // namespace unseen
