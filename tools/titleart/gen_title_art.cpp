// Paints the title screen's pictures into content/textures/: the background, the logo, the menu's
// selection glow, the achievement medallions (one locked picture, one per achievement unlocked) and
// the gallery's concept art. Run through tools/gen-title-art; the PNGs are committed.
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "paint.h"

using namespace paint;

namespace {

// ---- palette ------------------------------------------------------------------------------------

const Color kSkyTop = Rgb(0.008f, 0.010f, 0.018f);
const Color kSkyLow = Rgb(0.040f, 0.050f, 0.066f);
const Color kInk = Rgb(0.004f, 0.004f, 0.007f);     // silhouettes
const Color kMoon = Rgb(0.82f, 0.84f, 0.80f);
const Color kLamp = Rgb(0.95f, 0.60f, 0.24f);       // a lit window
const Color kBone = Rgb(0.87f, 0.83f, 0.75f);       // text and symbols
const Color kBlood = Rgb(0.50f, 0.03f, 0.03f);
const Color kFog = Rgb(0.085f, 0.095f, 0.11f);

// Set by main from its first argument before painting starts, because Save builds its output paths
// from it.
std::string gOut;
// Pictures that could not be written. Save counts and carries on, so one bad path does not cost
// the remaining pictures, and main turns a non-zero count into exit code 1.
int gFailures = 0;
std::map<std::string, Image> gPainted;  // for the contact sheet

// Hands a finished picture to both its destinations, the contact sheet's map and the output
// folder. The map entry is made first, so a picture whose file cannot be written still appears on
// the sheet. A second picture under a name already used would be written to disk, but emplace
// would keep the first one in the map.
void Save(const Image& image, const std::string& name, bool opaque) {
    gPainted.emplace(name, image);
    std::string path = gOut + "/" + name;
    if (!image.WritePng(path, opaque)) {
        std::fprintf(stderr, "gen-title-art: cannot write %s\n", path.c_str());
        ++gFailures;
        return;
    }
    std::printf("gen-title-art: %s\n", name.c_str());
}

// Turns a distance function, negative inside a shape and positive outside, into coverage from 0 to
// 1. With a feather of 1, a distance of -0.5 gives full coverage, 0 gives a half and 0.5 gives
// none. The feather is a divisor, so it must not be 0.
Mask MaskOf(int w, int h, const std::function<float(Vec)>& distance, float feather = 1) {
    Mask m(w, h);
    // Distances are taken at pixel centres, hence the added 0.5. Sampling at the corners would
    // shift the shape by half a pixel.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) m.at(x, y) = Clamp01(0.5f - distance({x + 0.5f, y + 0.5f}) / feather);
    return m;
}

// Tints the image through a mask. The point is truncated to a mask pixel with no range check here,
// so mask and image must have the same size, as they do for the logo and the medallions.
void PaintMask(Image& img, const Mask& m, Color c, float strength = 1) {
    img.Paint([&](Vec p) { return m.at(static_cast<int>(p.x), static_cast<int>(p.y)) * strength; }, c);
}

// ---- scenery ------------------------------------------------------------------------------------

void NightSky(Image& img, float horizon, float cloudScale) {
    // Shade sets the colour outright and the old one is ignored, so the sky has to be the first
    // layer of a picture. Squaring t holds the dark top colour further down: at t = 0.5 a quarter
    // of the lower colour is mixed in.
    img.Shade([&](Vec p, Color) {
        float t = Smooth(0, horizon, p.y);
        Color c = Mix(kSkyTop, kSkyLow, t * t);
        // The smaller divisor for y squashes the noise into flat, wide clouds: a cloudScale of 420
        // stretches it over 420 px across but 189 px down. The factor t in the next step thins the
        // clouds out toward the top of the picture.
        float cloud = Fbm(p.x / cloudScale, p.y / (cloudScale * 0.45f), 5, 3.1f);
        c = Mix(c, Rgb(0.06f, 0.07f, 0.085f), Smooth(0.05f, 0.6f, cloud) * 0.55f * t);
        return c;
    });
}

// Paints glow, disc and cloud streaks in that order, so the streaks cross the disc. All but the
// streaks' pattern scales with the radius: at 58 px the glow drops to 1/e of its peak about 186 px
// from the centre.
void Moon(Image& img, Vec centre, float radius) {
    img.Paint([&](Vec p) { return std::exp(-std::pow(Length(p - centre) / (radius * 3.2f), 2.0f)) * 0.22f; },
              Rgb(0.55f, 0.62f, 0.70f));
    img.Fill([&](Vec p) { return Circle(p, centre, radius); },
             [&](Vec p) {
                 // Dividing by a share of the radius keeps the same number of blotches across a
                 // small moon as across a large one.
                 float crater = Fbm(p.x / (radius * 0.35f), p.y / (radius * 0.35f), 4, 7.7f);
                 return Mix(kMoon, Rgb(0.55f, 0.57f, 0.56f), Smooth(0.0f, 0.5f, crater) * 0.6f);
             },
             1.5f);
    // Thin streaks of cloud drifting over it.
    img.Paint([&](Vec p) {
        // Distance as a share of 2.4 radii, used below to fade the streaks. They are at full
        // strength within 0.6 radii of the centre (0.25 * 2.4) and gone at 2.4 radii, about 139 px
        // for a 58 px moon.
        float d = Length(p - centre) / (radius * 2.4f);
        // The inner noise pushes the x coordinate about, so the streaks waver. Dividing x by 170
        // and y by 13 makes them long and thin.
        float band = Fbm(p.x / 170.0f + Fbm(p.x / 60.0f, p.y / 30.0f, 2, 4.0f), p.y / 13.0f, 5, 1.3f);
        return Smooth(0.15f, 0.55f, band) * Smooth(1.0f, 0.25f, d) * 0.55f;
    }, Rgb(0.06f, 0.065f, 0.075f));
}

// A line of hills or trees: the ground is below y = edge(x).
void Skyline(Image& img, const std::function<float(float)>& edge, Color color) {
    // y grows downward, so a point below the edge gets a negative distance and is filled: with the
    // edge at 610, y = 620 gives -10.
    img.Fill([&](Vec p) { return edge(p.x) - p.y; }, color, 1.2f);
}

// Draws one limb, then grows smaller ones from its tip. The angle is in radians from straight up,
// positive leaning right. A depth of 6 makes seven generations, from 127 limbs if all forks are
// double to 1093 if all are triple.
void Branch(Image& img, Random& rng, Vec from, float angle, float length, float width, int depth) {
    Vec to = from + Vec{std::sin(angle), -std::cos(angle)} * length;
    // Bounds of the limb with room for its width and soft edge. Points beyond them get a flat 9,
    // far enough outside to leave no ink, which spares the segment distance for most of the
    // picture on hundreds of limbs.
    float minX = std::min(from.x, to.x) - width - 2, maxX = std::max(from.x, to.x) + width + 2;
    float minY = std::min(from.y, to.y) - width - 2, maxY = std::max(from.y, to.y) + width + 2;
    img.Fill([&](Vec p) {
        if (p.x < minX || p.x > maxX || p.y < minY || p.y > maxY) return 9.0f;
        return Segment(p, from, to, width);
    }, kInk, 1.0f);
    // Tested after drawing, so the last, thinnest generation is still visible. A trunk width of 10
    // shrinks by 0.62 a step to about 0.57 at depth 0; a trunk thinner than about 6.5 would stop
    // on its width earlier.
    if (depth == 0 || width < 0.6f) return;
    int children = 2 + (rng.Next() % 2);
    for (int i = 0; i < children; ++i) {
        // Even children turn left of the parent's direction and odd ones right, so a fork opens to
        // both sides. The generator is shared through the whole recursion: one more or one fewer
        // draw here changes the limbs that follow.
        float turn = rng.Uniform(0.25f, 0.75f) * (i % 2 ? 1.0f : -1.0f);
        Branch(img, rng, to, angle + turn, length * rng.Uniform(0.55f, 0.8f), width * 0.62f, depth - 1);
    }
}

// The seed fixes the shape, so the same arguments paint the same tree on a new run. The trunk
// takes 0.45 of the height (234 px of 520) and the limbs above it make up the rest, so the height
// is approximate.
void DeadTree(Image& img, Vec root, float height, float width, uint32_t seed) {
    Random rng(seed);
    Branch(img, rng, root, rng.Uniform(-0.08f, 0.08f), height * 0.45f, width, 6);
}

// Declared ahead because House puts a figure in its lit window, while the body stands further down
// with the medallion symbols.
float Figure(Vec p, Vec feet, float h);

// The old house, standing on `ground` (its centre at the ground line), 1 = about 340 px wide.
// `litWindow`: which upper window glows (-1: none); `watcher`: a figure stands in it.
void House(Image& img, Vec ground, float s, int litWindow, bool watcher) {
    // Maps house units to pixels, with the origin at the middle of the ground line and negative y
    // upward. For a house at (1190, 652) with s = 0.92, P(0, -115) is (1190, 546.2).
    auto P = [&](float x, float y) { return Vec{ground.x + x * s, ground.y + y * s}; };
    auto shape = [&](Vec p) {
        // The half height equals the distance of the centre above the ground, 115, so the wall's
        // foot lands exactly on the ground line. The tower and porch posts follow the same rule.
        float body = Box(p, P(0, -115), Vec{150 * s, 115 * s});
        float roof = Polygon(p, {P(-175, -225), P(175, -225), P(0, -335)});
        float tower = Box(p, P(-150, -150), Vec{42 * s, 150 * s});
        float spire = Polygon(p, {P(-200, -296), P(-100, -296), P(-150, -430)});
        float chimney = Box(p, P(88, -300), Vec{13 * s, 45 * s});
        float porchRoof = Polygon(p, {P(-115, -78), P(115, -78), P(95, -95), P(-95, -95)});
        float posts = std::min(Box(p, P(-100, -40), Vec{4 * s, 40 * s}), Box(p, P(100, -40), Vec{4 * s, 40 * s}));
        return std::min({body, roof, tower, spire, chimney, porchRoof, posts});
    };
    img.Fill(shape, kInk, 1.0f);
    // Windows: dark glass catching a little moonlight, one of them lit.
    struct Window {
        // x and y are a window's centre and w and h its half sizes, all in house units. litWindow
        // is an index into this list: 0 and 1 are the upper pair, 2 the tower, 3 and 4 the ground
        // floor.
        float x, y, w, h;
    } windows[] = {{-60, -165, 21, 29}, {60, -165, 19, 27}, {-150, -245, 13, 22}, {-60, -45, 19, 25}, {60, -45, 19, 25}};
    // The count is written out, so it has to change along with the list above.
    for (int i = 0; i < 5; ++i) {
        const Window& w = windows[i];
        Vec c = P(w.x, w.y);
        Vec half{w.w * s, w.h * s};
        if (i == litWindow) {
            // The glow on the wall comes before the glass, which then covers its brightest part
            // with the plain lamp gradient.
            img.Paint([&](Vec p) { return std::exp(-std::pow(Length(p - c) / (70 * s), 2.0f)) * 0.35f; }, kLamp);
            img.Fill([&](Vec p) { return Box(p, c, half); },
                     [&](Vec p) { return Mix(kLamp, Rgb(0.45f, 0.20f, 0.06f), Clamp01((p.y - c.y + half.y) / (2 * half.y))); });
            if (watcher) {
                // Someone close against the glass, head bowed, shoulders narrow.
                img.Fill([&](Vec p) {
                    // The larger of two distances keeps what lies inside both shapes, so the pane
                    // clips the figure. Its feet are 62 units below the window's centre while the
                    // pane reaches down at most 29, so the legs are cut away and the head, about
                    // 76 units above the feet, shows in the upper half.
                    return std::max(Figure(p, c + Vec{3 * s, 62 * s}, 86 * s), Box(p, c, half));
                }, Rgb(0.03f, 0.012f, 0.005f), 1.0f);
            }
            continue;  // no mullions: nothing stands between it and the glass
        } else {
            img.Fill([&](Vec p) { return Box(p, c, half); },
                     [&](Vec p) { return Mix(Rgb(0.05f, 0.06f, 0.08f), Rgb(0.012f, 0.014f, 0.02f), Clamp01((p.y - c.y + half.y) / (2 * half.y))); });
        }
        // Mullions.
        img.Fill([&](Vec p) { return std::min(Box(p, c, Vec{1.3f * s, half.y}), Box(p, c, Vec{half.x, 1.3f * s})); }, kInk, 1.0f);
    }
    // The door, ajar: a thread of light.
    img.Fill([&](Vec p) { return Box(p, P(0, -32), Vec{17 * s, 32 * s}); }, Rgb(0.01f, 0.01f, 0.012f));
    // A strip 2.8 units wide, right of the door's middle. It must follow the dark door, which
    // would otherwise paint over it.
    img.Fill([&](Vec p) { return Box(p, P(9, -32), Vec{1.4f * s, 30 * s}); }, WithAlpha(kLamp, 0.55f));
}

void GroundFog(Image& img, float top, float density, float z) {
    // Fog thickens from nothing at `top` to its full amount at the bottom edge. With a density of
    // 0.5 and a middling band of 0.5, the bottom gets 0.5 * (0.45 + 0.375), about 0.41. A call
    // veils what is already painted, so calls between layers push the earlier ones back; z picks
    // another slice of noise so that layers do not repeat.
    img.Paint([&](Vec p) {
        float t = Smooth(top, static_cast<float>(img.height()), p.y);
        float band = Fbm(p.x / 260.0f, p.y / 40.0f, 5, z) * 0.5f + 0.5f;
        return t * density * (0.45f + 0.75f * band);
    }, kFog);
}

// Darkens away from a centre given as fractions of the picture, not pixels. From the default
// centre a corner lies at sqrt(0.8² + 0.95²), about 1.24, almost the far end of the ramp, so a
// strength of 0.85 leaves roughly 0.15 of its colour. Alpha is kept.
void Vignette(Image& img, float strength, Vec centre = {0.5f, 0.5f}) {
    const float w = static_cast<float>(img.width()), h = static_cast<float>(img.height());
    img.Shade([&](Vec p, Color c) {
        float dx = (p.x / w - centre.x) * 1.6f, dy = (p.y / h - centre.y) * 1.9f;
        float k = 1 - strength * Smooth(0.35f, 1.25f, std::sqrt(dx * dx + dy * dy));
        return Color{c.r * k, c.g * k, c.b * k, c.a};
    });
}

// ---- title --------------------------------------------------------------------------------------

void TitleBackground() {
    // Layers go on from the far distance to the foreground, since later paint covers earlier. The
    // coordinates below are pixels of this size, so changing it means moving the scenery too.
    const int W = 1600, H = 900;
    Image img(W, H, kSkyTop);
    NightSky(img, 700, 420);
    Moon(img, {1230, 180}, 58);
    Skyline(img, [](float x) { return 610 + 26 * Fbm(x / 140.0f, 0.5f, 5) + 10 * std::sin(x / 300.0f); }, Rgb(0.016f, 0.019f, 0.026f));
    GroundFog(img, 540, 0.5f, 0.2f);
    Skyline(img, [](float x) { return 700 - 55 * std::exp(-std::pow((x - 1180) / 420.0f, 2.0f)) + 8 * Fbm(x / 90.0f, 2.5f, 3); },
            Rgb(0.008f, 0.009f, 0.013f));
    // The ridge just painted peaks near y = 645 around x = 1180. Standing the house at 652 sinks
    // its foot slightly into the hill, so no sky shows beneath it.
    House(img, {1190, 652}, 0.92f, 0, true);
    DeadTree(img, {905, 680}, 520, 10, 7);
    DeadTree(img, {1505, 668}, 360, 7, 21);
    // Fence posts down the slope.
    for (int i = 0; i < 14; ++i) {
        // Posts run from x = 640 to 1134, and the ground line climbs 2.2 px per 38 px step, with a
        // small sine wobble so that they do not stand in a perfect row.
        float x = 640 + i * 38.0f, y = 735 - 6 * std::sin(i * 0.9f) - i * 2.2f;
        img.Fill([&](Vec p) { return Box(p, Vec{x, y}, Vec{2.5f, 20 + (i % 3) * 4.0f}); }, kInk);
    }
    // The rail climbs 0.058 px per px, matching the posts' 2.2 / 38. Adding 99 outside x = 640 to
    // 1160 moves those points far from the line and so ends the rail there.
    img.Fill([](Vec p) { return std::fabs(p.y - (722 - (p.x - 640) * 0.058f)) - 1.2f + (p.x < 640 || p.x > 1160 ? 99 : 0); }, kInk);
    Skyline(img, [](float x) { return 780 + 30 * Fbm(x / 200.0f, 4.5f, 4); }, Rgb(0.003f, 0.003f, 0.005f));
    GroundFog(img, 640, 0.55f, 1.7f);
    // The menu side stays dark enough to read on.
    img.Shade([&](Vec p, Color c) {
        // Brightness is 0.30 up to x = 160 and rises to full at x = 992. This has to come after
        // the scenery, or later layers would stay bright on the left.
        float k = 0.30f + 0.70f * Smooth(0.10f, 0.62f, p.x / W);
        return Color{c.r * k, c.g * k, c.b * k, 1};
    });
    Vignette(img, 0.75f, {0.6f, 0.45f});
    Save(img, "title_background.png", true);
}

void TitleLogo(const Font& font) {
    const int W = 1200, H = 250;
    const float size = 236, tracking = 34;
    const std::string text = "UNSEEN";
    // With no mask the call just measures. The width then centres the real drawing: a text 1000 px
    // wide would start at x = 100. Both calls need the same size and tracking, or the name ends up
    // off centre.
    float width = font.Draw(nullptr, text, 0, 0, size, tracking);
    Mask letters(W, H);
    font.Draw(&letters, text, (W - width) * 0.5f, 202, size, tracking);
    Image img(W, H);
    // A blood-dark halo, then a faint double a few pixels off: the eye not quite catching it.
    Mask halo = letters.Blurred(16);
    PaintMask(img, halo, kBlood, 0.9f);
    // Reading the mask 10 px to the left and 3 px up makes the copy appear 10 px to the right and
    // 3 px down.
    img.Paint([&](Vec p) { return letters.Sample(p.x - 10, p.y - 3) * 0.22f; }, Rgb(0.55f, 0.12f, 0.10f));
    img.Paint(
        [&](Vec p) {
            // Blotchy wear removes up to 0.3 of a letter's coverage and the scratches up to 0.6 of
            // what is left, so a spot with both keeps 0.7 * 0.4 = 0.28. The scratch noise is
            // stretched 300 to 2.2, which gives long horizontal hairlines.
            float wear = Smooth(0.45f, 0.8f, Fbm(p.x / 22.0f, p.y / 22.0f, 4, 5.5f) * 0.5f + 0.5f);
            float scratch = Smooth(0.82f, 0.95f, std::fabs(Noise(p.x / 300.0f, p.y / 2.2f, 9.1f)));
            return letters.at(static_cast<int>(p.x), static_cast<int>(p.y)) * (1 - 0.3f * wear) * (1 - 0.6f * scratch);
        },
        [&](Vec p) { return Mix(kBone, Rgb(0.55f, 0.50f, 0.44f), Smooth(40, 215, p.y)); });
    Save(img, "title_logo.png", false);
}

// White, fading to the right and at the edges: tinted by the menu's selected colour.
void SelectionGlow() {
    // Four ramps are multiplied, so the glow reaches zero at all four borders and shows no hard
    // edge. It is at full strength from x = 36 to 120 and y = 18 to 46, then fades out toward x =
    // 512.
    Image img(512, 64);
    img.Paint([](Vec p) { return Smooth(0, 36, p.x) * Smooth(512, 120, p.x) * Smooth(0, 18, p.y) * Smooth(64, 46, p.y); },
              Rgb(1, 1, 1));
    // A solid bar over the soft left end, from x = 1 to 5 and y = 10 to 54, marks the start of the
    // selected entry.
    img.Fill([](Vec p) { return Box(p, Vec{3, 32}, Vec{2, 22}); }, Rgb(1, 1, 1));
    Save(img, "ui_selection_glow.png", false);
    // The same for centred buttons: brightest in the middle.
    Image centred(512, 64);
    // Distance from the middle column drives the fade, so both halves mirror: full within 20 px of
    // x = 256 and zero at either end.
    centred.Paint([](Vec p) { return Smooth(256, 20, std::fabs(p.x - 256)) * Smooth(0, 18, p.y) * Smooth(64, 46, p.y); }, Rgb(1, 1, 1));
    Save(centred, "ui_selection_glow_centred.png", false);
}

// ---- achievements -------------------------------------------------------------------------------

constexpr int kMedal = 256;
// The middle of a 256 px medallion. It is not derived from kMedal, and the symbols below use fixed
// pixel positions as well, so a new medallion size needs all of them changed.
const Vec kC{128, 128};

// Paints the metal as a full disc of radius 122 and lays the face, radius 110, on top, which
// leaves a 12 px rim. A locked medallion takes fixed greys and ignores the accent.
void Medallion(Image& img, Color accent, bool unlocked) {
    const Color rimLight = unlocked ? Rgb(0.78f, 0.62f, 0.38f) : Rgb(0.42f, 0.43f, 0.45f);
    const Color rimDark = unlocked ? Rgb(0.22f, 0.13f, 0.06f) : Rgb(0.07f, 0.07f, 0.08f);
    img.Fill([](Vec p) { return Circle(p, kC, 122); },
             [&](Vec p) { return Mix(rimLight, rimDark, Clamp01((p.x + p.y - 40) / 400.0f)); }, 1.5f);
    img.Fill([](Vec p) { return Circle(p, kC, 110); },
             [&](Vec p) {
                 // 0 at the centre and 1 at the face's edge, so the face darkens outward and the
                 // accent stays strongest behind the symbol.
                 float r = Length(p - kC) / 110.0f;
                 Color inner = unlocked ? Mix(WithAlpha(accent, 1), Rgb(0.02f, 0.015f, 0.015f), 0.55f) : Rgb(0.06f, 0.065f, 0.07f);
                 Color c = Mix(inner, Rgb(0.01f, 0.01f, 0.012f), Smooth(0.1f, 1.0f, r));
                 float grain = Fbm(p.x / 9.0f, p.y / 9.0f, 3, unlocked ? 2.0f : 4.0f) * 0.05f;
                 return Color{c.r + grain, c.g + grain, c.b + grain, 1};
             });
    // A bevel: light top-left, shadow bottom-right along the inner edge.
    img.Paint([](Vec p) { return Clamp01(1 - std::fabs(Circle(p, kC, 110)) / 3) * 0.5f; },
              [&](Vec p) { return p.x + p.y < 256 ? Rgb(0, 0, 0) : rimLight; });
}

// The symbol in bone over a glow of the accent colour.
void Emblem(Image& img, const std::function<float(Vec)>& symbol, Color accent) {
    // The symbol is evaluated once into a mask that serves twice: blurred for the accent glow,
    // then sharp for the symbol over it. Painting in the other order would tint the bone colour.
    Mask m = MaskOf(kMedal, kMedal, symbol, 1.2f);
    PaintMask(img, m.Blurred(7), accent, 0.9f);
    img.Paint([&](Vec p) { return m.at(static_cast<int>(p.x), static_cast<int>(p.y)); },
              [&](Vec p) { return Mix(kBone, Rgb(0.62f, 0.57f, 0.50f), Smooth(60, 200, p.y)); });
}

// A person seen from afar: thin, arms hanging, the head a little bowed to one side.
float Figure(Vec p, Vec feet, float h) {
    // Body parts are placed as fractions of h from the feet, so the figure works at any size. The
    // head's centre is 0.88 h up and its top near 0.95 h, so a figure drawn with h = 64 stands
    // about 61 px tall.
    Vec headAt = feet + Vec{h * 0.02f, -h * 0.88f};
    // The point is turned around the head's centre instead of the box itself, which tilts the head
    // without moving it.
    float head = Box(Rotate(p - headAt, 0.18f) + headAt, headAt, Vec{h * 0.055f, h * 0.07f}, h * 0.05f);
    float neck = Segment(p, feet + Vec{0, -h * 0.80f}, feet + Vec{h * 0.01f, -h * 0.84f}, h * 0.022f);
    float torso = Polygon(p, {feet + Vec{-h * 0.11f, -h * 0.79f}, feet + Vec{h * 0.10f, -h * 0.78f},
                              feet + Vec{h * 0.065f, -h * 0.46f}, feet + Vec{-h * 0.065f, -h * 0.46f}});
    float arms = std::min(Segment(p, feet + Vec{-h * 0.10f, -h * 0.76f}, feet + Vec{-h * 0.135f, -h * 0.38f}, h * 0.028f),
                          Segment(p, feet + Vec{h * 0.09f, -h * 0.75f}, feet + Vec{h * 0.12f, -h * 0.37f}, h * 0.028f));
    float legs = std::min(Segment(p, feet + Vec{-h * 0.04f, -h * 0.47f}, feet + Vec{-h * 0.05f, -h * 0.01f}, h * 0.035f),
                          Segment(p, feet + Vec{h * 0.04f, -h * 0.47f}, feet + Vec{h * 0.045f, -h * 0.01f}, h * 0.035f));
    return std::min({head, neck, torso, arms, legs});
}

// Keeps what is inside a and outside b. With a = -5, a point inside b at -2 gives 2 and is cut,
// while one outside b at 3 gives -3 and stays.
float Subtract(float a, float b) { return std::max(a, -b); }

// The key becomes part of the file name, so "Eight" is saved as achievement_Eight.png. The contact
// sheet finds these pictures by that prefix.
void Achievement(const std::string& key, Color accent, const std::function<float(Vec)>& symbol) {
    Image img(kMedal, kMedal);
    Medallion(img, accent, true);
    Emblem(img, symbol, accent);
    Save(img, "achievement_" + key + ".png", false);
}

void Achievements() {
    // The first ending: a door standing open on light, someone in it.
    Achievement("EndingA", Rgb(0.95f, 0.62f, 0.28f), [](Vec p) {
        float frame = Ring(Box(p, kC + Vec{0, 4}, Vec{40, 62}), 4.5f);
        // The figure is a hole in the light, through which the dark face shows. Its feet are at y
        // = 187, the same as the light's lower edge (132 + 55), so it stands on the threshold.
        float light = Subtract(Box(p, kC + Vec{0, 4}, Vec{33, 55}), Figure(p, kC + Vec{0, 59}, 64));
        return std::min(frame, light);
    });
    // The second: the moon over the roof.
    Achievement("EndingB", Rgb(0.52f, 0.68f, 0.95f), [](Vec p) {
        // The second disc, shifted up and to the right, bites into the first and leaves a crescent
        // open to the upper right.
        float crescent = Subtract(Circle(p, {160, 78}, 30), Circle(p, {173, 70}, 26));
        float roof = Polygon(p, {{58, 150}, {168, 150}, {113, 98}});
        float walls = Box(p, {113, 172}, {44, 24});
        float window = Box(p, {113, 168}, {9, 11});
        return std::min(crescent, Subtract(std::min(roof, walls), window));
    });
    // The third: a candle just blown out.
    Achievement("EndingC", Rgb(0.85f, 0.18f, 0.12f), [](Vec p) {
        float candle = Box(p, {128, 170}, {17, 44}, 3);
        float drip = Segment(p, {114, 128}, {114, 146}, 3.5f);
        float wick = Segment(p, {128, 126}, {130, 114}, 2);
        float smoke = 99;
        for (int i = 0; i < 5; ++i) {
            // A piece ends where the next begins, because x1 uses i + 1 in the same sine. The five
            // pieces rise from y = 108 to 48 and thin from 1.8 to 1.0.
            float y0 = 108 - i * 12.0f, y1 = y0 - 12;
            float x0 = 131 + 7 * std::sin(i * 1.3f), x1 = 131 + 7 * std::sin((i + 1) * 1.3f);
            smoke = std::min(smoke, Segment(p, {x0, y0}, {x1, y1}, 1.8f - i * 0.2f));
        }
        return std::min({candle, drip, wick, smoke});
    });
    // Art: a portrait whose eye follows you.
    Achievement("ArtChallenge", Rgb(0.66f, 0.40f, 0.86f), [](Vec p) {
        float frame = Ring(Box(p, kC, Vec{58, 66}, 3), 5);
        // The overlap of two large circles makes the almond of the eye: 62 px circles centred 40
        // px below and above the middle leave a lens from y = 106 to 150 and about 95 px wide.
        float lids = std::max(Circle(p, {128, 168}, 62), Circle(p, {128, 88}, 62));
        float eye = Subtract(Ring(lids, 3.5f), Circle(p, kC, 0));
        float iris = Subtract(Circle(p, {132, 128}, 17), Circle(p, {132, 128}, 7));
        return std::min({frame, eye, iris});
    });
    Achievement("Eight", Rgb(0.30f, 0.80f, 0.74f), [](Vec p) {
        // The two circles come within 5 px of each other (y = 123 and 128), less than the rings'
        // thickness, so they join into one digit.
        return std::min(Ring(Circle(p, {128, 94}, 29), 9), Ring(Circle(p, {128, 164}, 36), 10));
    });
    // A cat's head with its eyes open on the dark.
    Achievement("Cats", Rgb(0.74f, 0.86f, 0.25f), [](Vec p) {
        float head = Circle(p, {128, 146}, 50);
        float ears = std::min(Polygon(p, {{84, 126}, {92, 62}, {122, 102}}), Polygon(p, {{172, 126}, {164, 62}, {134, 102}}));
        // The eyes turn by opposite angles around their own centres, 22 px either side of the
        // middle, so they slant as mirror images.
        float eyes = std::min(Box(Rotate(p - Vec{106, 142}, 0.35f) + Vec{106, 142}, {106, 142}, {12, 4.5f}, 4.5f),
                              Box(Rotate(p - Vec{150, 142}, -0.35f) + Vec{150, 142}, {150, 142}, {12, 4.5f}, 4.5f));
        float nose = Polygon(p, {{121, 162}, {135, 162}, {128, 170}});
        return Subtract(std::min(head, ears), std::min(eyes, nose));
    });
    // Caught: a hand, reaching.
    Achievement("Caught", Rgb(0.80f, 0.04f, 0.04f), [](Vec p) {
        float palm = Box(p, {132, 158}, {34, 36}, 14);
        float fingers = 99;
        const float xs[] = {104, 122, 141, 159}, tops[] = {82, 66, 64, 78};
        // Fingers start at y = 150, inside the palm, whose top is at 122, so no gap shows. The
        // tips shift by -4.5, -1.5, 1.5 and 4.5 px, which fans them out.
        for (int i = 0; i < 4; ++i) fingers = std::min(fingers, Segment(p, {xs[i], 150}, {xs[i] + (i - 1.5f) * 3, tops[i]}, 8));
        float thumb = Segment(p, {102, 172}, {76, 134}, 9);
        return std::min({palm, fingers, thumb});
    });
    // The job, done: a note with its tick.
    Achievement("Job", Rgb(0.86f, 0.74f, 0.44f), [](Vec p) {
        // The turned point is used for the paper, its lines and the tick alike, so they tilt
        // together. A part tested with p would sit straight on a slanted note.
        Vec q = Rotate(p - kC, -0.12f) + kC;
        float note = Box(q, kC, Vec{46, 58}, 5);
        float lines = std::min({Box(q, {122, 92}, {28, 3}), Box(q, {122, 110}, {28, 3}), Box(q, {112, 128}, {18, 3})});
        float tick = std::min(Segment(q, {108, 160}, {124, 174}, 5), Segment(q, {124, 174}, {156, 138}, 5));
        return Subtract(note, std::min(lines, tick));
    });
    // A secret with a lit fuse.
    Achievement("Bombardiro", Rgb(1.0f, 0.50f, 0.10f), [](Vec p) {
        float bomb = Circle(p, {118, 154}, 50);
        float cap = Box(Rotate(p - Vec{150, 110}, 0.75f) + Vec{150, 110}, {150, 110}, {14, 10}, 2);
        float fuse = std::min(Segment(p, {156, 102}, {170, 80}, 3), Segment(p, {170, 80}, {188, 76}, 3));
        float spark = 99;
        for (int i = 0; i < 4; ++i) {
            // Steps of 0.785 radians are about 45 degrees, and a stroke runs 14 px both ways from
            // the spark's centre, so four strokes give eight rays.
            Vec d = Rotate(Vec{0, 1}, i * 0.785f) * 14;
            spark = std::min(spark, Segment(p, Vec{194, 70} - d, Vec{194, 70} + d, 1.8f));
        }
        float shine = Circle(p, {98, 134}, 12);
        return std::min({Subtract(bomb, shine), cap, fuse, spark});
    });

    // Locked: one cold medallion with a keyhole.
    Image locked(kMedal, kMedal);
    Medallion(locked, Rgb(0.3f, 0.3f, 0.3f), false);
    Mask hole = MaskOf(kMedal, kMedal, [](Vec p) {
        return std::min(Circle(p, {128, 108}, 22), Polygon(p, {{116, 118}, {140, 118}, {150, 178}, {106, 178}}));
    });
    // A copy moved 2 px right and down goes on first; the dark keyhole then covers all but a thin
    // lit lip at its lower right.
    locked.Paint([&](Vec p) { return hole.Sample(p.x - 2, p.y - 2) * 0.8f; }, Rgb(0.16f, 0.165f, 0.17f));
    PaintMask(locked, hole, Rgb(0.008f, 0.008f, 0.01f));
    Save(locked, "achievement_locked.png", false);
}

// ---- gallery ------------------------------------------------------------------------------------

constexpr int kArtW = 960, kArtH = 540;

// The closing step for the gallery pictures. The vignette has to come last so that it darkens the
// finished scene, foreground included.
void FinishArt(Image& img, const std::string& name) {
    Vignette(img, 0.85f);
    Save(img, name, true);
}

// The house from its gate, one window awake.
void GalleryHouse() {
    Image img(kArtW, kArtH, kSkyTop);
    NightSky(img, 420, 260);
    Moon(img, {170, 110}, 34);
    Skyline(img, [](float x) { return 395 + 18 * Fbm(x / 90.0f, 1.5f, 5); }, Rgb(0.015f, 0.018f, 0.024f));
    GroundFog(img, 330, 0.3f, 4.0f);
    House(img, {540, 462}, 0.82f, 1, true);
    DeadTree(img, {140, 500}, 480, 9, 3);
    // The gate's pillars and the path.
    img.Fill([](Vec p) { return std::min(Box(p, {330, 470}, {14, 70}), Box(p, {710, 470}, {14, 70})); }, kInk);
    img.Fill([](Vec p) { return Polygon(p, {{470, 540}, {600, 540}, {540, 452}, {510, 452}}); }, Rgb(0.03f, 0.032f, 0.036f));
    Skyline(img, [](float x) { return 500 + 14 * Fbm(x / 60.0f, 6.5f, 3); }, Rgb(0.004f, 0.004f, 0.006f));
    GroundFog(img, 420, 0.5f, 2.2f);
    FinishArt(img, "gallery_house.png");
}

// The upstairs hallway, and the door at its end.
void GalleryHallway() {
    Image img(kArtW, kArtH, Rgb(0, 0, 0));
    const Vec vp{480, 250};
    // The floor, ceiling and side walls below share these corners with the far wall, so the five
    // surfaces meet without gaps.
    const float bx0 = 405, bx1 = 555, by0 = 180, by1 = 330;  // the far wall
    auto torch = [&](Vec p) { return std::exp(-std::pow(Length(p - Vec{480, 330}) / 420.0f, 2.0f)); };
    auto surface = [&](const std::vector<Vec>& poly, Color base, float stripe) {
        img.Fill([poly](Vec p) { return Polygon(p, poly); },
                 [&, base, stripe](Vec p) {
                     // Stripes that run toward the vanishing point (boards, wallpaper).
                     Vec d = p - vp;
                     // Points at the same angle lie on one ray from the vanishing point, so
                     // stripes cut by angle converge there. A stripe value of 26 repeats about
                     // every 7 degrees, and 0 switches the stripes off.
                     float a = std::atan2(d.y, d.x);
                     float lines = stripe > 0 ? 0.75f + 0.25f * Smooth(0.6f, 0.95f, std::fabs(std::sin(a * stripe))) : 1.0f;
                     float stain = 0.8f + 0.4f * Fbm(p.x / 70.0f, p.y / 70.0f, 4, 8.0f);
                     // The 0.08 keeps a little colour where the torch hardly reaches, such as the
                     // corners of the picture.
                     float k = (0.08f + 0.92f * torch(p)) * lines * stain;
                     return Color{base.r * k, base.g * k, base.b * k, 1};
                 });
    };
    surface({{0, 540}, {960, 540}, {bx1, by1}, {bx0, by1}}, Rgb(0.16f, 0.11f, 0.07f), 26);  // floor boards
    surface({{0, 0}, {960, 0}, {bx1, by0}, {bx0, by0}}, Rgb(0.07f, 0.07f, 0.065f), 0);
    surface({{0, 0}, {bx0, by0}, {bx0, by1}, {0, 540}}, Rgb(0.13f, 0.12f, 0.10f), 0);
    surface({{960, 0}, {bx1, by0}, {bx1, by1}, {960, 540}}, Rgb(0.12f, 0.115f, 0.10f), 0);
    surface({{bx0, by0}, {bx1, by0}, {bx1, by1}, {bx0, by1}}, Rgb(0.10f, 0.095f, 0.085f), 0);
    // Wallpaper stripes and frames on the side walls.
    for (int i = 0; i < 9; ++i) {
        float t = i / 9.0f, x = bx0 * t * t;
        // The stripe's ends follow the wall's slanting edges from 0 and 540 at the picture's
        // border to 180 and 330 at the far wall. For i = 6, x is 180, the top 80 and the bottom
        // about 447. The right wall reuses these values at 960 - x.
        float top = by0 * (x / bx0), bottom = 540 - (540 - by1) * (x / bx0);
        img.Fill([&](Vec p) { return Box(p, {x, (top + bottom) / 2}, {0.8f + 2.5f * (1 - x / bx0), (bottom - top) / 2}); },
                 WithAlpha(kInk, 0.35f));
        img.Fill([&](Vec p) { return Box(p, {960 - x, (top + bottom) / 2}, {0.8f + 2.5f * (1 - x / bx0), (bottom - top) / 2}); },
                 WithAlpha(kInk, 0.35f));
    }
    img.Fill([](Vec p) { return Ring(Polygon(p, {{150, 170}, {250, 200}, {250, 300}, {150, 315}}), 4); }, Rgb(0.05f, 0.035f, 0.02f));
    img.Fill([](Vec p) { return Polygon(p, {{156, 178}, {244, 205}, {244, 295}, {156, 307}}); }, Rgb(0.03f, 0.03f, 0.035f));
    img.Fill([](Vec p) { return Ring(Polygon(p, {{790, 200}, {860, 180}, {860, 290}, {790, 285}}), 3.5f); }, Rgb(0.05f, 0.035f, 0.02f));
    // The door at the end, ajar on a cold light, and what waits in it.
    const Vec door{480, 272};
    img.Fill([&](Vec p) { return Box(p, door + Vec{0, 4}, {30, 54}); }, Rgb(0.012f, 0.01f, 0.01f));
    img.Paint([&](Vec p) { return std::exp(-std::pow(Length(p - door) / 60.0f, 2.0f)) * 0.5f; }, Rgb(0.55f, 0.65f, 0.75f));
    img.Fill([&](Vec p) { return Box(p, door + Vec{-6, 4}, {12, 52}); }, Rgb(0.62f, 0.70f, 0.78f));
    // The feet are at y = 328, the bottom of the lit gap, so the figure stands on the floor line.
    // It follows the light so that it reads as a silhouette.
    img.Fill([&](Vec p) { return Figure(p, door + Vec{-6, 56}, 78); }, kInk);
    img.Fill([&](Vec p) { return Polygon(p, {{468, 330}, {484, 330}, {560, 540}, {330, 540}}); }, WithAlpha(Rgb(0.55f, 0.62f, 0.70f), 0.05f));
    FinishArt(img, "gallery_hallway.png");
}

// The yard: the swing, the shed, and someone out in the fog.
void GalleryYard() {
    Image img(kArtW, kArtH, kSkyTop);
    NightSky(img, 400, 300);
    Moon(img, {700, 96}, 24);
    Skyline(img, [](float x) { return 380 + 20 * Fbm(x / 110.0f, 3.5f, 5); }, Rgb(0.017f, 0.02f, 0.027f));
    // The shed, far left.
    img.Fill([](Vec p) { return std::min(Box(p, {140, 360}, {70, 40}), Polygon(p, {{60, 322}, {220, 322}, {140, 282}})); },
             Rgb(0.012f, 0.013f, 0.018f));
    GroundFog(img, 300, 0.45f, 6.0f);
    // A pale figure, very far.
    img.Fill([](Vec p) { return Figure(p, {470, 402}, 46); }, Rgb(0.10f, 0.11f, 0.12f));
    // Laid over the pale figure, this fog starts about level with its head and thickens past its
    // feet at y = 402, which makes it look distant.
    GroundFog(img, 360, 0.35f, 7.3f);
    Skyline(img, [](float x) { return 440 + 12 * Fbm(x / 50.0f, 9.5f, 3); }, Rgb(0.005f, 0.005f, 0.007f));
    // The tree and its swing.
    DeadTree(img, {840, 470}, 560, 15, 11);
    // The ropes' upper ends lie within the thickness of the beam drawn two steps below, and their
    // lower ends within the seat, so the parts connect although they are placed separately.
    img.Fill([](Vec p) { return std::min(Segment(p, {640, 190}, {628, 392}, 1.2f), Segment(p, {700, 188}, {690, 390}, 1.2f)); }, kInk);
    img.Fill([](Vec p) { return Box(p, {659, 394}, {38, 4}, 1); }, kInk);
    img.Fill([](Vec p) { return Segment(p, {600, 190}, {880, 180}, 5); }, kInk);
    GroundFog(img, 430, 0.45f, 8.1f);
    FinishArt(img, "gallery_yard.png");
}

// It, in the doorway.
void GalleryWatcher() {
    Image img(kArtW, kArtH, Rgb(0.01f, 0.01f, 0.012f));
    // The room we stand in: dark walls, a floor catching the light from the door.
    img.Shade([](Vec p, Color) {
        float g = 0.02f + 0.03f * Fbm(p.x / 120.0f, p.y / 120.0f, 4, 2.0f);
        return Rgb(g, g * 0.95f, g * 0.9f);
    });
    const Vec door{480, 280};
    // Frame and opening are nested boxes. The opening covers the middle and leaves 20 px of wood
    // at the sides and 12 at the top; both end at y = 510, where the floor begins.
    img.Fill([&](Vec p) { return Box(p, door, {120, 230}); }, Rgb(0.04f, 0.028f, 0.018f));  // frame
    img.Fill([&](Vec p) { return Box(p, door + Vec{0, 6}, {100, 224}); },
             [&](Vec p) {
                 float t = Clamp01((p.y - 56) / 450.0f);
                 return Mix(Rgb(0.42f, 0.50f, 0.58f), Rgb(0.16f, 0.20f, 0.25f), t);
             });
    img.Paint([&](Vec p) { return std::exp(-std::pow(Length(p - door) / 260.0f, 2.0f)) * 0.25f; }, Rgb(0.40f, 0.48f, 0.56f));
    // The light on the floor, with its long shadow.
    img.Fill([](Vec p) { return Polygon(p, {{380, 510}, {580, 510}, {760, 540}, {200, 540}}); }, WithAlpha(Rgb(0.30f, 0.36f, 0.42f), 0.6f));
    // The shadow starts between the feet at y = 510 and widens to the bottom edge. It has to
    // follow the patch of light it falls on.
    img.Fill([](Vec p) { return Polygon(p, {{468, 510}, {494, 510}, {520, 540}, {452, 540}}); }, kInk);
    // Tall, thin, arms too long.
    auto it = [](Vec p) {
        float head = Box(p, {480, 118}, {17, 24}, 15);
        float neck = Box(p, {480, 150}, {6, 14});
        float torso = Polygon(p, {{446, 160}, {514, 160}, {500, 330}, {460, 330}});
        float legs = std::min(Segment(p, {468, 320}, {462, 506}, 9), Segment(p, {492, 320}, {500, 506}, 9));
        // Upper arm and forearm share the elbow point, so the arm bends without a break. The hand
        // at y = 420 hangs 90 px below the torso's end at 330, and the fingers reach 462.
        float arms = std::min(Segment(p, {448, 168}, {426, 300}, 6), Segment(p, {426, 300}, {420, 420}, 5));
        float arms2 = std::min(Segment(p, {512, 168}, {536, 300}, 6), Segment(p, {536, 300}, {544, 420}, 5));
        float fingers = 99;
        for (int i = 0; i < 3; ++i) {
            fingers = std::min(fingers, Segment(p, {420, 420}, {412 + i * 6.0f, 462}, 1.8f));
            fingers = std::min(fingers, Segment(p, {544, 420}, {538 + i * 6.0f, 462}, 1.8f));
        }
        return std::min({head, neck, torso, legs, arms, arms2, fingers});
    };
    img.Fill(it, kInk, 1.2f);
    // The eyes lie inside the head, 7 px either side of its middle, so they must be painted after
    // the body or it would hide them.
    img.Fill([](Vec p) { return std::min(Circle(p, {473, 118}, 2.2f), Circle(p, {487, 118}, 2.2f)); }, Rgb(0.9f, 0.9f, 0.86f));
    img.Paint([](Vec p) { return std::exp(-std::pow(Length(p - Vec{480, 118}) / 14.0f, 2.0f)) * 0.25f; }, Rgb(0.9f, 0.9f, 0.86f));
    FinishArt(img, "gallery_watcher.png");
}

}  // namespace

