/*
 * Generates the triangles of named unit-sized pieces, appending them to the caller's list. The
 * helpers here number corners from the list's current vertex count, so what it already holds stays
 * valid. An unknown name leaves the list untouched.
 */
#include "engine/physics/mesh_primitives.h"

#include <algorithm>

#include "engine/physics/primitive_colliders.h"

namespace unseen {

namespace {

// Splits along a-c, so the corners must go round the edge in order; their direction decides which
// way both triangles face.
void AddQuad(TriangleList& out, Vec3 a, Vec3 b, Vec3 c, Vec3 d) {
    int i = out.vertexCount();
    out.AddVertex(a);
    out.AddVertex(b);
    out.AddVertex(c);
    out.AddVertex(d);
    out.AddTriangle(i, i + 1, i + 2);
    out.AddTriangle(i, i + 2, i + 3);
}

void BuildRamp(TriangleList& out) {
    // Wedge: height 0 at z = -0.5, height 1 at z = +0.5.
    AddQuad(out, {-0.5f, 0, -0.5f}, {-0.5f, 1, 0.5f}, {0.5f, 1, 0.5f}, {0.5f, 0, -0.5f});  // slope
    AddQuad(out, {-0.5f, 0, -0.5f}, {0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}, {-0.5f, 0, 0.5f});  // bottom
    AddQuad(out, {-0.5f, 0, 0.5f}, {0.5f, 0, 0.5f}, {0.5f, 1, 0.5f}, {-0.5f, 1, 0.5f});    // back
    int i = out.vertexCount();
    for (float x : {-0.5f, 0.5f}) {
        out.AddVertex({x, 0, -0.5f});
        out.AddVertex({x, 0, 0.5f});
        out.AddVertex({x, 1, 0.5f});
    }
    out.AddTriangle(i, i + 1, i + 2);
    // The last two corners are swapped against the x = -0.5 side, so that both sides face outward.
    out.AddTriangle(i + 3, i + 5, i + 4);
}

}  // namespace

bool BuildMeshPrimitive(std::string_view name, int steps, TriangleList& out) {
    if (name == "box") {
        AppendBoxTriangles({0, 0.5f, 0}, Vec3::one(), out);
    } else if (name == "plane") {
        AddQuad(out, {-0.5f, 0, -0.5f}, {-0.5f, 0, 0.5f}, {0.5f, 0, 0.5f}, {0.5f, 0, -0.5f});
    } else if (name == "ramp") {
        BuildRamp(out);
    } else if (name == "stairs") {
        // Zero or negative steps become one, which also keeps the division below valid.
        int n = std::max(steps, 1);
        float rise = 1.0f / static_cast<float>(n);
        // Each step is a solid block from the floor up to its top, so the stairs have no gaps below.
        for (int s = 0; s < n; ++s) {
            // With 4 steps, s = 2 starts at z = 0 and tops out at 0.75.
            float z0 = -0.5f + rise * static_cast<float>(s);
            float top = rise * static_cast<float>(s + 1);
            AppendBoxTriangles({0, top * 0.5f, z0 + rise * 0.5f}, {1, top, rise}, out);
        }
    } else {
        return false;
    }
    return true;
}

}  // namespace unseen
