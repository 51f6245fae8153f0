#pragma once
// Servers (input, physics, camera rig, UI, audio, renderer) run at fixed places in the frame.

namespace unseen {

class World;

enum class FramePhase {
    Input,        // devices polled, input messages delivered
    Physics,      // physics step and trigger contacts
    AfterUpdate,  // after LateUpdate: animation, crowd, camera rig
    // (components' AfterCameraUpdate runs here: the camera has its final place for the frame)
    Layout,       // UI layout, audio listener
    Render,
    EndOfFrame,   // after destruction and scene loads
};

class FrameSystem {
public:
    virtual ~FrameSystem() = default;
    virtual void OnFrame(FramePhase phase, World& world) = 0;
};

}  // namespace unseen
