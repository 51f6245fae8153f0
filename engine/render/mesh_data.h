#pragma once
// Triangle meshes on the CPU: the built-in primitives and what a glTF file holds. Front faces wind
// so that Cross(b - a, c - a) points out of the surface. Texture coordinates have v = 0 at the top
// of the image, as glTF has them.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/asset.h"
#include "engine/core/math.h"

namespace unseen {

struct MeshVertex {
    Vec3 position;
    Vec3 normal;
    Vec2 uv;
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;
    Vec3 boundsMin, boundsMax;

    void ComputeBounds();
    // Smooth normals from the triangles, for files that carry none.
    void ComputeNormals();
    bool empty() const { return indices.empty(); }
};

// Sizes follow the usual editor primitives: "box" a 1 m cube centred on the origin, "plane" 1 x 1 m
// at y = 0 facing up, "sphere" 1 m across, "capsule" and "cylinder" 2 m tall and 1 m across along Y.
// False for an unknown name.
bool BuildPrimitiveMesh(std::string_view name, MeshData& out);
bool IsPrimitiveMeshName(std::string_view name);

// A glTF 2.0 model (.gltf or .glb): every triangle primitive of the default scene with the node
// transforms applied, turned into the engine's left-handed axes.
class MeshAsset : public Asset {
public:
    MeshData mesh;
    static std::shared_ptr<MeshAsset> Load(const std::string& fullPath, std::string& error);
};

}  // namespace unseen
