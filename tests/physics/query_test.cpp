/*
 * Checks what rays and sphere queries report for a set of boxes, and which pairs of layers may
 * touch. The query tests place boxes with faces at known distances, so the expected hit can be
 * worked out by hand. Where an object is moved or given another layer, a Tick comes before the
 * next query. The layer tests walk a character and drop a crate instead, then judge by where both
 * end up and by the shared trigger log.
 */
#include "engine/core/log.h"
#include "tests/physics/physics_fixture.h"

namespace unseen::test {
namespace {

class QueryTest : public PhysicsFixture {};

struct RayCase {
    const char* name;
    LayerMask mask;
    float maxDistance;
    bool hitTriggers;
    const char* expected;  // object hit, or "" for none
    float distance;
};

class RayTest : public QueryTest, public ::testing::WithParamInterface<RayCase> {};

TEST_P(RayTest, IsBlockedOnlyByLayersInTheMask) {
    const RayCase c = GetParam();
    Volume("Fog", {0, 0, 3}, {4, 4, 1}, 3);    // a trigger volume, face at z = 2.5
    Box("Glass", {0, 0, 5.5f}, {4, 4, 1}, 3);  // face at z = 5
    Box("Wall", {0, 0, 10.5f}, {4, 4, 1}, 4);  // face at z = 10
    RaycastHit hit;
    // The direction is deliberately not of unit length: distances still have to come out in
    // metres, so the glass is reported at 5 and not at 2.5, and maxDistance is held to the same
    // scale.
    bool found = physics_->Raycast({0, 0, 0}, {0, 0, 2}, c.maxDistance, c.mask, hit, c.hitTriggers);
    ASSERT_EQ(found, std::string(c.expected) != "") << c.name;
    if (!found) return;
    ASSERT_NE(hit.collider, nullptr);
    EXPECT_EQ(hit.collider->gameObject().name(), c.expected);
    EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
    // The ray starts at the origin and runs along +Z, so the hit point's z equals the distance,
    // and the face it meets looks back along -Z.
    EXPECT_NEAR(hit.point.z, c.distance, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1, 1e-3f);
}

// The fog is nearest in every case but shows up only when triggers are asked for. The short ray
// ends at 4.9, 10 cm before the glass.
INSTANTIATE_TEST_SUITE_P(
    Masks, RayTest,
    ::testing::Values(RayCase{"both layers", LayerMask::Of({3, 4}), 100, false, "Glass", 5},
                      RayCase{"wall layer only", LayerMask::Of({4}), 100, false, "Wall", 10},
                      RayCase{"other layers", LayerMask::Of({0, 5}), 100, false, "", 0},
                      RayCase{"empty mask", LayerMask{}, 100, false, "", 0},
                      RayCase{"too short", LayerMask::Of({3, 4}), 4.9f, false, "", 0},
                      RayCase{"triggers asked for", LayerMask::Of({3, 4}), 100, true, "Fog", 2.5f},
                      RayCase{"all layers", LayerMask{~0u}, 100, false, "Glass", 5}),
    [](const auto& info) {
        std::string n = info.param.name;
        // GoogleTest allows no spaces in a parameter name, so "both layers" becomes both_layers.
        // The names must also stay unique within the suite.
        for (char& ch : n)
            if (ch == ' ') ch = '_';
        return n;
    });

TEST_F(QueryTest, RaysSeeAStaticColliderWhereItsObjectWasMoved) {
    BoxCollider* door = Box("Door", {0, 0, 5}, {4, 4, 1});
    RaycastHit hit;
    ASSERT_TRUE(physics_->Raycast({0, 0, 0}, Vec3::forward(), 100, LayerMask{~0u}, hit));
    // The door now spans x from 8 to 12, clear of the ray at x = 0. It has no Rigidbody, so this
    // covers a static collider following its transform.
    door->transform().setPosition({10, 0, 5});  // slid aside
    Tick();
    EXPECT_FALSE(physics_->Raycast({0, 0, 0}, Vec3::forward(), 100, LayerMask{~0u}, hit));
}

TEST_F(QueryTest, CheckSphereTouchesSolidsOnTheMaskAndIgnoresTriggers) {
    // The ground's top lies at y = 0 and the zone spans y from 2 to 4, so a sphere at y = 3 with
    // radius 0.5 is wholly inside the zone and far from the ground.
    Box("Ground", {0, -0.5f, 0}, {10, 1, 10}, 6);
    Volume("Zone", {0, 3, 0}, {4, 2, 4}, 6);
    struct Case {
        Vec3 center;
        float radius;
        LayerMask mask;
        bool touches;
    };
    const Case cases[] = {
        {{0, 0.3f, 0}, 0.5f, LayerMask::Of({6}), true},   // the ground check of a standing player
        {{0, 0.6f, 0}, 0.5f, LayerMask::Of({6}), false},  // 10 cm above the ground
        {{0, 0.3f, 0}, 0.5f, LayerMask::Of({1}), false},  // ground not on the mask
        {{0, 3, 0}, 0.5f, LayerMask::Of({6}), false},     // inside the trigger volume only
    };
    for (const Case& c : cases) {
        EXPECT_EQ(physics_->CheckSphere(c.center, c.radius, c.mask), c.touches)
            << "at y " << c.center.y << " mask " << c.mask.bits;
    }
    std::vector<Collider*> found;
    // The same sphere with triggers allowed finds the zone, which shows that the last case above
    // missed it for being a trigger and not for being out of reach.
    physics_->OverlapSphere({0, 3, 0}, 0.5f, LayerMask::Of({6}), found, true);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0]->gameObject().name(), "Zone");
}

