/*
 * Builds the named primitive shapes as vertex and index lists, and computes bounds and smooth
 * normals for any MeshData, glTF models included. BuildPrimitiveMesh clears the output, picks a
 * builder by name and finishes with the bounds. Flat faces go through AddQuad, while round shapes
 * sweep a profile about the Y axis in BuildRevolution. The builders append after the vertices
 * already present, offsetting their indices by the count so far, so one shape can be put together
 * from several pieces.
 */
#include <cmath>

#include "engine/render/mesh_data.h"

namespace unseen {

namespace {

void AddQuad(MeshData& m, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 normal) {
    // a b c d go round the quad; uv (0,0) at a, (1,0) at b, (1,1) at c.
    auto base = static_cast<uint32_t>(m.vertices.size());
    m.vertices.push_back({a, normal, {0, 0}});
    m.vertices.push_back({b, normal, {1, 0}});
    m.vertices.push_back({c, normal, {1, 1}});
    m.vertices.push_back({d, normal, {0, 1}});
    // The winding is tested against the normal, so a caller may list the corners either way round.
    // For the box's -Z face, b - a = (1, 0, 0) and c - a = (1, -1, 0) cross to (0, 0, -1), which
    // agrees with the normal, so the order 0 1 2, 0 2 3 is taken.
    bool outward = Dot(Cross(b - a, c - a), normal) > 0;
    const uint32_t order[2][6] = {{0, 2, 1, 0, 3, 2}, {0, 1, 2, 0, 2, 3}};
    for (uint32_t i : order[outward ? 1 : 0]) m.indices.push_back(base + i);
}

// The faces share no vertices: 6 x 4 = 24 keep a flat normal per face and give each the full
// texture.
void BuildBox(MeshData& m) {
    const float h = 0.5f;
    // Each face seen from outside: top-left, top-right, bottom-right, bottom-left.
    AddQuad(m, {-h, h, -h}, {h, h, -h}, {h, -h, -h}, {-h, -h, -h}, {0, 0, -1});  // back (-Z)
    AddQuad(m, {h, h, h}, {-h, h, h}, {-h, -h, h}, {h, -h, h}, {0, 0, 1});      // front (+Z)
    AddQuad(m, {h, h, -h}, {h, h, h}, {h, -h, h}, {h, -h, -h}, {1, 0, 0});      // right
    AddQuad(m, {-h, h, h}, {-h, h, -h}, {-h, -h, -h}, {-h, -h, h}, {-1, 0, 0});  // left
    AddQuad(m, {-h, h, h}, {h, h, h}, {h, h, -h}, {-h, h, -h}, {0, 1, 0});      // top
    AddQuad(m, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h}, {0, -1, 0});  // bottom
}

void BuildPlane(MeshData& m) {
    const float h = 0.5f;
    AddQuad(m, {-h, 0, h}, {h, 0, h}, {h, 0, -h}, {-h, 0, -h}, {0, 1, 0});
}

// A surface of revolution about Y: `profile(i)` gives (radius, y, normal radius, normal y) for ring i.
template <class Profile>
void BuildRevolution(MeshData& m, int rings, int segments, Profile profile) {
    auto base = static_cast<uint32_t>(m.vertices.size());
    // Inclusive on purpose, here and in the segment loop: the last column repeats the first one's
    // place with u = 1, so the texture does not run backwards across the seam. The sphere's 16
    // rings and 24 segments give 17 x 25 = 425 vertices. Both counts divide, so neither may be
    // zero.
    for (int i = 0; i <= rings; ++i) {
        float r, y, nr, ny;
        profile(i, r, y, nr, ny);
        for (int s = 0; s <= segments; ++s) {
            float a = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
            float cx = std::cos(a), cz = std::sin(a);
            Vec3 n = Vec3{nr * cx, ny, nr * cz}.normalized();
            m.vertices.push_back({{r * cx, y, r * cz}, n,
                                  {static_cast<float>(s) / segments, static_cast<float>(i) / rings}});
        }
    }
    auto row = static_cast<uint32_t>(segments + 1);
    for (int i = 0; i < rings; ++i)
        for (int s = 0; s < segments; ++s) {
            // a and b are neighbours on one ring, c and d lie below them. With 24 segments a row
            // is 25 long, so the first cell is 0, 1, 25, 26 and gives triangles 0 1 25 and 1 26
            // 25. At a sphere's top a and b coincide, so the first of the two has no area.
            uint32_t a = base + i * row + s, b = a + 1, c = a + row, d = c + 1;
            // Rings go from the top down, segments counterclockwise seen from above.
            for (uint32_t idx : {a, b, c, b, d, c}) m.indices.push_back(idx);
        }
}

void BuildSphere(MeshData& m, float radius, float yOffsetTop, float yOffsetBottom, int rings, int segments) {
    // Top hemisphere is lifted by yOffsetTop, bottom lowered by yOffsetBottom (capsule caps).
    BuildRevolution(m, rings, segments, [&](int i, float& r, float& y, float& nr, float& ny) {
        float phi = kPi * static_cast<float>(i) / static_cast<float>(rings);  // 0 at the top
        nr = std::sin(phi);
        ny = std::cos(phi);
        r = radius * nr;
        // Only the position is shifted; the normals stay those of the sphere. In the capsule ring
        // 8 of 16 still counts as top, at y = 0.5, and ring 9 drops to about -0.6, so the single
        // band between them forms the side.
        y = radius * ny + (i * 2 <= rings ? yOffsetTop : -yOffsetBottom);
    });
}

void BuildCylinder(MeshData& m) {
    const int segments = 24;
    BuildRevolution(m, 1, segments, [](int i, float& r, float& y, float& nr, float& ny) {
        r = 0.5f;
        y = i == 0 ? 1.0f : -1.0f;
        nr = 1;
        ny = 0;
    });
    // The caps get vertices of their own, since the side's rim normals point outward and the caps'
    // point along Y.
    for (float capY : {1.0f, -1.0f}) {
        auto center = static_cast<uint32_t>(m.vertices.size());
        Vec3 n{0, capY, 0};
        m.vertices.push_back({{0, capY, 0}, n, {0.5f, 0.5f}});
        for (int s = 0; s <= segments; ++s) {
            float a = 2.0f * kPi * static_cast<float>(s) / segments;
            m.vertices.push_back({{0.5f * std::cos(a), capY, 0.5f * std::sin(a)}, n,
                                  {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)}});
        }
        for (int s = 0; s < segments; ++s) {
            uint32_t a = center + 1 + s, b = a + 1;
            // The rim runs the same way round on both caps, so its cross product points down on
            // each: the top cap swaps a and b, the bottom one keeps them.
            bool outward = Dot(Cross(m.vertices[a].position - m.vertices[center].position,
                                     m.vertices[b].position - m.vertices[center].position),
                               n) > 0;
            m.indices.push_back(center);
            m.indices.push_back(outward ? a : b);
            m.indices.push_back(outward ? b : a);
        }
    }
}

}  // namespace

