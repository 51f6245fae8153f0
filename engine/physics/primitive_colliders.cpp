/*
 * Turns box, sphere and capsule colliders into Bullet collision shapes and into plain triangle
 * meshes. The two outputs treat their inputs differently: a shape has the world scale baked in and
 * leaves out the collider's center, while the triangles stay unscaled and include it. Sphere and
 * capsule meshes share one generator, with a sphere being a capsule of zero gap. Mesh builders
 * append to whatever the list already holds, so each offsets its indices by the vertex count it
 * found on entry.
 */
#include "engine/physics/primitive_colliders.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace unseen {

namespace {

Vec3 Abs(Vec3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

// A ring-and-cap sphere split at its equator, so a capsule is the same mesh with the halves apart.
void AppendRoundedTriangles(Vec3 center, float radius, float halfGap, TriangleList& out) {
    constexpr int kSlices = 12;
    constexpr int kRingsPerHalf = 3;
    int first = out.vertexCount();
    out.AddVertex(center + Vec3{0, halfGap + radius, 0});
    int rings = 0;
    for (int half = 0; half < 2; ++half) {
        float sign = half == 0 ? 1.0f : -1.0f;
        // A sphere shares one equator ring between its halves.
        int firstRing = half == 0 ? 1 : (halfGap > 0 ? 0 : 1);
        // The lower half counts back from the equator, so rings run top to bottom in order. A
        // capsule repeats the equator at the lower cap and gets 6 rings; a sphere skips the repeat
        // and gets 5, avoiding a band of zero-height triangles.
        for (int r = firstRing; r <= (half == 0 ? kRingsPerHalf : kRingsPerHalf - 1); ++r) {
            float polar = (half == 0 ? r : kRingsPerHalf - r) * (kPi * 0.5f / kRingsPerHalf);
            float y = std::cos(polar) * radius * sign + halfGap * sign;
            float ringRadius = std::sin(polar) * radius;
            for (int s = 0; s < kSlices; ++s) {
                float a = 2 * kPi * static_cast<float>(s) / kSlices;
                out.AddVertex(center + Vec3{std::cos(a) * ringRadius, y, std::sin(a) * ringRadius});
            }
            ++rings;
        }
    }
    int bottom = out.vertexCount();
    out.AddVertex(center - Vec3{0, halfGap + radius, 0});
    // Relies on the top pole being vertex `first` with the rings right after it; the modulo joins
    // the last slice back to slice 0.
    auto ring = [&](int r, int s) { return first + 1 + r * kSlices + (s % kSlices); };
    for (int s = 0; s < kSlices; ++s) out.AddTriangle(first, ring(0, s + 1), ring(0, s));
    for (int r = 0; r + 1 < rings; ++r)
        for (int s = 0; s < kSlices; ++s) {
            out.AddTriangle(ring(r, s), ring(r, s + 1), ring(r + 1, s + 1));
            out.AddTriangle(ring(r, s), ring(r + 1, s + 1), ring(r + 1, s));
        }
    for (int s = 0; s < kSlices; ++s) out.AddTriangle(bottom, ring(rings - 1, s), ring(rings - 1, s + 1));
}

}  // namespace

void AppendBoxTriangles(Vec3 c, Vec3 size, TriangleList& out) {
    Vec3 h = size * 0.5f;
    int i = out.vertexCount();
    // Bits 0, 1 and 2 of the corner number pick the positive side in x, y and z, so corner 5 is
    // (+x, -y, +z). The face table depends on this numbering.
    for (int k = 0; k < 8; ++k)
        out.AddVertex(c + Vec3{(k & 1) ? h.x : -h.x, (k & 2) ? h.y : -h.y, (k & 4) ? h.z : -h.z});
    // Outward-facing, counter-clockwise seen from outside.
    const int faces[6][4] = {{0, 4, 6, 2}, {1, 3, 7, 5}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 2, 3, 1}, {4, 5, 7, 6}};
    for (const auto& f : faces) {
        out.AddTriangle(i + f[0], i + f[1], i + f[2]);
        out.AddTriangle(i + f[0], i + f[2], i + f[3]);
    }
}

void AppendCapsuleTriangles(Vec3 center, float radius, float height, TriangleList& out) {
    // Height spans both caps: height 2 with radius 0.5 gives a half gap of 0.5. Anything no taller
    // than the diameter clamps to 0 and becomes a sphere.
    float halfGap = std::max(height * 0.5f - radius, 0.0f);
    AppendRoundedTriangles(center, radius, halfGap, out);
}

