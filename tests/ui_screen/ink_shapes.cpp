/*
 * Reduces RGBA pixels to a mask of bright ones, flood-fills the mask into connected shapes and
 * tests each for a closed outline. The constructor does all of this, so the shape list is complete
 * once the object exists and the source pixels are no longer needed. SummarizeInk() then adds up
 * the finished shapes by area.
 */
#include "tests/ui_screen/ink_shapes.h"

#include <algorithm>

namespace unseen::test {

InkImage::InkImage(const uint8_t* rgba, int width, int height, int level)
    : width_(width), height_(height), mask_(static_cast<size_t>(width) * height) {
    for (size_t i = 0; i < mask_.size(); ++i) {
        const uint8_t* p = rgba + i * 4;
        // The brightest channel decides and alpha is ignored: at level 150, pure red of 200 is ink
        // just as white is.
        mask_[i] = std::max({p[0], p[1], p[2]}) >= level;
    }
    findShapes();
}

void InkImage::findShapes() {
    std::vector<uint8_t> seen(mask_.size());
    std::vector<int> stack;
    for (int start = 0; start < static_cast<int>(mask_.size()); ++start) {
        if (!mask_[start] || seen[start]) continue;
        // The box starts inside out, so the first pixel sets all four sides.
        int x0 = width_, y0 = height_, x1 = -1, y1 = -1, pixels = 0;
        stack.push_back(start);
        // Pixels are marked when pushed, not when popped, so none is stacked or counted twice.
        seen[start] = 1;
        while (!stack.empty()) {
            int i = stack.back();
            stack.pop_back();
            int x = i % width_, y = i / width_;
            ++pixels;
            x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    int nx = x + dx, ny = y + dy;
                    // Must come before the index is formed: x = -1 would otherwise land on the end
                    // of the row above.
                    if (nx < 0 || ny < 0 || nx >= width_ || ny >= height_) continue;
                    int n = ny * width_ + nx;
                    if (mask_[n] && !seen[n]) {
                        seen[n] = 1;
                        stack.push_back(n);
                    }
                }
        }
        InkShape s;
        // Both ends are inclusive, hence the + 1: columns 3 to 5 are 3 wide.
        s.bounds = {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
        s.pixels = pixels;
        s.boxLike = outlineClosed(s.bounds);
        shapes_.push_back(s);
    }
}

bool InkImage::outlineClosed(const PixelRect& r) const {
    // Strokes, dots and dashes have trivially "closed" outlines; a box has room inside.
    if (r.w < 8 || r.h < 8) return false;
    // Each point of the outline must have ink within two pixels inward (anti-aliasing softens edges).
    auto near = [&](int x, int y, int dx, int dy) {
        for (int k = 0; k < 2; ++k)
            if (ink(x + dx * k, y + dy * k)) return true;
        return false;
    };
    // Two opposite sides are probed per step, and corners count in both loops. An 8x8 box makes 32
    // probes and needs 28, so four may miss.
    int covered = 0, total = 0;
    for (int x = r.x; x < r.x + r.w; ++x, total += 2)
        covered += near(x, r.y, 0, 1) + near(x, r.y + r.h - 1, 0, -1);
    for (int y = r.y; y < r.y + r.h; ++y, total += 2)
        covered += near(r.x, y, 1, 0) + near(r.x + r.w - 1, y, -1, 0);
    return covered >= total * 9 / 10;
}

InkSummary SummarizeInk(const InkImage& image, const PixelRect& area) {
    InkSummary sum;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    for (const InkShape& s : image.shapes()) {
        // A shape counts whole or not at all, so the summed bounds can reach outside `area`.
        if (!area.contains(s.bounds.x + s.bounds.w / 2, s.bounds.y + s.bounds.h / 2)) continue;
        // The first match seeds the box; the initial zeros would otherwise drag it to the image's
        // corner.
        if (sum.shapes == 0) x0 = s.bounds.x, y0 = s.bounds.y, x1 = s.bounds.x + s.bounds.w, y1 = s.bounds.y + s.bounds.h;
        x0 = std::min(x0, s.bounds.x), y0 = std::min(y0, s.bounds.y);
        x1 = std::max(x1, s.bounds.x + s.bounds.w), y1 = std::max(y1, s.bounds.y + s.bounds.h);
        sum.pixels += s.pixels;
        ++sum.shapes;
        sum.boxLikeShapes += s.boxLike;
    }
    if (sum.shapes) sum.bounds = {x0, y0, x1 - x0, y1 - y0};
    return sum;
}

}  // namespace unseen::test