TEST_F(QueryTest, SphereQueriesCountOnlyShapesTheyTouch) {
    Box("Ground", {0, -0.5f, 0}, {200, 1, 200}, 6);  // a level's floor
    Tick(1);
    struct Case {
        float gap;  // between the sphere's bottom and the ground, m
        bool touches;
    } cases[] = {{-0.01f, true}, {0.0001f, false}, {0.02f, false}, {0.06f, false}, {0.10f, false}};
    // One list serves all cases without being cleared here, so OverlapSphere has to replace its
    // contents: the first case leaves one collider in it and the second expects none.
    std::vector<Collider*> found;
    for (const Case& c : cases) {
        // Puts the sphere's bottom at the gap: for 0.06 the centre is at 0.21 and the bottom at
        // 0.06. Even 0.1 mm of air must count as apart, so no collision margin may leak into the
        // answer.
        Vec3 center{0, 0.15f + c.gap, 0};
        EXPECT_EQ(physics_->CheckSphere(center, 0.15f, LayerMask::Of({6})), c.touches) << "gap " << c.gap;
        physics_->OverlapSphere(center, 0.15f, LayerMask::Of({6}), found, false);
        EXPECT_EQ(found.size(), c.touches ? 1u : 0u) << "gap " << c.gap;
    }
}

struct LayerCase {
    int a, b;
    bool collide;
};

class LayerTest : public QueryTest, public ::testing::WithParamInterface<LayerCase> {
protected:
    // Runs before any object exists, so the pair is already off when the colliders are made.
    void SetUp() override { physics_->SetLayerCollision(2, 2, false); }
};

TEST_P(LayerTest, TheMatrixAppliesToTriggersMoversAndBodies) {
    const LayerCase c = GetParam();
    // The pair is set once but read in both orders, as the matrix has to be symmetric.
    EXPECT_EQ(physics_->GetLayerCollision(c.a, c.b), c.collide);
    EXPECT_EQ(physics_->GetLayerCollision(c.b, c.a), c.collide);
    Box("Floor", {0, -0.5f, 0}, {40, 1, 40}, c.a);
    // Trigger volume on layer a, character on layer b.
    Volume("Zone", {0, 1, 2}, {2, 2, 1}, c.a);
    Record(*world_->FindObject("Zone"));
    CharacterController* cc = Character("Player", {0, 0.1f, 0});
    // Character puts its object on layer 0, so the layer is changed afterwards, before the first
    // step.
    cc->gameObject().setLayer(c.b);
    // A wall on layer a across the character's path further on.
    Box("Wall", {0, 1, 6}, {10, 2, 1}, c.a);
    // A falling crate on layer b above the floor.
    GameObject* crate = Object("Crate", {5, 2, 0}, c.b);
    crate->AddComponent<BoxCollider>();
    crate->AddComponent<Rigidbody>();
    // 3 m/s for 3 s is 9 m of travel. The zone starts at z = 1.5 and the wall's near face is at
    // 5.5, so a character that is not stopped ends well beyond the wall.
    Walk(*cc, Vec3::forward(), 3.0f, 3.0f);
    EXPECT_EQ(!triggerLog_.empty(), c.collide) << "trigger contact";
    EXPECT_EQ(cc->transform().position().z < 5.5f, c.collide) << "wall stops the character";
    EXPECT_EQ(crate->transform().position().y > -0.5f, c.collide) << "floor holds the crate";
}

// Layer 2 is paired with 0 in both orders to show that switching off 2 with 2 leaves its other
// pairs alone; 3 with 3 shows that a layer meets itself unless told otherwise.
INSTANTIATE_TEST_SUITE_P(Pairs, LayerTest,
                         ::testing::Values(LayerCase{2, 2, false}, LayerCase{2, 0, true}, LayerCase{0, 2, true},
                                           LayerCase{0, 0, true}, LayerCase{3, 3, true}),
                         [](const auto& info) {
                             return "Layer" + std::to_string(info.param.a) + "With" + std::to_string(info.param.b);
                         });

TEST_F(QueryTest, TurningALayerPairOffLaterSeparatesBodiesAlreadyInContact) {
    Box("Floor", {0, -0.5f, 0}, {40, 1, 40}, 2);
    GameObject* crate = Object("Crate", {0, 1, 0}, 2);
    crate->AddComponent<BoxCollider>();
    crate->AddComponent<Rigidbody>();
    Tick(60);
    ASSERT_NEAR(crate->transform().position().y, 0.5f, 0.05f);
    // The crate already rests on the floor, its centre half its height up, so the change has to
    // reach existing contacts and not just new ones.
    physics_->SetLayerCollision(2, 2, false);
    Tick(30);
    EXPECT_LT(crate->transform().position().y, 0.0f);
}

