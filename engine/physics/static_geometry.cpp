/*
 * Collects the level's fixed collision surfaces into one flat world-space mesh. Each collider that
 * passes the filters writes its triangles in local space into a buffer reused between colliders;
 * they are then moved by the object's matrix and appended with their indices shifted. The output
 * vectors are not cleared, so earlier content stays valid.
 */
#include "engine/physics/static_geometry.h"

#include "engine/core/world.h"
#include "engine/physics/body_kind.h"
#include "engine/physics/mesh_collider.h"

namespace unseen {

void GatherStaticGeometry(World& world, std::vector<float>& vertices, std::vector<int>& triangles) {
    TriangleList local;
    world.ForEachObject(
        [&](GameObject& object) {
            for (const auto& component : object.components()) {
                auto* collider = dynamic_cast<Collider*>(component.get());
                if (!collider || !collider->enabled() || collider->destroyRequested() || collider->isTrigger) continue;
                bool mesh = dynamic_cast<MeshCollider*>(collider) != nullptr;
                // A mesh collider counts whatever its classification; other shapes must classify
                // as static.
                if (!mesh && ClassifyCollider(*collider) != BodyKind::Static) continue;
                local.vertices.clear();
                local.triangles.clear();
                collider->AppendLocalTriangles(local);
                if (local.triangles.empty()) continue;
                const Mat4 toWorld = object.transform().localToWorldMatrix();
                // Vertices already in the output, three floats each: with 24 floats there, base is
                // 8 and local index 0 becomes 8.
                const int base = static_cast<int>(vertices.size() / 3);
                for (size_t i = 0; i + 2 < local.vertices.size(); i += 3) {
                    Vec3 w = toWorld.transformPoint({local.vertices[i], local.vertices[i + 1], local.vertices[i + 2]});
                    vertices.push_back(w.x);
                    vertices.push_back(w.y);
                    vertices.push_back(w.z);
                }
                // A mirroring scale turns the triangles inside out; swap two corners to keep them outward.
                Vec3 s = object.transform().lossyScale();
                // Negative for one or three flipped axes; two flips, such as (-1, -1, 1), cancel
                // out and keep the winding.
                bool mirrored = s.x * s.y * s.z < 0;
                for (size_t t = 0; t + 2 < local.triangles.size(); t += 3) {
                    triangles.push_back(base + local.triangles[t]);
                    triangles.push_back(base + local.triangles[t + (mirrored ? 2 : 1)]);
                    triangles.push_back(base + local.triangles[t + (mirrored ? 1 : 2)]);
                }
            }
        },
        /*includeInactive=*/false);
}

}  // namespace unseen
