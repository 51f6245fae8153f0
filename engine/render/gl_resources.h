#pragma once
// GPU copies of meshes and textures, made on first use and kept until the renderer goes.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/asset.h"
#include "engine/render/gl_api.h"
#include "engine/render/mesh_data.h"
#include "engine/render/texture.h"

namespace unseen {

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
    Vec3 boundsCentre;
    float boundsRadius = 0;
    Vec3 boundsHalfSize;  // the local bounds box around boundsCentre, metres
};

// An offscreen colour (+ optional depth) target.
struct RenderTarget {
    GLuint fbo = 0, color = 0, depth = 0;
    int width = 0, height = 0;
    void Resize(int w, int h, bool withDepth);
    void Release();
};

class GlResources {
public:
    explicit GlResources(AssetStore& assets) : assets_(assets) {}
    ~GlResources();
    GlResources(const GlResources&) = delete;
    GlResources& operator=(const GlResources&) = delete;

    // The mesh for a MeshRenderer's `mesh` text. A name that fails to load logs one error naming
    // `owner` and draws as a box. A model's vertices are read once and kept only by the driver.
    int ResolveMesh(const std::string& name, const std::string& owner);
    const GpuMesh& mesh(int index) const { return meshes_[static_cast<size_t>(index)]; }

    // The GL texture for a texture asset; white for none or for a placeholder without pixels.
    GLuint TextureFor(Texture* texture);  // drops the decoded pixels once uploaded
    GLuint white() const { return white_; }

    // A picture drawn as it stands (UI, a 1-pixel white): RGBA8, clamped, no mip chain.
    static GLuint UploadRgba(int width, int height, const uint8_t* rgba);
    // A surface texture: repeating, with a mip chain. An opaque one goes to the driver as RGB 5:6:5
    // with a dither (half the memory of RGBA8); any transparency keeps RGBA8.
    static GLuint UploadSurface(int width, int height, const uint8_t* rgba);

private:
    int upload(const MeshData& data);

    AssetStore& assets_;
    std::vector<GpuMesh> meshes_;
    std::unordered_map<std::string, int> byName_;
    std::unordered_map<const Texture*, GLuint> textures_;
    GLuint white_ = 0;
};

}  // namespace unseen
