#pragma once
#include <vector>

#include "engine/core/math.h"

namespace unseen {

class GameObject;

// Position, rotation and scale of an object relative to its parent. World values are computed from
// the chain of parents when asked for.
class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(owner) {}

    Vec3 localPosition() const { return localPosition_; }
    Quat localRotation() const { return localRotation_; }
    Vec3 localScale() const { return localScale_; }
    void setLocalPosition(Vec3 p) { localPosition_ = p; ++version_; }
    void setLocalRotation(Quat r) { localRotation_ = r.normalized(); ++version_; }
    void setLocalScale(Vec3 s) { localScale_ = s; ++version_; }
    Vec3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void setLocalEulerAngles(Vec3 e) { setLocalRotation(Quat::Euler(e)); }

    Vec3 position() const;
    Quat rotation() const;
    Vec3 lossyScale() const;
    void setPosition(Vec3 worldPosition);
    void setRotation(Quat worldRotation);
    Vec3 eulerAngles() const { return rotation().eulerAngles(); }
    void setEulerAngles(Vec3 e) { setRotation(Quat::Euler(e)); }
    void setPositionAndRotation(Vec3 p, Quat r) { setPosition(p); setRotation(r); }

    Vec3 forward() const { return rotation() * Vec3::forward(); }
    Vec3 right() const { return rotation() * Vec3::right(); }
    Vec3 up() const { return rotation() * Vec3::up(); }

    // Turns about an axis given in the object's own space.
    void Rotate(Vec3 localAxis, float degrees) { setLocalRotation(localRotation_ * Quat::AngleAxis(degrees, localAxis)); }
    void Translate(Vec3 worldDelta) { setPosition(position() + worldDelta); }
    void LookAt(Vec3 worldTarget, Vec3 up = Vec3::up());

    Mat4 localToWorldMatrix() const;
    Vec3 TransformPoint(Vec3 local) const { return localToWorldMatrix().transformPoint(local); }
    Vec3 InverseTransformPoint(Vec3 world) const { return localToWorldMatrix().inverse().transformPoint(world); }
    Vec3 TransformDirection(Vec3 local) const { return rotation() * local; }

    // Bumped on every change of this transform (not of its parents); lets servers skip unchanged bodies.
    unsigned version() const { return version_; }

    GameObject& gameObject() const { return owner_; }

private:
    GameObject& owner_;
    Vec3 localPosition_{};
    Quat localRotation_{};
    Vec3 localScale_ = Vec3::one();
    unsigned version_ = 0;
};

}  // namespace unseen
