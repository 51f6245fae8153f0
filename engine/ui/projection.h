#pragma once
// World-to-screen projection for prompts that follow 3D targets: pixels from the top-left, with the
// depth in front of the camera as z (negative behind it).
#include "engine/core/math.h"
#include "engine/render/camera_view.h"

namespace unseen {

class World;

// The main camera (the object tagged "MainCamera") as a view at the screen's size: its Camera's lens
// when it has one, else a 60-degree lens. False when there is no such object.
bool MainCameraView(World& world, CameraView& out);
// Projects with the main camera; z is 0 and the point the screen centre when there is none.
Vec3 WorldToScreenPoint(World& world, Vec3 worldPoint);

}  // namespace unseen
