#pragma once
// Draws a mesh with one material: a colour, an optional albedo texture and an emission.
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/reflection.h"
#include "engine/render/texture.h"

namespace unseen {

class MeshRenderer : public Component {
public:
    // A primitive ("box", "plane", "sphere", "capsule", "cylinder") or a content path to a .gltf/.glb.
    std::string mesh = "box";
    Color color{0.6f, 0.6f, 0.6f, 1};
    std::shared_ptr<Texture> albedoTexture;
    Vec2 tiling{1, 1};  // texture repeats across the mesh
    Color emissionColor{0, 0, 0, 1};
    float emissionIntensity = 0;
    bool castShadows = true;
    // Which lights light it: those whose renderingLayerMask shares a bit with this one (bit 0, the
    // default, is lit by every light that keeps its default).
    int renderingLayerMask = 1;
    // The visibility groups (bits) it belongs to: it is drawn only while the camera stands where a
    // VisibilityZone sees one of them, or in no zone at all. 0: drawn from everywhere.
    int visibilityGroups = 0;

    static void Reflect(TypeBuilder<MeshRenderer>& b);
    void OnEnable() override;
    void OnDisable() override;

    // Filled by the renderer: which of its meshes `mesh` resolved to, so a frame does no lookups.
    struct RenderCache {
        std::string resolvedName;
        int meshIndex = -1;
        bool resolved = false;
    };
    RenderCache& renderCache() { return cache_; }

private:
    RenderCache cache_;
};

}  // namespace unseen
