#pragma once
// Where one animation curve writes: a transform property of an object, or a registered float, bool,
// Vec2, Vec3 or Color field of one of its components. Resolved once against a root object (the
// curve's path names a child below it); read and written every frame without allocating. Animators
// and timeline tracks both drive their curves through it.
#include <array>
#include <string>

#include "engine/anim/animation_clip.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/handle.h"

namespace unseen {

class TypeRegistry;

enum class CurveTargetKind { Position, Euler, Scale, Float, Bool, Vec2, Vec3, Color };

struct CurveTarget {
    CurveTargetKind kind = CurveTargetKind::Float;
    Handle<GameObject> object;    // the object written (transform kinds) or carrying the component
    Handle<Component> component;  // field kinds
    void* address = nullptr;      // field kinds: the member itself
    int first = 0;                // first component of the value the keys cover
    int count = 1;                // numbers per key
    int components = 3;           // of the whole value
    std::array<float, 4> rest{};  // the whole value when resolved (euler angles within -180..180)

    // False once the object or component written is gone.
    bool alive() const { return address ? static_cast<bool>(component) : static_cast<bool>(object); }
    // The whole current value into full[0..components).
    void Read(float* full) const;
    // The whole value from full[0..components).
    void Write(const float* full) const;
    // Writes the keyed numbers values[0..count), keeping the components the curve does not key.
    void WriteKeyed(const float* values) const;
    // Same kind, same components, same place: two curves that would fight over one value.
    bool SameSlot(const CurveTarget& other) const;
};

// Resolves `curve` below `root`; false with `why` filled ("no child 'Arm'", "Dial has no field 'x'").
bool ResolveCurveTarget(const AnimationCurve& curve, GameObject& root, const TypeRegistry& registry, CurveTarget& out,
                        std::string& why);

}  // namespace unseen
