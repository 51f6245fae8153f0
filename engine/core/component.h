#pragma once
#include <cstdint>
#include <string_view>

#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/core/routine.h"

namespace unseen {

class Collider;  // engine/physics
class World;
struct TypeInfo;

// Base of every component. The engine calls, in this order over a component's life: Awake when it is
// created (on an active object), OnEnable each time it becomes active and enabled, Start before its
// first Update, Update every frame, LateUpdate after every frame's updates, AfterCameraUpdate once the
// camera has moved, the trigger calls from
// physics, OnDisable when it stops being active and enabled, and OnDestroy at the end of the frame in
// which it was destroyed.
class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const { return gameObject_->transform(); }
    World& world() const { return gameObject_->world(); }

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const { return enabled_ && enableDelivered_; }
    bool destroyRequested() const { return destroyRequested_; }

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // The defaults mark the component as having no per-frame step, so the world stops calling it.
    virtual void Update() { wantsUpdate_ = false; }
    virtual void LateUpdate() { wantsLateUpdate_ = false; }
    // After the camera rig has placed this frame's camera and before UI layout: for components that
    // project world points to the screen.
    virtual void AfterCameraUpdate() { wantsAfterCamera_ = false; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerStay(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnApplicationFocus(bool /*hasFocus*/) {}

    // Runs a routine until its first wait, then resumes it after the frame's updates. The routine
    // ends with this component (when its object is deactivated or destroyed).
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

    template <class T>
    T* GetComponent() const { return gameObject_->GetComponent<T>(); }

    const TypeInfo* typeInfo() const;

private:
    friend class World;
    friend class GameObject;
    friend class SceneBuilder;
    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awakeCalled_ = false;
    bool enableDelivered_ = false;  // OnEnable called and OnDisable not yet
    bool started_ = false;
    bool startPending_ = false;
    bool wantsUpdate_ = true;
    bool wantsLateUpdate_ = true;
    bool wantsAfterCamera_ = true;
    bool destroyRequested_ = false;
};

}  // namespace unseen
