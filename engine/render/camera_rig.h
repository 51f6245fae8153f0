#pragma once
// Sits on the main camera and shows the enabled virtual camera with the highest priority, blending
// over `blendTime` when the choice changes. When no virtual camera outranks `followPriority`, the
// camera goes back to its own follow target. While following, the player's field of view
// (Accessibility::fieldOfView) replaces the camera's own when it is set.
#include "engine/core/component.h"
#include "engine/core/frame_system.h"
#include "engine/core/reflection.h"
#include "engine/render/camera_pose.h"

namespace unseen {

class Camera;
class VirtualCamera;

class CameraRig : public Component {
public:
    float blendTime = 0.5f;    // seconds; 0 cuts
    int followPriority = 0;    // a virtual camera must be above this to take over
    bool ignoreTimeScale = false;

    static void Reflect(TypeBuilder<CameraRig>& b);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // The virtual camera the rig should show now, or null for the camera's own follow.
    VirtualCamera* Select(const std::vector<VirtualCamera*>& candidates) const;
    // One step of the rig: picks, blends and writes the camera's pose and field of view.
    void Step(float deltaSeconds, const std::vector<VirtualCamera*>& candidates);

    VirtualCamera* liveCamera() const { return _liveCamera.get(); }
    bool blending() const { return _blending; }

private:
    CameraPose followPose() const;
    CameraPose currentPose() const;

    Handle<Camera> camera_;  // on this object
    Handle<VirtualCamera> _liveCamera;
    bool _showingVirtual = false;
    CameraPose _blendFrom;
    float _blendElapsed = 0;
    bool _blending = false;
    bool _hasShown = false;
    float _ownFieldOfView = 60;
};

// Runs every camera's rig (or plain follow) after the frame's updates and animation, before the UI
// and audio read the camera.
class CameraRigSystem : public FrameSystem {
public:
    static constexpr int kOrder = 0;
    void OnFrame(FramePhase phase, World& world) override;
};

}  // namespace unseen
