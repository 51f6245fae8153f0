/*
 * Builds one checked triangle list from a named primitive or from inline data and serves it in two
 * forms: a Bullet shape with the world scale worked into its points, and local-space triangles
 * shifted by the centre. The list is made on the first call of mesh() and kept, so the source
 * fields must be set before then. Later shape rebuilds read the same list.
 */
#include "engine/physics/mesh_collider.h"

#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btConvexHullShape.h>
#include <BulletCollision/CollisionShapes/btTriangleMesh.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/mesh_primitives.h"

namespace unseen {

namespace {

// The lookup has no bounds check: it relies on mesh() having dropped triangles with bad indices.
std::unique_ptr<btTriangleMesh> BuildTriangles(const TriangleList& list, Vec3 s) {
    auto mesh = std::make_unique<btTriangleMesh>();
    auto at = [&](int i) {
        const float* v = &list.vertices[static_cast<size_t>(i) * 3];
        return btVector3(v[0] * s.x, v[1] * s.y, v[2] * s.z);
    };
    for (size_t t = 0; t + 2 < list.triangles.size(); t += 3)
        mesh->addTriangle(at(list.triangles[t]), at(list.triangles[t + 1]), at(list.triangles[t + 2]));
    return mesh;
}

// The shape points into its triangle data, so it owns it. The triangles are built before the shape
// and handed in (no member of a half-built object is touched); Bullet's shape destructor does not
// read them, so the member may go first.
class OwnedMeshShape : public btBvhTriangleMeshShape {
public:
    // Gives new and delete Bullet's aligned versions, which its vector members need.
    BT_DECLARE_ALIGNED_ALLOCATOR();
    // The base is initialised first, while the parameter still owns the mesh; the move then passes
    // on ownership without changing the address Bullet holds.
    explicit OwnedMeshShape(std::unique_ptr<btTriangleMesh> triangles)
        : btBvhTriangleMeshShape(triangles.get(), true), triangles_(std::move(triangles)) {}

private:
    std::unique_ptr<btTriangleMesh> triangles_;
};

}  // namespace

void MeshCollider::Reflect(TypeBuilder<MeshCollider>& b) {
    b.base<Collider>()
        .field("vertices", &MeshCollider::vertices)
        .field("indices", &MeshCollider::indices)
        .field("primitive", &MeshCollider::primitive)
        .field("steps", &MeshCollider::steps)
        .field("convex", &MeshCollider::convex);
}

const TriangleList& MeshCollider::mesh() const {
    if (meshBuilt_) return mesh_;
    // Set before the work, so a failed build is not tried again and does not repeat its warning at
    // each shape rebuild.
    meshBuilt_ = true;
    const std::string where = describe("MeshCollider");
    if (!primitive.empty()) {
        if (!BuildMeshPrimitive(primitive, steps, mesh_))
            Log::Warning(where + ": unknown primitive '" + primitive + "'; the collider is empty");
        return mesh_;
    }
    // Vertices that no triangle uses are kept as well: the convex hull reads vertices alone and
    // needs no indices.
    for (Vec3 v : vertices) mesh_.AddVertex(v);
    const int count = static_cast<int>(vertices.size());
    if (indices.size() % 3 != 0)
        Log::Warning(where + ": indices hold " + std::to_string(indices.size()) +
                     " entries, not a multiple of 3; the last partial triangle is ignored");
    bool reported = false;
    // With 7 indices t takes 0 and 3, and the seventh is not read.
    for (size_t t = 0; t + 2 < indices.size(); t += 3) {
        int a = indices[t], b = indices[t + 1], c = indices[t + 2];
        bool inRange = a >= 0 && a < count && b >= 0 && b < count && c >= 0 && c < count;
        if (!inRange) {
            if (!reported)
                Log::Warning(where + ": indices[" + std::to_string(t) + ".." + std::to_string(t + 2) +
                             "] point past the " + std::to_string(count) + " vertices; such triangles are skipped");
            reported = true;
            continue;
        }
        mesh_.AddTriangle(a, b, c);
    }
    return mesh_;
}

// Scale goes into the points themselves, so a change of scale needs a new shape; PhysicsWorld
// rebuilds the body for that.
std::unique_ptr<btCollisionShape> MeshCollider::CreateShape(Vec3 worldScale) const {
    const TriangleList& list = mesh();
    if (convex) {
        if (list.vertexCount() < 4) return nullptr;  // nothing with a volume
        auto hull = std::make_unique<btConvexHullShape>();
        for (size_t i = 0; i + 2 < list.vertices.size(); i += 3)
            hull->addPoint(btVector3(list.vertices[i] * worldScale.x, list.vertices[i + 1] * worldScale.y,
                                     list.vertices[i + 2] * worldScale.z),
                           false);
        // The points were added with the bounds update off; this one call makes the bounds cover
        // them all.
        hull->recalcLocalAabb();
        return hull;
    }
    if (list.triangles.empty()) return nullptr;
    return std::make_unique<OwnedMeshShape>(BuildTriangles(list, worldScale));
}

void MeshCollider::AppendLocalTriangles(TriangleList& out) const {
    const TriangleList& list = mesh();
    // Taken before the loop appends, since `out` may already hold other shapes: with 8 vertices
    // there, index 2 becomes 10.
    int base = out.vertexCount();
    for (size_t i = 0; i + 2 < list.vertices.size(); i += 3)
        out.AddVertex(Vec3{list.vertices[i], list.vertices[i + 1], list.vertices[i + 2]} + center);
    for (int index : list.triangles) out.triangles.push_back(base + index);
}

}  // namespace unseen
