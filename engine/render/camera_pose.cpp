/*
 * Blends two camera poses along a smooth curve.
 */
#include "engine/render/camera_pose.h"

namespace unseen {

void CameraPose::Reflect(TypeBuilder<CameraPose>& b) {
    b.field("position", &CameraPose::position)
        .field("rotation", &CameraPose::rotation)
        .field("fieldOfView", &CameraPose::fieldOfView);
}

float EaseInOut(float t) {
    t = Clamp01(t);
    // The slope is zero at both ends, so motion starts and stops gently: 0.25 gives 0.15625, 0.5
    // gives 0.5 and 0.75 gives 0.84375.
    return t * t * (3.0f - 2.0f * t);
}

CameraPose BlendPoses(const CameraPose& from, const CameraPose& to, float t) {
    float e = EaseInOut(t);
    CameraPose out;
    out.position = Lerp(from.position, to.position, e);
    out.rotation = Slerp(from.rotation, to.rotation, e);
    out.fieldOfView = from.fieldOfView + (to.fieldOfView - from.fieldOfView) * e;
    return out;
}

}  // namespace unseen
