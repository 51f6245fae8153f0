#pragma once
// Bakes a Detour navigation mesh (one tile) from world-space triangles with Recast. A plain function
// of its input, so the result can be cached by a hash of that input.
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/nav/nav_bake_settings.h"

namespace unseen {

// Called between the bake's stages and during long rasterizations; `fraction` is 0..1 overall.
using NavBakeProgress = std::function<void(std::string_view stage, float fraction)>;

// `vertices` holds x, y, z per vertex; `triangles` three vertex indices each, wound so that a
// walkable floor is counter-clockwise seen from above. On success `out` holds the Detour tile data.
bool BakeNavMesh(std::span<const float> vertices, std::span<const int> triangles, const NavBakeSettings& settings,
                 std::vector<unsigned char>& out, std::string& error, const NavBakeProgress& progress = {});

}  // namespace unseen
