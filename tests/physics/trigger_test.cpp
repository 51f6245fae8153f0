#include <algorithm>
#include <sstream>

#include "tests/physics/physics_fixture.h"

namespace unseen::test {
namespace {

struct Entry {
    std::string receiver, what, other;
    long frame = 0;
};

class TriggerTest : public PhysicsFixture {
protected:
    void SetUp() override {
        Box("Floor", {0, -0.5f, 0}, {40, 1, 40});
        zone_ = Volume("Zone", {0, 1, 3}, {2, 2, 2});
        player_ = Character("Player", {0, 0.1f, 0});
        Record(zone_->gameObject());
        Record(player_->gameObject());
    }
    std::vector<Entry> Entries(const std::string& receiver) const {
        std::vector<Entry> out;
        for (const std::string& line : triggerLog_) {
            std::istringstream in(line);
            Entry e;
            in >> e.receiver >> e.what >> e.other >> e.frame;
            e.receiver.pop_back();  // the colon
            if (e.receiver == receiver) out.push_back(e);
        }
        return out;
    }
    // Walks the player to the middle of the zone and checks it is inside.
    void WalkIn() {
        Walk(*player_, Vec3::forward(), 3.0f, 1.0f);
        Tick();
        ASSERT_FALSE(Entries("Zone").empty());
        ASSERT_EQ(Entries("Zone").back().what, "Stay");
    }
    int Count(const std::string& receiver, const std::string& what) const {
        auto e = Entries(receiver);
        return static_cast<int>(std::count_if(e.begin(), e.end(), [&](const Entry& x) { return x.what == what; }));
    }