// Has to list the same names as BuildPrimitiveMesh.
bool IsPrimitiveMeshName(std::string_view name) {
    return name == "box" || name == "plane" || name == "sphere" || name == "capsule" || name == "cylinder";
}

// `out` is cleared even when the name is unknown. "box" must stay among the names, because
// ResolveMesh falls back to it by calling itself and would otherwise never end.
bool BuildPrimitiveMesh(std::string_view name, MeshData& out) {
    out = {};
    if (name == "box") BuildBox(out);
    else if (name == "plane") BuildPlane(out);
    else if (name == "sphere") BuildSphere(out, 0.5f, 0, 0, 16, 24);
    else if (name == "capsule") BuildSphere(out, 0.5f, 0.5f, 0.5f, 16, 24);
    else if (name == "cylinder") BuildCylinder(out);
    else return false;
    out.ComputeBounds();
    return true;
}

void MeshData::ComputeBounds() {
    if (vertices.empty()) {
        boundsMin = boundsMax = {};
        return;
    }
    // Starts from a real vertex and not from zero, so a mesh spanning x = 3 to 5 does not get
    // bounds stretched to the origin.
    boundsMin = boundsMax = vertices[0].position;
    for (const auto& v : vertices) {
        boundsMin = {std::fmin(boundsMin.x, v.position.x), std::fmin(boundsMin.y, v.position.y), std::fmin(boundsMin.z, v.position.z)};
        boundsMax = {std::fmax(boundsMax.x, v.position.x), std::fmax(boundsMax.y, v.position.y), std::fmax(boundsMax.z, v.position.z)};
    }
}

// Replaces the normals of every vertex in the mesh. The indices are used unchecked, so they must
// already be in range. Smoothing joins triangles only where they share an index; vertices that
// merely coincide keep separate normals.
void MeshData::ComputeNormals() {
    for (auto& v : vertices) v.normal = {};
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        MeshVertex& a = vertices[indices[i]];
        MeshVertex& b = vertices[indices[i + 1]];
        MeshVertex& c = vertices[indices[i + 2]];
        // Left unnormalised: its length is twice the triangle's area, so larger triangles weigh
        // more in the sum.
        Vec3 n = Cross(b.position - a.position, c.position - a.position);
        a.normal += n;
        b.normal += n;
        c.normal += n;
    }
    for (auto& v : vertices) v.normal = v.normal.normalized();
}

}  // namespace unseen
