// The aim constraint: weight 0 keeps the pose, weight 1 points the aim axis at the target, limits
// hold, and the aim starts from the animated pose each frame instead of building on itself.
#include <gtest/gtest.h>

#include "anim_fixture.h"
#include "engine/anim/multi_aim_constraint.h"
#include "engine/core/log.h"

namespace unseen::test {
namespace {

// Sets the constraint's weight in its Update, as the game's distance-driven weight does.
class WeightDriver : public Component {
public:
    float weight = 0;
    Handle<MultiAimConstraint> constraint;
    static void Reflect(TypeBuilder<WeightDriver>& b) {
        b.field("weight", &WeightDriver::weight).field("constraint", &WeightDriver::constraint);
    }
    void Update() override {
        if (constraint) constraint->weight = weight;
    }
};

class AimTest : public AnimTest {
protected:
    AimTest() { registry.Component<WeightDriver>("WeightDriver"); }

    // Enemy at the origin turned 30 degrees right, its Head 1.5 m up looking along the enemy's
    // forward; the Target stands at `target`.
    void Load(Vec3 target, const std::string& constraintExtra = "") {
        std::string scene = R"({"objects": [
          {"name": "Enemy", "rotation": [0, 30, 0], "children": [{"name": "Head", "position": [0, 1.5, 0]}],
           "components": [{"type": "MultiAimConstraint", "constrainedObject": "Enemy/Head", "sourceObject": "Target")" +
                            constraintExtra + R"(},
                          {"type": "WeightDriver", "constraint": "Enemy"}]},
          {"name": "Target", "position": [)" +
                            std::to_string(target.x) + "," + std::to_string(target.y) + "," + std::to_string(target.z) +
                            "]}]}";
        dir.write("scenes/aim.json", scene);
        world.sceneList().Add({"aim", "scenes/aim.json"});
        std::string error;
        ASSERT_TRUE(world.LoadSceneNow("aim", &error)) << error;
        head = world.FindByPath("Enemy/Head");
        driver = world.FindObject("Enemy")->GetComponent<WeightDriver>();
    }

    Vec3 headForward() const { return head->transform().forward(); }

    GameObject* head = nullptr;
    WeightDriver* driver = nullptr;
};

void ExpectNear(Vec3 a, Vec3 b, float tolerance = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

TEST_F(AimTest, WeightZeroKeepsThePoseAndWeightOneAimsAtTheTarget) {
    Load({-4, 3.5f, 2});
    Quat rest = head->transform().rotation();
    driver->weight = 0;
    Run(0.25f);
    ExpectNear(headForward(), rest * Vec3::forward());
    driver->weight = 1;
    world.Tick(kFrame);  // the weight set in this frame's Update applies in this frame
    Vec3 wanted = (Vec3{-4, 3.5f, 2} - head->transform().position()).normalized();
    ExpectNear(headForward(), wanted);
    driver->weight = 0;
    world.Tick(kFrame);
    ExpectNear(headForward(), rest * Vec3::forward());  // dropping the weight gives the pose back
}

TEST_F(AimTest, PartialWeightIsStableFromFrameToFrame) {
    Load({5, 1.5f, 0});
    driver->weight = 0.5f;
    world.Tick(kFrame);
    Vec3 first = headForward();
    Run(1.0f);
    ExpectNear(headForward(), first);
    // Half way between the rest direction (30 degrees right of +Z) and the target (+X, 90 degrees).
    float yaw = std::atan2(first.x, first.z) * kRadToDeg;
    EXPECT_NEAR(yaw, 60.0f, 0.01f);
}

TEST_F(AimTest, YawLimitHoldsTheHeadAtItsBound) {
    // Target straight behind the enemy's left shoulder; the head may turn at most 45 degrees either way.
    Load({0, 1.5f, -5}, R"(, "yawLimits": [-45, 45])");
    driver->weight = 1;
    world.Tick(kFrame);
    Vec3 f = headForward();
    float yawFromBody = std::atan2(f.x, f.z) * kRadToDeg - 30.0f;
    EXPECT_NEAR(std::fabs(yawFromBody), 45.0f, 0.01f);
    EXPECT_NEAR(f.y, 0.0f, 1e-4f);
}

TEST_F(AimTest, AimAxisChoosesWhichLocalAxisPoints) {
    Load({3, 4.5f, 0}, R"(, "aimAxis": 2)");  // +Y at a target up and to the right
    driver->weight = 1;
    world.Tick(kFrame);
    ExpectNear(head->transform().up(), Vec3{1, 1, 0}.normalized());
}

TEST_F(AimTest, AxisOutOfRangeInSceneDataFallsBackToZWithOneWarning) {
    LogCapture log;
    Load({5, 1.5f, 0}, R"(, "aimAxis": 9)");
    driver->weight = 1;
    Run(0.5f);
    EXPECT_EQ(log.count(LogLevel::Warning), 1);
    EXPECT_TRUE(log.contains(LogLevel::Warning, "aimAxis 9"));
    ExpectNear(headForward(), Vec3::right());
}

}  // namespace
}  // namespace unseen::test
