/*
 * Pins down the sign conventions of rotations and checks that conversions and inverses undo each
 * other, by comparing transformed vectors within a small tolerance.
 */
#include <gtest/gtest.h>

#include "engine/core/math.h"

namespace unseen {
namespace {

void ExpectNear(Vec3 a, Vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST(MathTest, PositiveYawTurnsRightAndPositivePitchTiltsDown) {
    ExpectNear(Quat::Euler(0, 90, 0) * Vec3::forward(), Vec3::right());
    ExpectNear(Quat::Euler(90, 0, 0) * Vec3::forward(), -Vec3::up());
}

TEST(MathTest, EulerAnglesRoundTrip) {
    const Vec3 cases[] = {{10, 20, 30}, {0, 270, 0}, {350, 45, 0}, {80, 190, 5}};
    // Rotated axes are compared, not angles, since different angle triples can describe one
    // rotation: a pitch of 350 equals -10. Forward and up together fix the whole orientation.
    for (Vec3 e : cases) {
        Quat q = Quat::Euler(e);
        Quat back = Quat::Euler(q.eulerAngles());
        ExpectNear(back * Vec3::forward(), q * Vec3::forward());
        ExpectNear(back * Vec3::up(), q * Vec3::up());
    }
}

TEST(MathTest, LookRotationFacesTheDirection) {
    // Normalized because rotating the unit forward vector gives a unit vector.
    Vec3 dir = Vec3{1, 0, 1}.normalized();
    ExpectNear(Quat::LookRotation(dir) * Vec3::forward(), dir);
}

TEST(MathTest, MatrixInverseUndoesTrs) {
    Mat4 m = Mat4::TRS({1, 2, 3}, Quat::Euler(10, 20, 30), {2, 2, 2});
    ExpectNear(m.inverse().transformPoint(m.transformPoint({4, 5, 6})), {4, 5, 6});
}

}  // namespace
}  // namespace unseen
