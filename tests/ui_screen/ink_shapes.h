#pragma once
// Finds the ink in a screenshot (bright pixels on a dark scene) and splits it into connected shapes,
// so a test can tell drawn glyphs from the boxes a font shows for characters it lacks.
#include <cstdint>
#include <vector>

namespace unseen::test {

struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool contains(int px, int py) const { return px >= x && px < x + w && py >= y && py < y + h; }
};

struct InkShape {
    PixelRect bounds;
    int pixels = 0;
    // Its bounding rectangle's outline is drawn all round, as in a missing-glyph box (hollow or crossed).
    bool boxLike = false;
};

class InkImage {
public:
    // rgba: top row first. A pixel is ink when its brightest channel reaches `level`.
    InkImage(const uint8_t* rgba, int width, int height, int level);

    int width() const { return width_; }
    int height() const { return height_; }
    bool ink(int x, int y) const { return mask_[static_cast<size_t>(y) * width_ + x] != 0; }
    // Every 8-connected shape of ink in the image.
    const std::vector<InkShape>& shapes() const { return shapes_; }

private:
    void findShapes();
    bool outlineClosed(const PixelRect& r) const;

    int width_, height_;
    std::vector<uint8_t> mask_;
    std::vector<InkShape> shapes_;
};

// What the shapes whose centre lies in `area` add up to.
struct InkSummary {
    int pixels = 0;
    int shapes = 0;
    int boxLikeShapes = 0;
    PixelRect bounds;  // of all their ink; empty when none
    float boxLikeFraction() const { return shapes ? static_cast<float>(boxLikeShapes) / shapes : 0.0f; }
};
InkSummary SummarizeInk(const InkImage& image, const PixelRect& area);

}  // namespace unseen::test