TEST_F(QueryTest, BadLayerNumbersAreRefusedWithAWarning) {
    LogCapture log;
    physics_->SetLayerCollision(2, 40, false);
    EXPECT_TRUE(log.contains(LogLevel::Warning, "SetLayerCollision"));
    EXPECT_FALSE(physics_->GetLayerCollision(-1, 0));
    // The refused call must leave the rest of layer 2's row as it was; 31 is still a valid layer
    // number.
    EXPECT_TRUE(physics_->GetLayerCollision(2, 31));
}

}  // namespace
}  // namespace unseen::test

namespace unseen::test {
namespace {

TEST_F(QueryTest, ARayStartingInsideAColliderDoesNotHitIt) {
    // The enemy's line-of-sight ray starts at the player, inside the player's own collider.
    Box("Body", {0, 1, 0}, {1, 2, 1});
    // The near face is at z = 5. The ray leaves the body at z = 0.5, and that way out must not
    // count as a hit.
    Box("Wall", {0, 1, 5.5f}, {4, 4, 1});
    RaycastHit hit;
    ASSERT_TRUE(physics_->Raycast({0, 1, 0}, Vec3::forward(), 100, LayerMask{~0u}, hit));
    EXPECT_EQ(hit.collider->gameObject().name(), "Wall");
    EXPECT_NEAR(hit.distance, 5, 1e-3f);
}

}  // namespace
}  // namespace unseen::test

namespace unseen::test {
namespace {

TEST_F(QueryTest, AnObjectsNewLayerCountsFromTheNextStep) {
    BoxCollider* wall = Box("Wall", {0, 0, 5.5f}, {4, 4, 1}, 3);
    RaycastHit hit;
    ASSERT_TRUE(physics_->Raycast({0, 0, 0}, Vec3::forward(), 100, LayerMask::Of({3}), hit));
    wall->gameObject().setLayer(7);
    Tick();
    EXPECT_FALSE(physics_->Raycast({0, 0, 0}, Vec3::forward(), 100, LayerMask::Of({3}), hit));
    // Both masks are tried after the step: the wall has to leave layer 3 as well as join layer 7.
    EXPECT_TRUE(physics_->Raycast({0, 0, 0}, Vec3::forward(), 100, LayerMask::Of({7}), hit));
}

}  // namespace
}  // namespace unseen::test

namespace unseen::test {
namespace {

// A scene-sized batch of colliders (made in one step, in rows, as a large scene's first frame makes
// them), then half of them destroyed at once: every ray meets exactly the boxes that are left, and
// the bodies left are counted right, also after boxes are added again.
TEST_F(QueryTest, AFullRowOfBoxesMadeAndHalfDestroyedAtOnceAnswersEveryRay) {
    constexpr int kRows = 50, kColumns = 50;  // 2,500 boxes, 2 m apart, 1 m wide
    std::vector<BoxCollider*> boxes;
    // Boxes are stored row by row, so a box's index is r * kColumns + c; the ray loop below relies
    // on this order.
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c)
            boxes.push_back(Box("Box" + std::to_string(r) + "_" + std::to_string(c), {c * 2.0f, 0, r * 2.0f}, {1, 1, 1}));
    Tick();
    EXPECT_EQ(physics_->bodyCount(), kRows * kColumns);
    // Removes the even indices. The row length is even, so columns 0, 2, 4 and so on go in every
    // row and 1,250 boxes stay. The pointers to destroyed boxes are not used again.
    for (size_t i = 0; i < boxes.size(); i += 2) world_->Destroy(&boxes[i]->gameObject());
    world_->FlushDestroyed();
    EXPECT_EQ(physics_->bodyCount(), kRows * kColumns / 2);
    // Stands at x = -4, outside the grid, so it can't answer a ray meant for a grid box.
    Box("Late", {-4, 0, 0}, {1, 1, 1});
    Tick();
    EXPECT_EQ(physics_->bodyCount(), kRows * kColumns / 2 + 1);
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c) {
            RaycastHit hit;
            // Row 3, column 4 has index 154 and is gone; column 5 has index 155 and is kept.
            bool kept = (r * kColumns + c) % 2 == 1;
            ASSERT_EQ(physics_->Raycast({c * 2.0f, 5, r * 2.0f}, {0, -1, 0}, 10, LayerMask{~0u}, hit), kept)
                << "row " << r << ", column " << c;
            if (kept) EXPECT_EQ(hit.collider->gameObject().name(), "Box" + std::to_string(r) + "_" + std::to_string(c));
        }
    RaycastHit hit;
    ASSERT_TRUE(physics_->Raycast({-4, 5, 0}, {0, -1, 0}, 10, LayerMask{~0u}, hit));
    EXPECT_EQ(hit.collider->gameObject().name(), "Late");
}

}  // namespace
}  // namespace unseen::test
