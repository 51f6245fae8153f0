/*
 * Passes a component's requests on to its World, which runs the routines and holds the type
 * registry.
 */
#include "engine/core/component.h"

#include "engine/core/world.h"

namespace unseen {

Component::~Component() = default;

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // Without an object only the flag is stored, since world() goes through gameObject_.
    if (gameObject_) world().OnComponentEnabledChanged(this);
}

RoutineHandle Component::StartRoutine(Routine routine) { return world().StartRoutine(this, std::move(routine)); }

void Component::StopRoutine(RoutineHandle handle) { world().StopRoutine(handle); }

void Component::StopAllRoutines() { world().StopRoutinesOf(this); }

const TypeInfo* Component::typeInfo() const { return world().registry().typeOf(this); }

}  // namespace unseen
