#pragma once
#include "engine/physics/collider.h"

namespace unseen {

class BoxCollider : public Collider {
public:
    Vec3 size = Vec3::one();
    static void Reflect(TypeBuilder<BoxCollider>& b);
    std::unique_ptr<btCollisionShape> CreateShape(Vec3 worldScale) const override;
    void AppendLocalTriangles(TriangleList& out) const override;
};

class SphereCollider : public Collider {
public:
    float radius = 0.5f;
    static void Reflect(TypeBuilder<SphereCollider>& b);
    std::unique_ptr<btCollisionShape> CreateShape(Vec3 worldScale) const override;
    void AppendLocalTriangles(TriangleList& out) const override;
};

// Along the object's X, Y or Z axis.
class CapsuleCollider : public Collider {
public:
    float radius = 0.5f;
    float height = 2.0f;  // end to end, caps included
    int direction = 1;    // 0 = X, 1 = Y, 2 = Z; anything else is read as Y, with a warning
    static void Reflect(TypeBuilder<CapsuleCollider>& b);
    std::unique_ptr<btCollisionShape> CreateShape(Vec3 worldScale) const override;
    void AppendLocalTriangles(TriangleList& out) const override;

private:
    int axis() const;
    mutable bool warned_ = false;
};

// Shared by the capsule collider and the character controller.
void AppendCapsuleTriangles(Vec3 center, float radius, float height, TriangleList& out);
void AppendBoxTriangles(Vec3 center, Vec3 size, TriangleList& out);

}  // namespace unseen