    BoxCollider* zone_ = nullptr;
    CharacterController* player_ = nullptr;
};

TEST_F(TriggerTest, ReportsEnterThenAStayEveryStepThenExitToBothSides) {
    Walk(*player_, Vec3::forward(), 3.0f, 3.0f);  // through the zone and out the far side
    for (const auto& [receiver, other] : {std::pair{"Zone", "Player"}, std::pair{"Player", "Zone"}}) {
        SCOPED_TRACE(receiver);
        auto e = Entries(receiver);
        ASSERT_GE(e.size(), 3u);
        EXPECT_EQ(e.front().what, "Enter");
        EXPECT_EQ(e.back().what, "Exit");
        for (const Entry& x : e) EXPECT_EQ(x.other, other);
        for (size_t i = 1; i + 1 < e.size(); ++i) {
            EXPECT_EQ(e[i].what, "Stay") << "at " << i;
            EXPECT_EQ(e[i].frame, e[i - 1].frame + 1) << "a stay on every step, at " << i;
        }
        EXPECT_EQ(e.back().frame, e[e.size() - 2].frame + 1);
        // Inside for roughly the zone's depth plus the capsule's diameter at 3 m/s.
        EXPECT_NEAR(static_cast<float>(e.size()), 3.0f / 3.0f * 60.0f, 12.0f);
    }
}

TEST_F(TriggerTest, ContactsArriveBeforeThatFramesUpdate) {
    player_->gameObject().GetComponent<TriggerRecorder>()->logUpdates = true;
    Walk(*player_, Vec3::forward(), 3.0f, 1.0f);
    auto e = Entries("Player");
    auto enter = std::find_if(e.begin(), e.end(), [](const Entry& x) { return x.what == "Enter"; });
    ASSERT_NE(enter, e.end());
    ASSERT_NE(enter + 1, e.end());
    EXPECT_EQ((enter + 1)->what, "Update");
    EXPECT_EQ((enter + 1)->other, std::to_string(enter->frame)) << "the update of the same frame follows the enter";
}

enum class Leave { DeactivateVolume, DeactivatePlayer, DisableVolumeCollider, DestroyVolume, DestroyPlayer };

std::string LeaveName(const ::testing::TestParamInfo<Leave>& info) {
    static const char* const kNames[] = {"DeactivateVolume", "DeactivatePlayer", "DisableVolumeCollider",
                                         "DestroyVolume", "DestroyPlayer"};
    return kNames[static_cast<int>(info.param)];
}

class LeaveTest : public TriggerTest, public ::testing::WithParamInterface<Leave> {};

TEST_P(LeaveTest, ReportsExitWhenEitherSideGoesAway) {
    WalkIn();
    const Leave how = GetParam();
    switch (how) {
        case Leave::DeactivateVolume: zone_->gameObject().SetActive(false); break;
        case Leave::DeactivatePlayer: player_->gameObject().SetActive(false); break;
        case Leave::DisableVolumeCollider: zone_->setEnabled(false); break;
        case Leave::DestroyVolume: world_->Destroy(&zone_->gameObject()); break;
        case Leave::DestroyPlayer: world_->Destroy(&player_->gameObject()); break;
    }
    Tick(5);
    const bool volumeGone = how != Leave::DeactivatePlayer && how != Leave::DestroyPlayer;
    const std::string survivor = volumeGone ? "Player" : "Zone";
    auto e = Entries(survivor);
    ASSERT_FALSE(e.empty());
    EXPECT_EQ(e.back().what, "Exit");
    EXPECT_EQ(Count(survivor, "Exit"), 1);
    EXPECT_EQ(Count(survivor, "Enter"), 1);
}

INSTANTIATE_TEST_SUITE_P(Ways, LeaveTest,
                         ::testing::Values(Leave::DeactivateVolume, Leave::DeactivatePlayer, Leave::DisableVolumeCollider,
                                           Leave::DestroyVolume, Leave::DestroyPlayer),
                         LeaveName);

TEST_F(TriggerTest, AVolumeSwitchedBackOnAroundTheCharacterIsEnteredAgain) {
    WalkIn();
    zone_->gameObject().SetActive(false);
    Tick(2);
    zone_->gameObject().SetActive(true);
    Tick(2);
    EXPECT_EQ(Count("Player", "Enter"), 2);
    EXPECT_EQ(Count("Player", "Exit"), 1);
    EXPECT_EQ(Entries("Player").back().what, "Stay");
}

TEST_F(TriggerTest, MorePairsInContactThanThePhysicsPoolsHoldAreAllReported) {
    // The contact pools are sized for the level (a few hundred pairs); past them Bullet takes from
    // the heap, and no contact may go missing.
    constexpr int kVolumes = 700;
    for (int i = 0; i < kVolumes; ++i) Volume("Crowd" + std::to_string(i), {0, 1, 0}, {1.5f, 1.5f, 1.5f});
    Tick(3);
    EXPECT_EQ(Count("Player", "Enter"), kVolumes);
    EXPECT_EQ(Count("Player", "Exit"), 0);
}

TEST_F(TriggerTest, AHandlerThatSwitchesTheVolumeOffGetsExactlyOneExit) {
    // Game code reacting to the contact (a one-shot trigger) changes the world mid-delivery.
    auto* recorder = player_->gameObject().GetComponent<TriggerRecorder>();
    recorder->onEnter = [&](Collider& other) { other.gameObject().SetActive(false); };
    Walk(*player_, Vec3::forward(), 3.0f, 2.0f);
    EXPECT_EQ(Count("Player", "Enter"), 1);
    EXPECT_EQ(Count("Player", "Exit"), 1);
    EXPECT_EQ(Count("Player", "Stay"), 0);
    auto z = Entries("Zone");
    ASSERT_FALSE(z.empty());
    EXPECT_EQ(z.back().what, "Exit");
}

TEST_F(TriggerTest, LeavingOneVolumeIntoAnotherReportsTheExitFirst) {
    Volume("Next", {0, 1, 5}, {2, 2, 2});  // touches the zone's far face
    Walk(*player_, Vec3::forward(), 3.0f, 3.0f);
    auto e = Entries("Player");
    auto exitZone = std::find_if(e.begin(), e.end(), [](const Entry& x) { return x.what == "Exit" && x.other == "Zone"; });
    auto enterNext = std::find_if(e.begin(), e.end(), [](const Entry& x) { return x.what == "Enter" && x.other == "Next"; });
    ASSERT_NE(exitZone, e.end());
    ASSERT_NE(enterNext, e.end());
    if (exitZone->frame == enterNext->frame) {
        EXPECT_LT(exitZone - e.begin(), enterNext - e.begin());
    }
}

TEST_F(TriggerTest, AConvexMeshVolumeHoldsWhatIsWhollyInsideIt) {
    // A view-like volume widening away from the origin, far larger than the character: a triangle
    // surface would lose the character once it is past the faces; the convex hull keeps it.
    GameObject* o = Object("Hull", {0, 0, 0});
    auto* hull = o->AddComponent<MeshCollider>();
    hull->isTrigger = true;
    hull->convex = true;
    hull->vertices = {{-1, 0, 6}, {1, 0, 6}, {-1, 3, 6}, {1, 3, 6}, {-6, 0, 30}, {6, 0, 30}, {-6, 8, 30}, {6, 8, 30}};
    Record(*o);
    Walk(*player_, Vec3::forward(), 6.0f, 2.5f);  // to z = 15, deep inside
    Tick();
    ASSERT_FALSE(Entries("Hull").empty());
    EXPECT_EQ(Entries("Hull").front().what, "Enter");
    EXPECT_EQ(Entries("Hull").back().what, "Stay");
    EXPECT_EQ(Count("Hull", "Exit"), 0);
    Walk(*player_, Vec3::forward(), 6.0f, 3.0f);  // out past the far face
    Tick();
    EXPECT_EQ(Entries("Hull").back().what, "Exit");
}

TEST_F(TriggerTest, StaticVolumesDoNotReportStaticLevelGeometry) {
    Tick(3);
    EXPECT_EQ(Count("Zone", "Enter"), 0) << "the zone rests in the floor; the floor is no visitor";
}

// A volume carried by a kinematic body stops short of, touches or overlaps a solid: only touching and
// overlapping count (a convex hull reaches a few centimetres past its points: Bullet's collision
// margin), for every kind of convex shape the level uses.
TEST_F(TriggerTest, AMovingVolumeCountsShapesThatTouchItAndNotOnesJustApart) {
    struct Case {
        const char* what;
        float gap;  // metres between the surfaces; below 0 they overlap
        bool touches;
    };
    const Case cases[] = {{"well apart", 0.3f, false}, {"just apart", 0.08f, false},
                          {"touching", 0.0f, true},    {"overlapping", -0.2f, true},
                          {"deep inside", -0.9f, true}};
    enum Solid { kBox, kSphere, kHull };
    for (Solid solid : {kBox, kSphere, kHull})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (solid == kBox ? " box" : solid == kSphere ? " sphere" : " hull"));
            triggerLog_.clear();
            // The solid's near face at x = 10; the volume (1 m cube) to its left, `gap` short of it.
            GameObject* target = Object("Solid", {10.5f, 1, 20});
            if (solid == kBox) target->AddComponent<BoxCollider>()->size = {1, 1, 1};
            if (solid == kSphere) target->AddComponent<SphereCollider>()->radius = 0.5f;
            if (solid == kHull) {
                auto* hull = target->AddComponent<MeshCollider>();
                hull->convex = true;
                hull->vertices = {{-0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, -0.5f}, {-0.5f, 0.5f, -0.5f}, {0.5f, 0.5f, -0.5f},
                                  {-0.5f, -0.5f, 0.5f},  {0.5f, -0.5f, 0.5f},  {-0.5f, 0.5f, 0.5f},  {0.5f, 0.5f, 0.5f}};
            }
            GameObject* carrier = Object("Carrier", {9.5f - c.gap, 1, 20});
            carrier->AddComponent<Rigidbody>()->isKinematic = true;
            carrier->AddComponent<BoxCollider>()->isTrigger = true;
            carrier->GetComponent<BoxCollider>()->size = {1, 1, 1};
            Record(*carrier);
            Tick(2);
            EXPECT_EQ(Count("Carrier", "Enter"), c.touches ? 1 : 0);
            world_->Destroy(target);
            world_->Destroy(carrier);
            Tick();
        }
}

