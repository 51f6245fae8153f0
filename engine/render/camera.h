#pragma once
// The scene camera. The view camera is the enabled Camera on the object tagged "MainCamera".
// Screen points are pixels from the top-left corner (as the UI lays out), z the depth in front of
// the camera (negative behind it).
#include "engine/core/component.h"
#include "engine/core/reflection.h"
#include "engine/render/camera_view.h"

namespace unseen {

class Screen;
class CameraRig;

class Camera : public Component {
public:
    float fieldOfView = 60;  // vertical, degrees
    float nearClipPlane = 0.05f;
    float farClipPlane = 150;
    // When set, the camera takes this object's position and rotation after every frame's updates
    // (the player's camera pivot). A CameraRig on the same object takes over that job.
    Handle<GameObject> follow;

    static void Reflect(TypeBuilder<Camera>& b);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // Pixel size of what the camera draws: the screen's, or 1280x720 without a screen.
    float pixelWidth() const;
    float pixelHeight() const;
    CameraView view() const;
    Vec3 WorldToScreenPoint(Vec3 world) const { return view().WorldToScreenPoint(world); }
    Ray ScreenPointToRay(Vec3 screen) const { return view().ScreenPointToRay({screen.x, screen.y}); }
    Mat4 projectionMatrix() const { return view().projectionMatrix(); }
    Mat4 worldToCameraMatrix() const { return view().viewMatrix(); }

    // Copies the follow target's pose; nothing without one.
    void ApplyFollow();

    // The main camera of the world, or null.
    static Camera* main(World& world);

    // Set by the CameraRig on the same object while it is enabled.
    CameraRig* rig() const { return rig_; }
    void setRig(CameraRig* rig) { rig_ = rig; }

private:
    const Screen* screen_ = nullptr;
    CameraRig* rig_ = nullptr;
};

}  // namespace unseen
