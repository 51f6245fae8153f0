/*
 * Aims one axis of an object at a target by rewriting the object's local rotation on each Apply.
 * The component registers with the AnimationSystem while enabled. Between calls it remembers the
 * unconstrained rotation and the rotation it last wrote, and comparing the latter with the
 * transform tells it whether something else has posed the object since.
 */
#include "engine/anim/multi_aim_constraint.h"

#include <cmath>

#include "engine/anim/animation_system.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace unseen {

void MultiAimConstraint::Reflect(TypeBuilder<MultiAimConstraint>& b) {
    b.field("constrainedObject", &MultiAimConstraint::constrainedObject)
        .field("sourceObject", &MultiAimConstraint::sourceObject)
        .field("aimAxis", &MultiAimConstraint::aimAxis)
        .field("weight", &MultiAimConstraint::weight)
        .field("yawLimits", &MultiAimConstraint::yawLimits)
        .field("pitchLimits", &MultiAimConstraint::pitchLimits)
        .state("_baseRotation", &MultiAimConstraint::_baseRotation)
        .state("_writtenRotation", &MultiAimConstraint::_writtenRotation)
        .state("_hasBase", &MultiAimConstraint::_hasBase);
}

void MultiAimConstraint::Awake() {
    // Must run before OnEnable, which registers only if the system was found.
    system_ = world().services().Get<AnimationSystem>();
    int axis = static_cast<int>(aimAxis);
    if (axis < 0 || axis > static_cast<int>(AimAxis::NegativeZ)) {
        Log::Warning("MultiAimConstraint on '" + gameObject().path() + "': aimAxis " + std::to_string(axis) +
                     " is not 0 to 5 (X, -X, Y, -Y, Z, -Z); aiming with Z");
        aimAxis = AimAxis::Z;
    }
}
void MultiAimConstraint::OnEnable() {
    if (system_) system_->Add(this);
}
void MultiAimConstraint::OnDisable() {
    if (system_) system_->Remove(this);
}

// The rotation that carries +Z onto the aim axis.
static Quat AxisFromForward(AimAxis axis) {
    switch (axis) {
        case AimAxis::X: return Quat::AngleAxis(90, Vec3::up());
        case AimAxis::NegativeX: return Quat::AngleAxis(-90, Vec3::up());
        case AimAxis::Y: return Quat::AngleAxis(-90, Vec3::right());
        case AimAxis::NegativeY: return Quat::AngleAxis(90, Vec3::right());
        case AimAxis::Z: return Quat::identity();
        case AimAxis::NegativeZ: return Quat::AngleAxis(180, Vec3::up());
    }
    // Reached only by a value outside the enum, for instance one set after Awake checked it; it
    // then aims with Z.
    return Quat::identity();
}

void MultiAimConstraint::Apply() {
    GameObject* constrained = constrainedObject ? constrainedObject.get() : &gameObject();
    if (!sourceObject) return;
    Transform& t = constrained->transform();
    // Whatever else wrote the rotation since our last write (an animator, game code) is the new
    // unconstrained pose; otherwise keep the one we had, so the aim never builds on itself.
    if (!_hasBase || !(t.localRotation() == _writtenRotation)) {
        _baseRotation = t.localRotation();
        _hasBase = true;
    }
    Quat aimed = _baseRotation;
    Vec3 toTarget = sourceObject->transform().position() - t.position();
    // With the target practically at the object's own position there is no direction to aim in, so
    // `aimed` stays the base rotation.
    if (toTarget.sqrMagnitude() > 1e-10f) {
        GameObject* parent = constrained->parent();
        Quat parentRotation = parent ? parent->transform().rotation() : Quat::identity();
        Quat axis = AxisFromForward(aimAxis);
        Quat frame = _baseRotation * axis;  // +Z of this frame is the aim axis at rest
        // The target direction as seen from the rest frame, where x is right, y is up and z is
        // straight ahead. A target at (1, 0, 1) gives a yaw of 45 degrees; with yawLimits of -30
        // to 30 it stops at 30.
        Vec3 d = (parentRotation * frame).inverse() * toTarget;
        float yaw = std::atan2(d.x, d.z) * kRadToDeg;
        // The minus sign makes a target above the axis give a negative pitch, in line with
        // positive tilting down.
        float pitch = std::atan2(-d.y, std::sqrt(d.x * d.x + d.z * d.z)) * kRadToDeg;
        yaw = Clamp(yaw, yawLimits.x, yawLimits.y);
        pitch = Clamp(pitch, pitchLimits.x, pitchLimits.y);
        // Undoing `axis` at the end turns the aimed frame back into the object's own rotation. At
        // zero yaw and pitch the product is frame * axis.inverse(), which is just _baseRotation.
        aimed = frame * Quat::Euler(pitch, yaw, 0) * axis.inverse();
    }
    t.setLocalRotation(Slerp(_baseRotation, aimed, Clamp01(weight)));
    // Read back from the transform instead of kept from the Slerp, so the next call compares like
    // with like even if the setter adjusts the value.
    _writtenRotation = t.localRotation();
}

}  // namespace unseen
