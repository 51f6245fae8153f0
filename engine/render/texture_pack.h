#pragma once
// CPU work on a surface texture before it goes to the driver: the 16-bit form of an opaque one and
// its mip levels. Pure functions, so they are tested without a GL context.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace unseen {

// True when every pixel's alpha is 255 (one transparent pixel is enough to say no).
bool IsOpaque(const uint8_t* rgba, size_t pixelCount);

// RGBA8 rows to RGB 5:6:5 words (red in the top bits, as GL_UNSIGNED_SHORT_5_6_5 reads them).
// A 4x4 ordered (Bayer) dither spreads each channel between its two nearest 5- or 6-bit steps, so
// a smooth ramp does not band; a value a step holds exactly stays exact. Alpha is ignored.
void PackRgb565(int width, int height, const uint8_t* rgba, uint16_t* out);

// The 5:6:5 word back to 8 bits a channel, as the driver expands it (round(v * 255 / max)).
void UnpackRgb565(uint16_t word, uint8_t rgb[3]);

// The next mip level of an RGBA8 image: each side halved (a side of 1 stays 1), each pixel the
// rounded mean of its 2x2 block, as the driver's own mip generation filters. `out` is resized.
void HalveRgba(int width, int height, const uint8_t* rgba, std::vector<uint8_t>& out);

}  // namespace unseen
