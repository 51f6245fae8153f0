#pragma once
// World-to-screen projection for prompts that follow 3D targets: pixels from the top-left, with the
// depth in front of the camera as z (negative behind it).
#include "engine/core/math.h"

namespace unseen {

class World;
class GameObject;

struct ScreenProjection {
    Vec3 cameraPosition;
    Quat cameraRotation;
    float fieldOfView = 60;  // vertical, degrees
    float width = 1280, height = 720;

    Vec3 WorldToScreenPoint(Vec3 world) const;
};

// The main camera (the object tagged "MainCamera") as a projection; false when there is none.
bool MainCameraProjection(World& world, ScreenProjection& out);
// Projects with the main camera (its Camera component when it has one); z is 0 and the point the
// screen centre when there is no object tagged "MainCamera".
Vec3 WorldToScreenPoint(World& world, Vec3 worldPoint);

}  // namespace unseen
