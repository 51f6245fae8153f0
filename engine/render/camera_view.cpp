/*
 * Maps between world space and pixels for one pose and lens. The two matrices serve GL, while the
 * point and ray conversions use the field of view and aspect directly and undo each other for
 * points ahead of the camera.
 */
#include "engine/render/camera_view.h"

#include <cmath>

namespace unseen {

Mat4 CameraView::viewMatrix() const { return Mat4::TRS(position, rotation, Vec3::one()).inverse(); }

Mat4 CameraView::projectionMatrix() const { return Mat4::Perspective(fieldOfView, aspect(), nearClip, farClip); }

Vec3 CameraView::WorldToScreenPoint(Vec3 world) const {
    Vec3 local = rotation.inverse() * (world - position);
    float depth = local.z;
    float halfH = std::tan(fieldOfView * 0.5f * kDegToRad);
    float halfW = halfH * aspect();
    // A point on the camera plane has no screen position; keep x and y finite, callers test z first.
    float d = std::fabs(depth) < 1e-6f ? (depth < 0 ? -1e-6f : 1e-6f) : depth;
    float nx = local.x / (d * halfW);
    float ny = local.y / (d * halfH);
    // At 1280 x 720, nx = 0 and ny = 1 give (640, 0), the middle of the top edge.
    return {(nx * 0.5f + 0.5f) * pixelWidth, (0.5f - ny * 0.5f) * pixelHeight, depth};
}

Ray CameraView::ScreenPointToRay(Vec2 screen) const {
    float halfH = std::tan(fieldOfView * 0.5f * kDegToRad);
    float halfW = halfH * aspect();
    float nx = pixelWidth > 0 ? screen.x / pixelWidth * 2.0f - 1.0f : 0.0f;
    float ny = pixelHeight > 0 ? 1.0f - screen.y / pixelHeight * 2.0f : 0.0f;
    Vec3 localDir{nx * halfW, ny * halfH, 1.0f};
    Vec3 dir = (rotation * localDir).normalized();
    // localDir still has z = 1, so this lands on the near plane at every pixel.
    Vec3 origin = position + rotation * (localDir * nearClip);
    return {origin, dir};
}

}  // namespace unseen
