#pragma once
// What the UI toolkit hands the renderer each frame: textured quads in screen pixels (origin top
// left) and quads placed in the world (world-space canvases). The renderer draws the world quads with
// the scene and the screen quads on top, then clears both lists. Textures are RGBA8 uploaded here.
#include <cstdint>
#include <vector>

#include "engine/core/math.h"

namespace unseen {

using TextureId = uint32_t;  // 0 is "no texture": a plain colour

struct OverlayQuad {
    float x = 0, y = 0, w = 0, h = 0;  // screen pixels, top-left origin
    Color color;                        // multiplies the texture
    TextureId texture = 0;
    Vec2 uv0{0, 0}, uv1{1, 1};
};

struct WorldQuad {
    Mat4 transform;  // maps the unit quad (-0.5..0.5 in x and y, facing -Z) into the world
    Color color;
    TextureId texture = 0;
    Vec2 uv0{0, 0}, uv1{1, 1};
};

class Overlay {
public:
    virtual ~Overlay() = default;
    virtual TextureId CreateTexture(int width, int height, const uint8_t* rgba) = 0;
    virtual void UpdateTexture(TextureId id, int width, int height, const uint8_t* rgba) = 0;
    virtual void DestroyTexture(TextureId id) = 0;
    // True when a texture keeps its own copy of the pixels it was made from (a GPU's), so the caller
    // may let its copy go.
    virtual bool KeepsTexturePixels() const { return false; }
    // Quads are drawn in the order added; lists are cleared after each frame is drawn.
    virtual void AddQuad(const OverlayQuad& quad) = 0;
    virtual void AddWorldQuad(const WorldQuad& quad) = 0;
};

// Keeps what was asked, draws nothing: headless runs and tests inspect the lists.
class RecordingOverlay : public Overlay {
public:
    TextureId CreateTexture(int width, int height, const uint8_t*) override {
        sizes.push_back({width, height});
        return static_cast<TextureId>(sizes.size());
    }
    void UpdateTexture(TextureId id, int width, int height, const uint8_t*) override {
        if (id >= 1 && id <= sizes.size()) sizes[id - 1] = {width, height};
    }
    void DestroyTexture(TextureId) override {}
    void AddQuad(const OverlayQuad& quad) override { quads.push_back(quad); }
    void AddWorldQuad(const WorldQuad& quad) override { worldQuads.push_back(quad); }
    void Clear() {
        quads.clear();
        worldQuads.clear();
    }

    struct Size {
        int w, h;
    };
    std::vector<Size> sizes;
    std::vector<OverlayQuad> quads;
    std::vector<WorldQuad> worldQuads;
};

}  // namespace unseen