// Exits with 2 for missing arguments, 1 when the font cannot be read or a picture cannot be
// written, and 0 otherwise. The font is loaded before anything is painted, so a bad path leaves
// the output folder untouched.
int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: gen_title_art OUTPUT_FOLDER FONT.ttf\n");
        return 2;
    }
    gOut = argv[1];
    Font font;
    if (!font.Load(argv[2])) {
        std::fprintf(stderr, "gen-title-art: cannot read the font %s\n", argv[2]);
        return 1;
    }
    TitleBackground();
    TitleLogo(font);
    SelectionGlow();
    Achievements();
    GalleryHouse();
    GalleryHallway();
    GalleryYard();
    GalleryWatcher();
    // UNSEEN_TEXTURE_SHEET=FILE.png: everything over the menu's dark, to look at.
    if (const char* sheet = std::getenv("UNSEEN_TEXTURE_SHEET")) {
        Image out(1920, 1400, Rgb(0.03f, 0.03f, 0.04f));
        // The logo is 1200 px wide, so x = 360 centres it on the 1920 px sheet.
        out.Over(gPainted.at("title_logo.png"), 360, 0);
        int x = 0, y = 300;
        for (const auto& [name, img] : gPainted)
            if (name.rfind("achievement_", 0) == 0) {
                out.Over(img, x, y);
                x += 260;
                // Steps of 260 fit seven medallions to a row: the next would start at 1820 and end
                // past 1920. The ten pictures, in name order, fill one row and three places of the
                // second, well clear of the glow placed at x = 1400.
                if (x + 256 > 1920) x = 0, y += 260;
            }
        out.Over(gPainted.at("ui_selection_glow.png"), 1400, 560);
        out.WritePng(sheet, true);
    }
    return gFailures == 0 ? 0 : 1;
}
