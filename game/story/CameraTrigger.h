#pragma once
// A trigger volume that raises a virtual camera of the camera rig while a collider with `triggerTag`
// is inside, and invokes scene events when one enters and leaves. The priority is raised on every
// physics step the collider stays (not on entry), so while it remains inside this camera overrules
// another trigger that lowered it; it is lowered when the collider leaves.
//
// A camera trigger without a virtual camera is reported once when it is created; its scene events
// still run.
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/reflection.h"
#include "engine/core/scene_event.h"

namespace unseen {

class VirtualCamera;

class CameraTrigger : public Component {
public:
    // Virtual Camera Settings
    Handle<VirtualCamera> virtualCamera;
    // Priority Settings
    int virtualCameraPriorityOnEnter = 10;  // while a matching collider is inside
    int virtualCameraPriorityOnExit = 0;    // once it has left
    // Tag Settings
    std::string triggerTag = "Player";
    SceneEvent onEntered;
    SceneEvent onExit;

    void Awake() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerStay(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

    static void Reflect(TypeBuilder<CameraTrigger>& b);

private:
    bool Matches(const Collider& other) const;
    void SetPriority(int priority);
};

}  // namespace unseen
