/*
 * Loads small scenes from JSON text and checks that the colliders built from them behave as the
 * data says, including data that is wrong. Load builds the objects and passes them to the
 * fixture's world; the tests then use rays, a walking character or the triangles from
 * GatherStaticGeometry to see the resulting shapes. Tests that expect warnings create their
 * LogCapture before Load, so that messages given while building are caught.
 */
#include "engine/core/log.h"
#include "engine/core/scene_builder.h"
#include "engine/physics/static_geometry.h"
#include "tests/physics/physics_fixture.h"

namespace unseen::test {
namespace {

class SceneDataTest : public PhysicsFixture {
protected:
    void Load(const std::string& text) {
        SceneBuilder builder(*world_);
        std::vector<std::unique_ptr<GameObject>> built;
        std::vector<GameObject*> roots;
        std::string error;
        // A failed ASSERT returns from Load alone: the failure is recorded, nothing is adopted,
        // and the calling test carries on.
        ASSERT_TRUE(builder.BuildFromJson(Json::parse(text), "level.json", built, roots, error)) << error;
        world_->Adopt(built, roots, world_->activeScene());
    }
};

TEST_F(SceneDataTest, CollidersAndTheCharacterComeFromTheSceneFile) {
    Load(R"({"objects": [
        {"name": "Floor", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [20, 1, 20]}]},
        {"name": "Zone", "layer": 5, "position": [0, 1, 3],
         "components": [{"type": "SphereCollider", "isTrigger": true, "radius": 1.5}]},
        {"name": "Player", "tag": "Player", "position": [0, 0.1, 0],
         "components": [{"type": "CharacterController", "center": [0, 0.9, 0], "height": 1.8, "radius": 0.4,
                         "stepOffset": 0.4, "slopeLimit": 50, "skinWidth": 0.05}]}
    ]})");
    auto* cc = world_->FindObject("Player")->GetComponent<CharacterController>();
    ASSERT_NE(cc, nullptr);
    EXPECT_FLOAT_EQ(cc->stepOffset, 0.4f);
    EXPECT_FLOAT_EQ(cc->skinWidth, 0.05f);
    Record(*world_->FindObject("Zone"));
    // Walks 3 m, from the origin to the zone's centre. The sphere's radius of 1.5 puts its near
    // side at z = 1.5, so the character is inside by the end.
    Walk(*cc, Vec3::forward(), 3, 1.0f);
    EXPECT_NEAR(cc->transform().position().y, 0.05f, 0.01f) << "stands on the floor, skin above it";
    ASSERT_FALSE(triggerLog_.empty());
    // Searching with rfind from position 0 tests for a prefix, which leaves out the frame number
    // at the end of the line.
    EXPECT_EQ(triggerLog_.front().rfind("Zone: Enter Player", 0), 0u) << triggerLog_.front();
    RaycastHit hit;
    EXPECT_TRUE(physics_->Raycast({0, 1, 0}, Vec3::forward(), 10, LayerMask::Of({5}), hit, true));
}

TEST_F(SceneDataTest, MeshIndicesPastTheVerticesAreSkippedWithOneWarning) {
    LogCapture log;
    Load(R"({"objects": [{"name": "Level", "children": [{"name": "Ground", "components": [{"type": "MeshCollider",
        "vertices": [[-5, 0, -5], [-5, 0, 5], [5, 0, 5], [5, 0, -5]],
        "indices": [0, 1, 2, 0, 2, 9, 0, 2, 3, 7, 7]}]}]}]})");
    RaycastHit hit;
    // Four vertices make 9 a bad index, so the second triple is dropped, and the closing 7, 7 is
    // no full triangle. At x = 2, z = -1 the ray falls on the half made by 0, 2, 3, the triple
    // after the bad one, so reading has to go on past it.
    EXPECT_TRUE(physics_->Raycast({2, 1, -1}, {0, -1, 0}, 5, LayerMask{~0u}, hit)) << "the good triangles collide";
    EXPECT_NEAR(hit.point.y, 0, 1e-4f);
    EXPECT_EQ(log.count(LogLevel::Warning), 2) << "one for the bad index, one for the partial triangle";
    EXPECT_TRUE(log.contains(LogLevel::Warning, "'Level/Ground'"));
    EXPECT_TRUE(log.contains(LogLevel::Warning, "indices[3..5]"));
}

TEST_F(SceneDataTest, AnUnknownPrimitiveLeavesAnEmptyColliderAndAWarning) {
    LogCapture log;
    Load(R"({"objects": [{"name": "Odd", "components": [{"type": "MeshCollider", "primitive": "donut"}]}]})");
    RaycastHit hit;
    EXPECT_FALSE(physics_->Raycast({0, 5, 0}, {0, -1, 0}, 10, LayerMask{~0u}, hit));
    EXPECT_TRUE(log.contains(LogLevel::Warning, "unknown primitive 'donut'"));
}

