#pragma once
// The Overlay for GL: collects the UI's quads for a frame and draws them in order, one draw call per
// run of quads that share a texture.
#include <string>
#include <vector>

#include "engine/render/frame_grade.h"
#include "engine/render/gl_api.h"
#include "engine/render/gl_program.h"
#include "engine/render/overlay.h"

namespace unseen {

class GlOverlay : public Overlay {
public:
    GlOverlay();
    ~GlOverlay() override;
    // `programs` (may be null) must outlive the overlay.
    bool Init(std::string& error, const ProgramBinaryCache* programs = nullptr);
    // Compiles the world canvases' shader and throws it away, so a fault shows at start; it is linked
    // when a world canvas first draws (a linked program holds a megabyte or so in the driver, and
    // most scenes have none).
    bool CheckWorldShader(std::string& error);

    TextureId CreateTexture(int width, int height, const uint8_t* rgba) override;
    void UpdateTexture(TextureId id, int width, int height, const uint8_t* rgba) override;
    void DestroyTexture(TextureId id) override;
    bool KeepsTexturePixels() const override { return true; }
    void AddQuad(const OverlayQuad& quad) override;
    void AddWorldQuad(const WorldQuad& quad) override;

    // World quads with the scene (depth tested, not written, graded like the meshes), screen quads on top.
    void DrawWorldQuads(const Mat4& viewProjection, const FrameGrade& grade);
    void DrawScreenQuads(int width, int height);
    void Clear();

    size_t screenQuadCount() const { return quads_.size(); }

private:
    struct Vertex {
        float x, y, z, w, u, v, r, g, b, a;
    };
    struct QuadProgram {
        GlProgram program;
        GLint transform = -1, texture = -1, grade = -1, screen = -1, gamma = -1;
        bool Build(const char* name, const std::string& fragment, std::string& error, const ProgramBinaryCache* programs);
    };
    void drawBatches(const QuadProgram& program, const std::vector<Vertex>& vertices, const std::vector<GLuint>& textures,
                     const Mat4& transform);
    GLuint textureOrWhite(TextureId id) const { return id ? static_cast<GLuint>(id) : white_; }
    static std::string WorldFragment();
    bool useWorldProgram();  // links the world program on first use

    QuadProgram screenProgram_, worldProgram_;
    bool worldTried_ = false;
    const ProgramBinaryCache* programs_ = nullptr;
    GLuint vao_ = 0, vbo_ = 0, white_ = 0;
    size_t vboCapacity_ = 0;
    std::vector<OverlayQuad> quads_;
    std::vector<WorldQuad> worldQuads_;
    std::vector<Vertex> vertices_;     // reused every frame
    std::vector<GLuint> quadTextures_;  // texture of each quad in vertices_
};

}  // namespace unseen
