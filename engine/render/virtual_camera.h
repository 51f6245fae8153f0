#pragma once
// A camera placement the rig can show. The enabled one with the highest priority wins (scene
// triggers raise and lower `priority`).
#include "engine/core/component.h"
#include "engine/core/reflection.h"
#include "engine/render/camera_pose.h"

namespace unseen {

class VirtualCamera : public Component {
public:
    int priority = 10;
    // Position (plus followOffset in the target's own axes) and, without lookAt, rotation are taken
    // from this object; without it the virtual camera's own transform is used.
    Handle<GameObject> follow;
    Handle<GameObject> lookAt;  // aims at this object's position when set
    Vec3 followOffset;
    float fieldOfView = 60;

    static void Reflect(TypeBuilder<VirtualCamera>& b);

    void OnEnable() override;
    void OnDisable() override;

    CameraPose pose() const;
    // Increases each time a virtual camera is enabled; ties of priority go to the latest one.
    long activationOrder() const { return activationOrder_; }

private:
    long activationOrder_ = 0;
};

}  // namespace unseen
