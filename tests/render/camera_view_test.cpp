/*
 * Checks the camera's projection maths on plain values, with no window or GL context. ViewAt
 * builds the view for each test. World points go through WorldToScreenPoint and are compared with
 * worked pixels, then sent back through ScreenPointToRay, and last compared with the
 * view-projection matrix, so the three routes must agree on one convention.
 */
#include <gtest/gtest.h>

#include "engine/render/camera_view.h"

namespace unseen {
namespace {

// The expected pixels rest on these numbers: 800 by 400 centres the view on (400, 200).
CameraView ViewAt(Vec3 position, Quat rotation) {
    CameraView v;
    v.position = position;
    v.rotation = rotation;
    v.fieldOfView = 90;
    v.pixelWidth = 800;
    v.pixelHeight = 400;
    return v;
}

struct ProjectionCase {
    const char* what;
    Vec3 world;
    Vec3 expected;  // pixels from the top left, depth
};

TEST(CameraView, WorldToScreenPointUsesTopLeftPixelsAndSignedDepth) {
    // 90 degrees vertical at 2:1: at depth 2 the view spans y -2..2 and x -4..4.
    CameraView view = ViewAt({0, 1, 0}, Quat::identity());
    // Right edge: x 4 over a half width of 4 is 1, and (1 * 0.5 + 0.5) * 800 = 800.
    const ProjectionCase cases[] = {
        {"centre", {0, 1, 2}, {400, 200, 2}},
        {"right edge", {4, 1, 2}, {800, 200, 2}},
        {"above is toward the top", {0, 3, 2}, {400, 0, 2}},
        {"below is toward the bottom", {0, -1, 2}, {400, 400, 2}},
        {"behind has negative depth", {0, 1, -3}, {400, 200, -3}},
    };
    for (const auto& c : cases) {
        Vec3 p = view.WorldToScreenPoint(c.world);
        EXPECT_NEAR(p.x, c.expected.x, 1e-3f) << c.what;
        EXPECT_NEAR(p.y, c.expected.y, 1e-3f) << c.what;
        EXPECT_NEAR(p.z, c.expected.z, 1e-4f) << c.what;
    }
}

TEST(CameraView, DepthFollowsTheCameraRotation) {
    // Turned 90 degrees right (positive yaw), the camera looks down +X: +Z is on its left.
    CameraView view = ViewAt({0, 0, 0}, Quat::Euler(0, 90, 0));
    Vec3 ahead = view.WorldToScreenPoint({5, 0, 0});
    EXPECT_NEAR(ahead.z, 5, 1e-4f);
    EXPECT_NEAR(ahead.x, 400, 1e-2f);
    Vec3 behind = view.WorldToScreenPoint({-5, 0, 0});
    EXPECT_LT(behind.z, 0);
    // Depth 2 and 1 to the left: 400 - 400 * 1/4 = 300.
    Vec3 left = view.WorldToScreenPoint({2, 0, 1});
    EXPECT_LT(left.x, 400);
}

TEST(CameraView, ScreenPointToRayPassesBackThroughTheProjectedPoint) {
    CameraView view = ViewAt({1, 2, -3}, Quat::Euler(20, -35, 0));
    const Vec3 points[] = {{1, 2, 5}, {-4, 0, 3}, {6, 5, 2}};
    for (Vec3 world : points) {
        Vec3 screen = view.WorldToScreenPoint(world);
        // The ray runs forward, so it can only meet points with positive depth.
        ASSERT_GT(screen.z, 0);
        Ray ray = view.ScreenPointToRay({screen.x, screen.y});
        Vec3 toPoint = (world - ray.origin).normalized();
        // Within about 0.8 degrees. An overlong direction could pass this alone, hence the length
        // check next.
        EXPECT_GT(Dot(toPoint, ray.direction), 0.9999f);
        EXPECT_NEAR(ray.direction.magnitude(), 1, 1e-4f);
    }
}

TEST(CameraView, ProjectionMatrixAgreesWithWorldToScreenPoint) {
    CameraView view = ViewAt({0.5f, 1.5f, -2}, Quat::Euler(-10, 30, 0));
    Vec3 world{2, 1, 4};
    Mat4 vp = view.viewProjectionMatrix();
    // Clip coordinates by hand (transformPoint divides by w only for affine matrices).
    float clip[4];
    for (int r = 0; r < 4; ++r)
        clip[r] = vp.at(r, 0) * world.x + vp.at(r, 1) * world.y + vp.at(r, 2) * world.z + vp.at(r, 3);
    float ndcX = clip[0] / clip[3], ndcY = clip[1] / clip[3], ndcZ = clip[2] / clip[3];
    Vec3 screen = view.WorldToScreenPoint(world);
    EXPECT_NEAR((ndcX * 0.5f + 0.5f) * 800, screen.x, 1e-2f);
    // Y is flipped: NDC 1 is row 0, NDC -1 is row 400.
    EXPECT_NEAR((0.5f - ndcY * 0.5f) * 400, screen.y, 1e-2f);
    EXPECT_NEAR(clip[3], screen.z, 1e-4f);  // w is the depth
    EXPECT_GT(ndcZ, -1);
    EXPECT_LT(ndcZ, 1);
}

}  // namespace
}  // namespace unseen
