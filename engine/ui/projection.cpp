#include "engine/ui/projection.h"

#include <cmath>

#include "engine/core/world.h"
#include "engine/platform/screen.h"
#if __has_include("engine/render/camera.h")
#include "engine/render/camera.h"
#define UNSEEN_UI_HAS_CAMERA 1
#endif

namespace unseen {

Vec3 ScreenProjection::WorldToScreenPoint(Vec3 world) const {
    Vec3 local = cameraRotation.inverse() * (world - cameraPosition);
    float depth = local.z;
    float halfH = std::tan(fieldOfView * 0.5f * kDegToRad);
    float halfW = halfH * (width / height);
    // Behind the camera the divisor flips sign; callers test z before using x and y.
    float d = std::fabs(depth) < 1e-6f ? 1e-6f : depth;
    float nx = local.x / (d * halfW), ny = local.y / (d * halfH);
    return {(nx * 0.5f + 0.5f) * width, (0.5f - ny * 0.5f) * height, depth};
}

bool MainCameraProjection(World& world, ScreenProjection& out) {
    GameObject* cam = world.FindWithTag("MainCamera");
    if (!cam) return false;
    out.cameraPosition = cam->transform().position();
    out.cameraRotation = cam->transform().rotation();
    if (Screen* s = world.services().Get<Screen>()) {
        out.width = static_cast<float>(s->width());
        out.height = static_cast<float>(s->height());
    }
    return true;
}

Vec3 WorldToScreenPoint(World& world, Vec3 p) {
#ifdef UNSEEN_UI_HAS_CAMERA
    if (Camera* camera = Camera::main(world)) return camera->WorldToScreenPoint(p);
#endif
    // A tagged object without a camera component: a 60-degree lens at the screen's size.
    ScreenProjection proj;
    if (!MainCameraProjection(world, proj)) return {proj.width * 0.5f, proj.height * 0.5f, 0};
    return proj.WorldToScreenPoint(p);
}

}  // namespace unseen
