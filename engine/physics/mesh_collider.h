#pragma once
#include <string>
#include <vector>

#include "engine/physics/collider.h"

namespace unseen {

// Static triangle mesh for level geometry: inline vertices and indices, or a named primitive
// (see mesh_primitives.h). Never simulated: under a Rigidbody it follows the body as a kinematic part.
// With `convex` set the shape is the convex hull of the vertices instead: a solid volume, so a trigger
// reports what lies wholly inside it (a triangle surface only notices what crosses it).
class MeshCollider : public Collider {
public:
    std::vector<Vec3> vertices;
    std::vector<int> indices;
    std::string primitive;
    int steps = 4;  // for the "stairs" primitive
    bool convex = false;

    static void Reflect(TypeBuilder<MeshCollider>& b);
    std::unique_ptr<btCollisionShape> CreateShape(Vec3 worldScale) const override;
    void AppendLocalTriangles(TriangleList& out) const override;

    // The checked triangles: a bad index or an unknown primitive is logged once and skipped.
    const TriangleList& mesh() const;

private:
    mutable TriangleList mesh_;
    mutable bool meshBuilt_ = false;
};

}  // namespace unseen
