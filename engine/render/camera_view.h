#pragma once
// Pure camera math: a pose, a lens and a pixel size. Needs no GL, so the UI and tests use it
// headless. Screen points are in pixels with the origin at the top left (x right, y down), matching
// the UI; their z is the depth along the camera's forward axis, negative behind the camera.
#include "engine/core/math.h"

namespace unseen {

struct Ray {
    Vec3 origin;
    Vec3 direction;  // unit length
    Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

struct CameraView {
    Vec3 position;
    Quat rotation;
    float fieldOfView = 60;  // vertical, degrees
    float nearClip = 0.1f;
    float farClip = 200;
    float pixelWidth = 1280;
    float pixelHeight = 720;

    float aspect() const { return pixelHeight > 0 ? pixelWidth / pixelHeight : 1.0f; }
    // World to camera space (camera looks down +Z, +Y up).
    Mat4 viewMatrix() const;
    // Camera space to OpenGL clip space.
    Mat4 projectionMatrix() const;
    Mat4 viewProjectionMatrix() const { return projectionMatrix() * viewMatrix(); }

    Vec3 WorldToScreenPoint(Vec3 world) const;
    // Through the pixel (x, y) (top-left origin); starts on the near plane.
    Ray ScreenPointToRay(Vec2 screen) const;
};

}  // namespace unseen
