// Which lights a mesh takes: those that reach its box in the world (not the sphere around it, which
// for a flat ground tile reaches lamps far above or beside it), spot lights first, then the
// strongest at the box's nearest point. A flat mesh out of view is culled by its box too.
#include <gtest/gtest.h>

#include "engine/render/camera_view.h"
#include "engine/render/render_culling.h"

namespace unseen {
namespace {

LightChoice Lamp(Vec3 position, float range, float brightness = 1) {
    LightChoice l;
    l.position = position;
    l.range = range;
    l.brightness = brightness;
    return l;
}

LightChoice Spot(Vec3 position, Vec3 direction, float range, float halfAngleDegrees) {
    LightChoice l = Lamp(position, range);
    l.spot = true;
    l.direction = direction.normalized();
    l.cosOuter = std::cos(halfAngleDegrees * kDegToRad);
    l.sinOuter = std::sin(halfAngleDegrees * kDegToRad);
    return l;
}

// A ground tile 10 m square and 0.1 m thick; and a strip 10 m long, 1 m wide, as local unit boxes.
const Vec3 kTile{5, 0.05f, 5};
const Vec3 kStrip{5, 0.05f, 0.5f};

bool Lights(const LightChoice& l, Vec3 halfSize, const Mat4& model) {
    return LightInfluence(l, WorldBox::Of({}, halfSize, model)) > 0;
}

TEST(LightChoice, ALampLightsAMeshOnlyWhereItsRangeReachesTheMeshsBox) {
    const Quat quarterTurn = Quat::Euler(0, 90, 0), eighthTurn = Quat::Euler(0, 45, 0);
    // The strip's far end, turned an eighth about y.
    const Vec3 turnedEnd = Mat4::TRS({}, eighthTurn, Vec3::one()).transformPoint({4.8f, 0, 0});
    struct Case {
        const char* what;
        LightChoice light;
        Vec3 halfSize;
        Mat4 model;
        bool lit;
    };
    const Mat4 still = Mat4::TRS({}, Quat(), Vec3::one());
    const Case cases[] = {
        // the tile's sphere (radius 7.07 m) holds the lamp, but the tile lies 4 m below and beside it
        {"beside the tile's edge, inside its sphere", Lamp({5.5f, 4, 0}, 3.5f), kTile, still, false},
        {"beyond the tile's corner, its reach into the sphere", Lamp({7.5f, 2.5f, 7.5f}, 4), kTile, still, false},
        {"high over the tile's middle, its reach into the sphere", Lamp({0, 7.5f, 0}, 6.5f), kTile, still, false},
        {"just over the tile's surface near its corner", Lamp({4.9f, 0.3f, -4.9f}, 1), kTile, still, true},
        {"high over the middle, in reach", Lamp({0, 6, 0}, 6.5f), kTile, still, true},
        {"just past its range over the tile", Lamp({0, 2.1f, 0}, 2), kTile, still, false},
        // a strip along x, turned a quarter: it runs along z
        {"over the turned strip's end", Lamp({0, 0.5f, 4.5f}, 1), kStrip, Mat4::TRS({}, quarterTurn, Vec3::one()), true},
        {"where the strip's end was before the turn", Lamp({4.5f, 0.5f, 0}, 1), kStrip,
         Mat4::TRS({}, quarterTurn, Vec3::one()), false},
        {"over the end of a strip turned an eighth", Lamp(turnedEnd + Vec3{0, 0.4f, 0}, 0.5f), kStrip,
         Mat4::TRS({}, eighthTurn, Vec3::one()), true},
        // a unit box scaled into a strip, moved, and mirrored
        {"over the scaled box's end", Lamp({29, 0.5f, 0}, 1), {0.5f, 0.5f, 0.5f}, Mat4::TRS({20, 0, 0}, Quat(), {20, 0.1f, 1}), true},
        {"beside the scaled box", Lamp({20, 0.5f, 2.5f}, 1.5f), {0.5f, 0.5f, 0.5f}, Mat4::TRS({20, 0, 0}, Quat(), {20, 0.1f, 1}), false},
        {"over the mirrored box's end", Lamp({11, 0.5f, 0}, 1), {0.5f, 0.5f, 0.5f}, Mat4::TRS({20, 0, 0}, Quat(), {-20, 0.1f, 1}), true},
        // a spot's cone: the tile's sphere holds the apex, so only the box tells the sky from the ground
        {"a spot aimed at the tile", Spot({0, 3, 0}, {0, -1, 0}, 5, 30), kTile, still, true},
        {"a spot over the tile aimed at the sky", Spot({0, 3, 0}, {0, 1, 0}, 5, 30), kTile, still, false},
        {"a spot over the tile aimed level, its cone's edge down to the tile", Spot({0, 3, 0}, {1, 0, 0}, 8, 45), kTile, still, true},
        {"a spot beside the tile aimed away", Spot({6, 0.5f, 0}, {1, 0, 0}, 5, 30), kTile, still, false},
    };
    for (const Case& c : cases) EXPECT_EQ(Lights(c.light, c.halfSize, c.model), c.lit) << c.what;
}

TEST(LightChoice, TheWorldBoxHoldsTheTurnedScaledMovedBox) {
    // local box centred on (1, 0, 0), 2 x 1 x 0.5 m halves; scaled 2 along x, turned a quarter, moved
    WorldBox box = WorldBox::Of({1, 0, 0}, {2, 1, 0.5f}, Mat4::TRS({10, 0, 0}, Quat::Euler(0, 90, 0), {2, 1, 1}));
    EXPECT_NEAR(box.centre.x, 10, 1e-4f);
    EXPECT_NEAR(std::fabs(box.centre.z), 2, 1e-4f);
    EXPECT_NEAR(box.halfSize.x, 0.5f, 1e-4f);
    EXPECT_NEAR(box.halfSize.y, 1, 1e-4f);
    EXPECT_NEAR(box.halfSize.z, 4, 1e-4f);
    EXPECT_FLOAT_EQ(box.DistanceTo(box.centre + Vec3{0.4f, 0.9f, 3.9f}), 0);
    EXPECT_NEAR(box.DistanceTo(box.centre + Vec3{3.5f, 0, -8}), 5, 1e-4f);
}

TEST(LightChoice, SpotsComeFirstThenTheStrongestAtTheBoxsNearestPoint) {
    const WorldBox tile = WorldBox::Of({}, kTile, Mat4::TRS({}, Quat(), Vec3::one()));
    const LightChoice lights[] = {
        Lamp({0, 3, 0}, 6, 1),              // 0: over the middle, 2.95 m from the surface
        Lamp({4.5f, 0.5f, 0}, 6, 1),        // 1: as bright, just over the edge: the nearest (the sphere saw a tie)
        Lamp({-3, 1.5f, 2}, 6, 0.2f),       // 2: nearer than 0 but dim
        Spot({-4, 3, -4}, {0, -1, 0}, 6, 20),  // 3: a dim spot still ranks first
        Lamp({30, 1, 0}, 6, 50),            // 4: bright, out of reach
    };
    struct Case {
        int budget;
        uint32_t layers;
        int count, spots;
        uint8_t order[4];
    };
    const Case cases[] = {
        {4, ~0u, 4, 1, {3, 1, 0, 2}},
        {2, ~0u, 2, 1, {3, 1}},
        {1, ~0u, 1, 1, {3}},
        {0, ~0u, 0, 0, {}},
    };
    for (const Case& c : cases) {
        uint8_t out[8] = {};
        int spots = -1;
        int n = ChooseLights(lights, 5, tile, c.layers, c.budget, out, spots);
        ASSERT_EQ(n, c.count) << "budget " << c.budget;
        EXPECT_EQ(spots, c.spots) << "budget " << c.budget;
        for (int i = 0; i < n; ++i) EXPECT_EQ(out[i], c.order[i]) << "budget " << c.budget << " place " << i;
    }
    // A light off the mesh's layers is passed over however near.
    LightChoice other[] = {Lamp({4.5f, 0.5f, 0}, 6, 1), Lamp({0, 3, 0}, 6, 1)};
    other[0].layers = 1u << 3;
    uint8_t out[8] = {};
    int spots = 0;
    ASSERT_EQ(ChooseLights(other, 2, tile, 1u << 1, 4, out, spots), 1);
    EXPECT_EQ(out[0], 1);
}

TEST(ViewFrustum, AFlatMeshOutsideTheViewIsCulledByItsBoxThoughItsSphereReachesIn) {
    CameraView v;
    v.position = {0, 0, 0};
    v.fieldOfView = 60;
    const ViewFrustum frustum = ViewFrustum::FromViewProjection(v.viewProjectionMatrix());
    // a 20 m square tile high above the view ahead: its sphere (14 m) reaches down into the view
    const Vec3 centre{0, 25, 20}, half{10, 0.05f, 10};
    EXPECT_TRUE(frustum.SphereVisible(centre, half.magnitude()));
    EXPECT_FALSE(frustum.BoxVisible(centre, half));
    EXPECT_TRUE(frustum.BoxVisible({0, 8, 20}, half)) << "lower, its edge in view";
    EXPECT_FALSE(frustum.BoxVisible({0, 0, -20}, half)) << "behind the eye";
}

}  // namespace
}  // namespace unseen
