#pragma once
// Collision shapes as components. A collider joins the physics world while it is active and enabled;
// without a PhysicsWorld service (a test world without physics) it does nothing.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/reflection.h"

class btCollisionShape;

namespace unseen {

class PhysicsWorld;
struct PhysicsBody;

// Triangles in some space: xyz triples and index triples.
struct TriangleList {
    std::vector<float> vertices;
    std::vector<int> triangles;
    void AddVertex(Vec3 v) {
        vertices.push_back(v.x);
        vertices.push_back(v.y);
        vertices.push_back(v.z);
    }
    int vertexCount() const { return static_cast<int>(vertices.size() / 3); }
    void AddTriangle(int a, int b, int c) {
        triangles.push_back(a);
        triangles.push_back(b);
        triangles.push_back(c);
    }
};

class Collider : public Component {
public:
    bool isTrigger = false;
    Vec3 center{};

    static void Reflect(TypeBuilder<Collider>& b);

    void OnEnable() override;
    void OnDisable() override;

    // The Bullet shape, in the collider's own frame (its centre already applied by the body's
    // placement), sized for the object's world scale. Null when the collider has nothing to collide.
    virtual std::unique_ptr<btCollisionShape> CreateShape(Vec3 worldScale) const = 0;
    // The shape as triangles in the object's local space (centre included), for navigation bakes.
    virtual void AppendLocalTriangles(TriangleList& out) const = 0;
    // Upright shapes (the character's capsule) ignore the object's rotation.
    virtual bool ignoresRotation() const { return false; }

    PhysicsBody* body() const { return body_; }
    // The physics server this collider joined, or null (inactive, or a world without physics).
    PhysicsWorld* physics() const { return physics_; }

    // "BoxCollider on 'Level/Wall' in scene 'level1'": names a collider in log lines.
    std::string describe(const char* typeName) const;

private:
    friend class PhysicsWorld;
    PhysicsWorld* physics_ = nullptr;
    PhysicsBody* body_ = nullptr;
};

}  // namespace unseen