TEST(TriggersWithoutPhysics, CollidersInAWorldWithoutPhysicsDoNothing) {
    TypeRegistry registry;
    RegisterCoreTypes(registry);
    RegisterPhysicsTypes(registry);
    AssetStore assets;
    World world(registry, assets);
    GameObject* zone = world.CreateObject("Zone");
    zone->AddComponent<BoxCollider>()->isTrigger = true;
    GameObject* player = world.CreateObject("Player");
    auto* cc = player->AddComponent<CharacterController>();
    world.Tick(1.0f / 60);
    EXPECT_EQ(cc->physics(), nullptr);
    world.Destroy(zone);
    world.Tick(1.0f / 60);
}

}  // namespace
}  // namespace unseen::test

namespace unseen::test {
namespace {

struct CarrierCase {
    const char* name;
    bool kinematicBody;
};

class CarriedVolumeTest : public PhysicsFixture, public ::testing::WithParamInterface<CarrierCase> {};

// A solid moved by its transform (a crate on a kinematic body, or an enemy without one moved by
// navigation) is seen by a volume standing still, even though neither has a simulated body.
TEST_P(CarriedVolumeTest, ASolidMovedThroughAStillVolumeIsReported) {
    Box("Floor", {0, -0.5f, 0}, {40, 1, 40});
    BoxCollider* zone = Volume("Zone", {0, 1, 0}, {1, 2, 1});
    BoxCollider* crate = Box("Crate", {0, 1, 6}, {1, 1, 1});
    if (GetParam().kinematicBody) crate->gameObject().AddComponent<Rigidbody>()->isKinematic = true;
    Record(zone->gameObject());
    Tick(10);
    ASSERT_TRUE(triggerLog_.empty());
    for (int i = 0; i < 120; ++i) {  // from 6 m ahead to 6 m behind
        crate->transform().Translate({0, 0, -0.1f});
        Tick();
    }
    ASSERT_FALSE(triggerLog_.empty());
    EXPECT_EQ(triggerLog_.front().rfind("Zone: Enter Crate", 0), 0u) << triggerLog_.front();
    EXPECT_EQ(triggerLog_.back().rfind("Zone: Exit Crate", 0), 0u) << triggerLog_.back();
}

INSTANTIATE_TEST_SUITE_P(Carriers, CarriedVolumeTest,
                         ::testing::Values(CarrierCase{"KinematicBody", true}, CarrierCase{"PlainObject", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsFixture, NothingStepsWhileTheTimeScaleIsZero) {
    Box("Floor", {0, -0.5f, 0}, {40, 1, 40});
    GameObject* crate = Object("Crate", {0, 3, 0});
    crate->AddComponent<SphereCollider>();
    crate->AddComponent<Rigidbody>();
    BoxCollider* zone = Volume("Zone", {0, 3, 0}, {2, 2, 2});
    Record(zone->gameObject());
    Tick(2);
    const size_t reports = triggerLog_.size();
    const float height = crate->transform().position().y;
    world_->time().timeScale = 0;
    Tick(30);
    EXPECT_EQ(crate->transform().position().y, height);
    EXPECT_EQ(triggerLog_.size(), reports) << "no stays while paused";
    world_->time().timeScale = 1;
    Tick(2);
    EXPECT_LT(crate->transform().position().y, height);
    EXPECT_GT(triggerLog_.size(), reports);
}

}  // namespace
}  // namespace unseen::test
