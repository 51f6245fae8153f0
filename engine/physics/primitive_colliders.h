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

// Upright along the object's Y axis (the only direction supported).
class CapsuleCollider : public Collider {
public:
    float radius = 0.5f;
    float height = 2.0f;  // end to end, caps included
    int direction = 1;    // 1 = Y
    static void Reflect(TypeBuilder<CapsuleCollider>& b);
    std::unique_ptr<btCollisionShape> CreateShape(Vec3 worldScale) const override;
    void AppendLocalTriangles(TriangleList& out) const override;
};

// Shared by the capsule collider and the character controller.
void AppendCapsuleTriangles(Vec3 center, float radius, float height, TriangleList& out);
void AppendBoxTriangles(Vec3 center, Vec3 size, TriangleList& out);

}  // namespace unseen
