/*
 * Computes world-space values by walking owner_.parent() up to the root. No world value is cached,
 * so a read reflects the parents as they are now and costs more the deeper the object sits. The
 * world setters convert into the parent's space and go through the local setters, which bump
 * version_.
 */
#include "engine/core/transform.h"

#include "engine/core/game_object.h"

namespace unseen {

Vec3 Transform::position() const {
    const GameObject* p = owner_.parent();
    if (!p) return localPosition_;
    return p->transform().localToWorldMatrix().transformPoint(localPosition_);
}

Quat Transform::rotation() const {
    const GameObject* p = owner_.parent();
    return p ? p->transform().rotation() * localRotation_ : localRotation_;
}

Vec3 Transform::lossyScale() const {
    const GameObject* p = owner_.parent();
    return p ? Scale(p->transform().lossyScale(), localScale_) : localScale_;
}

void Transform::setPosition(Vec3 worldPosition) {
    const GameObject* p = owner_.parent();
    setLocalPosition(p ? p->transform().localToWorldMatrix().inverse().transformPoint(worldPosition) : worldPosition);
}

void Transform::setRotation(Quat worldRotation) {
    const GameObject* p = owner_.parent();
    setLocalRotation(p ? p->transform().rotation().inverse() * worldRotation : worldRotation);
}

void Transform::LookAt(Vec3 worldTarget, Vec3 up) {
    Vec3 dir = worldTarget - position();
    // A squared length under 1e-10 means a target within about 0.00001 units, too near to give a
    // direction, so the rotation is kept.
    if (dir.sqrMagnitude() < 1e-10f) return;
    setRotation(Quat::LookRotation(dir, up));
}

Mat4 Transform::localToWorldMatrix() const {
    Mat4 local = Mat4::TRS(localPosition_, localRotation_, localScale_);
    const GameObject* p = owner_.parent();
    return p ? p->transform().localToWorldMatrix() * local : local;
}

}  // namespace unseen
