/*
 * Filters trigger callbacks by tag and turns them into camera priorities and scene events. Entry
 * only raises its event; the priority is written by the stay callback and again on exit.
 */
#include "game/story/CameraTrigger.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/render/virtual_camera.h"

namespace unseen {

void CameraTrigger::Awake() {
    if (!virtualCamera)
        Log::Error(world().SceneFileOf(gameObject()) + ": CameraTrigger on '" + gameObject().path() +
                   "' has no virtualCamera; it raises no camera");
}

bool CameraTrigger::Matches(const Collider& other) const { return other.gameObject().CompareTag(triggerTag); }

// Writes a fixed value and does not remember the earlier one: with the defaults the camera goes to
// 10 while occupied and to 0 afterwards, whatever it had before.
void CameraTrigger::SetPriority(int priority) {
    if (VirtualCamera* camera = virtualCamera.get()) camera->priority = priority;
}

void CameraTrigger::OnTriggerEnter(Collider& other) {
    if (Matches(other) && !onEntered.empty()) onEntered.Invoke();
}

void CameraTrigger::OnTriggerStay(Collider& other) {
    if (Matches(other)) SetPriority(virtualCameraPriorityOnEnter);
}

void CameraTrigger::OnTriggerExit(Collider& other) {
    if (!Matches(other)) return;
    // Lowered before onExit runs, so listeners find the new priority. If another matching collider
    // is still inside, its next stay callback raises it again.
    SetPriority(virtualCameraPriorityOnExit);
    if (!onExit.empty()) onExit.Invoke();
}

void CameraTrigger::Reflect(TypeBuilder<CameraTrigger>& b) {
    using T = CameraTrigger;
    b.field("virtualCamera", &T::virtualCamera)
        .field("virtualCameraPriorityOnEnter", &T::virtualCameraPriorityOnEnter)
        .field("virtualCameraPriorityOnExit", &T::virtualCameraPriorityOnExit)
        .field("triggerTag", &T::triggerTag)
        .field("onEntered", &T::onEntered)
        .field("onExit", &T::onExit);
}

}  // namespace unseen