// ---- box ----

void BoxCollider::Reflect(TypeBuilder<BoxCollider>& b) { b.base<Collider>().field("size", &BoxCollider::size); }

std::unique_ptr<btCollisionShape> BoxCollider::CreateShape(Vec3 worldScale) const {
    // Bullet takes half extents. Absolute values let a mirrored scale give the same box; a zero on
    // any axis yields no shape, so callers must accept null.
    Vec3 h = Scale(Abs(size), Abs(worldScale)) * 0.5f;
    if (h.x <= 0 || h.y <= 0 || h.z <= 0) return nullptr;
    auto shape = std::make_unique<btBoxShape>(btVector3(h.x, h.y, h.z));
    // The default 4 cm margin would round thin boxes; keep it small but above zero.
    shape->setMargin(std::min({0.01f, h.x, h.y, h.z}));
    return shape;
}

void BoxCollider::AppendLocalTriangles(TriangleList& out) const { AppendBoxTriangles(center, size, out); }

// ---- sphere ----

void SphereCollider::Reflect(TypeBuilder<SphereCollider>& b) {
    b.base<Collider>().field("radius", &SphereCollider::radius);
}

std::unique_ptr<btCollisionShape> SphereCollider::CreateShape(Vec3 worldScale) const {
    Vec3 s = Abs(worldScale);
    // A sphere cannot stretch, so the largest axis scale wins: radius 0.5 under scale (1, 2, 3)
    // becomes 1.5.
    float r = std::fabs(radius) * std::max({s.x, s.y, s.z});
    if (r <= 0) return nullptr;
    return std::make_unique<btSphereShape>(r);
}

void SphereCollider::AppendLocalTriangles(TriangleList& out) const { AppendRoundedTriangles(center, radius, 0, out); }

// ---- capsule ----

void CapsuleCollider::Reflect(TypeBuilder<CapsuleCollider>& b) {
    b.base<Collider>()
        .field("radius", &CapsuleCollider::radius)
        .field("height", &CapsuleCollider::height)
        .field("direction", &CapsuleCollider::direction);
}

int CapsuleCollider::axis() const {
    if (direction >= 0 && direction <= 2) return direction;
    // Both shape and mesh building come through here, so the flag limits the log to one warning
    // per collider. `direction` itself is left unchanged.
    if (!warned_) {
        warned_ = true;
        Log::Warning(describe("CapsuleCollider") + ": direction " + std::to_string(direction) +
                     " is not 0, 1 or 2; using 1 (Y)");
    }
    return 1;
}

std::unique_ptr<btCollisionShape> CapsuleCollider::CreateShape(Vec3 worldScale) const {
    Vec3 s = Abs(worldScale);
    const int a = axis();
    float along = a == 0 ? s.x : (a == 1 ? s.y : s.z);
    float across = a == 0 ? std::max(s.y, s.z) : (a == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y));
    float r = std::fabs(radius) * across;
    // Bullet wants only the length between the cap centers. On Y with radius 0.5, height 2 and
    // scale (1, 2, 3), the radius is 1.5 and the length 4 - 3 = 1.
    float cylinder = std::max(std::fabs(height) * along - 2 * r, 0.0f);
    if (r <= 0) return nullptr;
    if (a == 0) return std::make_unique<btCapsuleShapeX>(r, cylinder);
    if (a == 2) return std::make_unique<btCapsuleShapeZ>(r, cylinder);
    return std::make_unique<btCapsuleShape>(r, cylinder);
}

void CapsuleCollider::AppendLocalTriangles(TriangleList& out) const {
    const int first = out.vertexCount();
    AppendCapsuleTriangles({}, radius, height, out);
    const int a = axis();
    // `vertices` is a flat float array, three per vertex, so starting at `first * 3` leaves
    // earlier meshes untouched. The capsule was built around the origin because the swap must come
    // before the center is added, or the center would be turned too.
    for (size_t i = static_cast<size_t>(first) * 3; i + 2 < out.vertices.size(); i += 3) {
        float* v = &out.vertices[i];
        // Turn the upright capsule onto its axis; a cyclic swap is a rotation, so faces stay outward.
        Vec3 p{v[0], v[1], v[2]};
        if (a == 0) p = {p.y, p.z, p.x};
        if (a == 2) p = {p.z, p.x, p.y};
        p += center;
        v[0] = p.x;
        v[1] = p.y;
        v[2] = p.z;
    }
}

}  // namespace unseen
