#pragma once
// Unit-sized level pieces a MeshCollider can name instead of listing its triangles. Each fits the
// box from (-0.5, 0, -0.5) to (0.5, 1, 0.5) except the plane, which lies at y = 0; the object's
// scale sizes them.
#include <string_view>

#include "engine/physics/collider.h"

namespace unseen {

// "box", "plane", "ramp" (rises toward +Z), "stairs" (`steps` steps rising toward +Z).
// Returns false for an unknown name.
bool BuildMeshPrimitive(std::string_view name, int steps, TriangleList& out);

}  // namespace unseen