TEST_F(SceneDataTest, StaticGeometryHoldsOnlyFixedSolidsInWorldSpaceFacingOutward) {
    // Only the floor and the ramp qualify. The others are a trigger, a crate with a Rigidbody, an
    // inactive object, and a plain sphere that is left out because its parent is a character.
    Load(R"({"objects": [
        {"name": "Floor", "position": [10, -0.5, 0], "scale": [2, 1, 1],
         "components": [{"type": "BoxCollider", "size": [10, 1, 10]}]},
        {"name": "Zone", "components": [{"type": "BoxCollider", "isTrigger": true}]},
        {"name": "Crate", "position": [0, 3, 0], "components": [{"type": "BoxCollider"}, {"type": "Rigidbody"}]},
        {"name": "Hidden", "active": false, "components": [{"type": "BoxCollider"}]},
        {"name": "Player", "components": [{"type": "CharacterController"}],
         "children": [{"name": "Feet", "components": [{"type": "SphereCollider"}]}]},
        {"name": "Ramp", "position": [0, 0, 20], "components": [{"type": "MeshCollider", "primitive": "ramp"}]}
    ]})");
    world_->services().Set<PhysicsWorld>(nullptr);  // works from the objects alone
    std::vector<float> v;
    std::vector<int> t;
    GatherStaticGeometry(*world_, v, t);
    ASSERT_EQ(t.size(), (12u + 8u) * 3u) << "the floor's box and the ramp's wedge";
    float minX = 1e9f, maxX = -1e9f;
    // The floor comes first in the scene, so its eight corners are the first 24 floats. Its 10 m
    // box scaled by 2 and centred on x = 10 spans 0 to 20, which shows that scale and position are
    // both applied.
    for (size_t i = 0; i < 8 * 3; i += 3) {
        minX = std::min(minX, v[i]);
        maxX = std::max(maxX, v[i]);
    }
    EXPECT_FLOAT_EQ(minX, 0.0f);
    EXPECT_FLOAT_EQ(maxX, 20.0f);
    // Every triangle of the floor faces away from its centre, as a navigation bake expects.
    const Vec3 boxCentre{10, -0.5f, 0};
    for (size_t k = 0; k < 12 * 3; k += 3) {
        auto at = [&](int i) { return Vec3{v[i * 3], v[i * 3 + 1], v[i * 3 + 2]}; };
        Vec3 a = at(t[k]), b = at(t[k + 1]), c = at(t[k + 2]);
        // The corner order decides the sign of this normal. For a triangle on top, the offset from
        // the box's centre has y = +0.5, so the normal has to point up for the product to be
        // positive.
        Vec3 normal = Cross(b - a, c - a);
        EXPECT_GT(Dot(normal, (a + b + c) / 3.0f - boxCentre), 0) << "triangle " << k / 3;
    }
    // Indices count whole vertices in the one shared list, so the ramp's must be shifted past the
    // floor's eight.
    for (int index : t) ASSERT_LT(index, static_cast<int>(v.size() / 3));
}

}  // namespace
}  // namespace unseen::test

namespace unseen::test {
namespace {

TEST_F(SceneDataTest, CapsulesLieAlongTheirDirectionAxis) {
    LogCapture log;
    Load(R"({"objects": [
        {"name": "X", "position": [0, 0, 0], "components": [{"type": "CapsuleCollider", "radius": 0.2, "height": 4, "direction": 0}]},
        {"name": "Z", "position": [0, 0, 10], "components": [{"type": "CapsuleCollider", "radius": 0.2, "height": 4, "direction": 2}]},
        {"name": "Odd", "position": [0, 0, 20], "components": [{"type": "CapsuleCollider", "radius": 0.2, "height": 4, "direction": 7}]}
    ]})");
    struct Case {
        Vec3 origin;
        bool hits;
    };
    // Rays straight down at 1.5 m from each capsule's centre along X, then along Z.
    const Case cases[] = {{{1.5f, 5, 0}, true}, {{0, 5, 1.5f}, false},  {{1.5f, 5, 10}, false},
                          {{0, 5, 11.5f}, true}, {{1.5f, 5, 20}, false}, {{0, 5, 21.5f}, false}};
    // A height of 4 reaches 2 m each way along the capsule's axis but only 0.2 m across it, so a
    // ray 1.5 m out hits along that axis alone. The capsule with direction 7 is missed on both, so
    // it lies along neither X nor Z.
    for (const Case& c : cases) {
        RaycastHit hit;
        EXPECT_EQ(physics_->Raycast(c.origin, {0, -1, 0}, 10, LayerMask{~0u}, hit), c.hits)
            << "down from " << c.origin.x << ", " << c.origin.z;
    }
    EXPECT_TRUE(log.contains(LogLevel::Warning, "direction 7"));
    std::vector<float> v;
    std::vector<int> t;
    GatherStaticGeometry(*world_, v, t);
    float maxX = -1e9f;
    // The other two capsules stand at z = 10 and z = 20, so keeping vertices within 0.5 m of z = 0
    // picks out the X capsule.
    for (size_t i = 0; i < v.size(); i += 3)
        if (std::fabs(v[i + 2]) < 0.5f) maxX = std::max(maxX, v[i]);
    EXPECT_NEAR(maxX, 2.0f, 1e-4f) << "the X capsule's mesh reaches 2 m along X";
}

}  // namespace
}  // namespace unseen::test
