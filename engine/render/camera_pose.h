#pragma once
// What a camera shows: where it is, where it looks and how wide. The rig blends between two.
#include "engine/core/math.h"
#include "engine/core/reflection.h"

namespace unseen {

struct CameraPose {
    Vec3 position;
    Quat rotation;
    float fieldOfView = 60;

    static void Reflect(TypeBuilder<CameraPose>& b);
};

// Eased (slow in, slow out) blend; t is clamped to 0..1.
CameraPose BlendPoses(const CameraPose& from, const CameraPose& to, float t);
float EaseInOut(float t);

}  // namespace unseen
