// Paints the game's desktop icon at the usual hicolor sizes: a lit upstairs window of the old house
// at night with someone standing close against the glass, as on the title screen. Each size is
// painted on its own grid (not scaled down from the largest), so the small ones stay crisp. Run
// through tools/gen-icon; the PNGs are committed.
#include <cstdio>
#include <string>

#include "../titleart/paint.h"

using namespace paint;

namespace {

const Color kSkyTop = Rgb(0.020f, 0.024f, 0.040f);
const Color kSkyLow = Rgb(0.070f, 0.080f, 0.100f);
const Color kInk = Rgb(0.006f, 0.006f, 0.010f);
const Color kLamp = Rgb(0.95f, 0.60f, 0.24f);
const Color kEmber = Rgb(0.45f, 0.20f, 0.06f);
const Color kBone = Rgb(0.87f, 0.83f, 0.75f);
const Color kBlood = Rgb(0.50f, 0.03f, 0.03f);

// Someone close against the glass, head bowed, shoulders narrow; `h` from the window's sill to the
// top of the head.
float Watcher(Vec p, Vec sill, float h) {
    Vec headAt = sill + Vec{-h * 0.02f, -h * 0.71f};
    float head = Box(Rotate(p - headAt, 0.22f) + headAt, headAt, Vec{h * 0.10f, h * 0.145f}, h * 0.095f);
    float neck = Segment(p, sill + Vec{h * 0.00f, -h * 0.55f}, headAt, h * 0.05f);
    float shoulders = Polygon(p, {sill + Vec{-h * 0.30f, -h * 0.30f}, sill + Vec{-h * 0.10f, -h * 0.55f},
                                  sill + Vec{h * 0.11f, -h * 0.54f}, sill + Vec{h * 0.29f, -h * 0.28f},
                                  sill + Vec{h * 0.31f, h * 0.05f}, sill + Vec{-h * 0.32f, h * 0.05f}});
    float arms = std::min(Segment(p, sill + Vec{-h * 0.26f, -h * 0.32f}, sill + Vec{-h * 0.34f, h * 0.05f}, h * 0.05f),
                          Segment(p, sill + Vec{h * 0.25f, -h * 0.30f}, sill + Vec{h * 0.33f, h * 0.05f}, h * 0.05f));
    return std::min({head, neck, shoulders, arms});
}

Image PaintIcon(int size) {
    const float S = static_cast<float>(size);
    const float px = 1.0f;  // anti-aliasing feather, in pixels at every size
    Image img(size, size);
    // The tile: a night sky in a rounded square, the house's dark wall rising into it.
    auto tile = [&](Vec p) { return Box(p, {S / 2, S / 2}, {S * 0.47f, S * 0.47f}, S * 0.16f); };
    img.Fill(tile, [&](Vec p) {
        float t = Clamp01(p.y / S);
        Color c = Mix(kSkyTop, kSkyLow, t);
        if (size >= 64) c = Mix(c, Rgb(0.09f, 0.10f, 0.12f), Smooth(0.1f, 0.7f, Fbm(p.x / (S * 0.35f), p.y / (S * 0.16f), 4, 2.3f)) * 0.5f * (1 - t));
        return c;
    }, px);
    // The moon, behind the roof's right slope.
    if (size >= 32) {
        const Vec moon{S * 0.77f, S * 0.21f};
        img.Paint([&](Vec p) { return (tile(p) < 0 ? 1.0f : 0.0f) * std::exp(-std::pow(Length(p - moon) / (S * 0.12f), 2.0f)) * 0.25f; },
                  Rgb(0.6f, 0.62f, 0.6f));
        img.Fill([&](Vec p) { return Circle(p, moon, S * 0.065f); }, Rgb(0.78f, 0.80f, 0.76f), px);
    }
    const Vec window{S * 0.5f, S * 0.58f};
    const Vec half{S * 0.17f, S * 0.22f};
    auto inTile = [&](float d, Vec p) { return std::max(d, tile(p)); };
    // The gable end of the house: wall, roof and chimney against the sky.
    img.Fill([&](Vec p) {
        float wall = Box(p, {S * 0.5f, S * 0.80f}, {S * 0.34f, S * 0.42f});
        float roof = Polygon(p, {{S * 0.10f, S * 0.42f}, {S * 0.5f, S * 0.13f}, {S * 0.90f, S * 0.42f}});
        float chimney = Box(p, {S * 0.28f, S * 0.24f}, {S * 0.045f, S * 0.10f});
        return inTile(std::min({wall, roof, chimney}), p);
    }, kInk, px);
    // The lamp's light on the wall around the window, then the glass, warm at the top, ember below.
    img.Paint([&](Vec p) {
        return (tile(p) < 0 ? 1.0f : 0.0f) * std::exp(-std::pow(Length(p - window) / (S * 0.30f), 2.0f)) * 0.22f;
    }, kLamp);
    img.Fill([&](Vec p) { return Box(p, window, half); },
             [&](Vec p) { return Mix(kLamp, kEmber, Clamp01((p.y - window.y + half.y) / (2 * half.y))); }, px);
    // It, against the glass (nothing stands between it and the glass: no mullions).
    const Vec sill = window + Vec{0, half.y};
    const float h = half.y * 1.75f;
    img.Fill([&](Vec p) { return std::max(Watcher(p, sill, h), Box(p, window, half)); }, Rgb(0.035f, 0.014f, 0.006f), px);
    // Two pale points where its eyes are, from 48 px up; a faint red breath of light at larger sizes.
    if (size >= 48) {
        Vec eyes = sill + Vec{-h * 0.02f, -h * 0.72f};
        float r = std::max(0.6f, S * 0.008f);
        Vec gap = Rotate(Vec{h * 0.045f, 0}, 0.22f);
        img.Fill([&](Vec p) { return std::min(Circle(p, eyes - gap, r), Circle(p, eyes + gap, r)); }, WithAlpha(kBone, 0.85f), px);
        if (size >= 128)
            img.Paint([&](Vec p) { return std::exp(-std::pow(Length(p - eyes) / (S * 0.04f), 2.0f)) * 0.3f; }, kBlood);
    }
    // The frame, and a thin bone-white rim so the tile reads on dark panels too.
    img.Fill([&](Vec p) { return Ring(Box(p, window, half + Vec{S * 0.02f, S * 0.02f}), S * 0.018f); }, kInk, px);
    img.Fill([&](Vec p) { return Ring(tile(p) + S * 0.012f, std::max(0.5f, S * 0.008f)); }, WithAlpha(kBone, 0.35f), px);
    return img;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: gen_icon OUTPUT_FOLDER\n");
        return 2;
    }
    int failures = 0;
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256, 512}) {
        std::string dims = std::to_string(size) + "x" + std::to_string(size);
        std::string path = std::string(argv[1]) + "/" + dims + "/com.unseen.game.png";
        if (!PaintIcon(size).WritePng(path, false)) {
            std::fprintf(stderr, "gen-icon: cannot write %s\n", path.c_str());
            ++failures;
            continue;
        }
        std::printf("gen-icon: %s\n", path.c_str());
    }
    return failures == 0 ? 0 : 1;
}
