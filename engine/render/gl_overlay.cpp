/*
 * Queues the UI's quads during a frame and turns them into triangles when drawn. World quads and
 * screen quads go through separate programs but share one vertex layout, one buffer and one
 * batching routine, which the draw methods feed through the same scratch lists. Init must succeed
 * before anything is drawn, and drawing leaves the queues as they are, so Clear has to end each
 * frame.
 */
#include "engine/render/gl_overlay.h"

#include "engine/core/log.h"
#include "engine/render/gl_resources.h"
#include "engine/render/shaders.h"

namespace unseen {

GlOverlay::GlOverlay() {
    quads_.reserve(256);
    worldQuads_.reserve(32);
    vertices_.reserve(256 * 6);
    quadTextures_.reserve(256);
}

// The GL context must still be current here; names left at 0 by an Init that failed or never ran
// are skipped.
GlOverlay::~GlOverlay() {
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (white_) glDeleteTextures(1, &white_);
}

bool GlOverlay::QuadProgram::Build(const char* name, const std::string& fragment, std::string& error,
                                   const ProgramBinaryCache* programs) {
    if (!program.Build(name, shaders::kQuadVertex, fragment.c_str(), error, programs)) return false;
    // A uniform the linked program does not use gives -1, a location glUniform calls ignore.
    transform = program.uniform("uTransform");
    texture = program.uniform("uTexture");
    grade = program.uniform("uGrade");
    screen = program.uniform("uScreen");
    gamma = program.uniform("uGamma");
    return true;
}

std::string GlOverlay::WorldFragment() {
    return std::string("#define GRADED 1\n") + shaders::kGradeFunctions + shaders::kQuadFragment;
}

bool GlOverlay::useWorldProgram() {
    if (!worldTried_) {
        // Set before the build, so a shader that fails is logged once and not compiled again every
        // frame; its id stays 0, which is what the return tests.
        worldTried_ = true;
        std::string error;
        if (!worldProgram_.Build("world overlay", WorldFragment(), error, programs_))
            Log::Error("Overlay: " + error + "; world canvases are not drawn");
    }
    return worldProgram_.program.id() != 0;
}

bool GlOverlay::CheckWorldShader(std::string& error) {
    return GlProgram::Compiles("world overlay", shaders::kQuadVertex, WorldFragment().c_str(), error, programs_);
}

bool GlOverlay::Init(std::string& error, const ProgramBinaryCache* programs) {
    programs_ = programs;
    if (!screenProgram_.Build("overlay", shaders::kQuadFragment, error, programs_)) return false;
    // Quads with texture id 0 are drawn with this one white pixel, so plain and textured quads
    // share a program and a vertex format.
    const uint8_t px[4] = {255, 255, 255, 255};
    white_ = GlResources::UploadRgba(1, 1, px);
    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    glGenBuffers(1, &vbo_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glEnableVertexAttribArray(0);
    // The three attributes follow Vertex's field order: position at float 0, uv at float 4, colour
    // at float 6, with a stride of ten floats. Reordering the struct means changing these offsets
    // and the shader locations with them.
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(4 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(6 * sizeof(float)));
    glBindVertexArray(0);
    return true;
}

TextureId GlOverlay::CreateTexture(int width, int height, const uint8_t* rgba) {
    if (width <= 0 || height <= 0) return 0;
    return GlResources::UploadRgba(width, height, rgba);
}

void GlOverlay::UpdateTexture(TextureId id, int width, int height, const uint8_t* rgba) {
    if (!id || width <= 0 || height <= 0) return;
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(id));
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Specifies the storage anew, so the size may change while the id, and quads that hold it,
    // stay valid.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
}

// Queued quads keep only the id, so a texture must outlive the draw of the quads that name it.
void GlOverlay::DestroyTexture(TextureId id) {
    GLuint t = static_cast<GLuint>(id);
    if (t) glDeleteTextures(1, &t);
}

void GlOverlay::AddQuad(const OverlayQuad& quad) { quads_.push_back(quad); }
void GlOverlay::AddWorldQuad(const WorldQuad& quad) { worldQuads_.push_back(quad); }

// Drops world quads as well, including those no camera drew this frame; the vectors keep their
// capacity for the next one.
void GlOverlay::Clear() {
    quads_.clear();
    worldQuads_.clear();
}

// Expects six vertices for each entry of `textures`, in the same order. Blending, depth and
// culling are the caller's to set, as are uniforms other than the transform and the texture unit.
void GlOverlay::drawBatches(const QuadProgram& program, const std::vector<Vertex>& vertices,
                            const std::vector<GLuint>& textures, const Mat4& transform) {
    if (vertices.empty()) return;
    glUseProgram(program.program.id());
    glUniformMatrix4fv(program.transform, 1, GL_FALSE, transform.m);
    glUniform1i(program.texture, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    size_t bytes = vertices.size() * sizeof(Vertex);
    // Grows to twice the need, so a slowly growing UI does not reallocate each frame: 300 quads of
    // 6 * 40 bytes need 72000 and get 144000. The buffer keeps its name, so the attribute pointers
    // in the vertex array still hold.
    if (bytes > vboCapacity_) {
        vboCapacity_ = bytes * 2;
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vboCapacity_), nullptr, GL_DYNAMIC_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), vertices.data());
    size_t start = 0;
    // Runs one step past the end to flush the last run. Textures {5, 5, 7} draw vertices 0 to 11
    // at q = 2, then 12 to 17 at q = 3. Only neighbours are merged, since reordering would change
    // what blends over what.
    for (size_t q = 0; q <= textures.size(); ++q) {
        if (q < textures.size() && textures[q] == textures[start]) continue;
        glBindTexture(GL_TEXTURE_2D, textures[start]);
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(start * 6), static_cast<GLsizei>((q - start) * 6));
        start = q;
    }
    glBindVertexArray(0);
}

void GlOverlay::DrawWorldQuads(const Mat4& viewProjection, const FrameGrade& grade) {
    if (worldQuads_.empty() || !useWorldProgram()) return;
    vertices_.clear();
    quadTextures_.clear();
    for (const WorldQuad& q : worldQuads_) {
        // The unit quad, placed in the world on the CPU so the whole list is one buffer.
        const Vec3 corners[4] = {{-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}, {-0.5f, -0.5f, 0}};
        const Vec2 uvs[4] = {{q.uv0.x, q.uv0.y}, {q.uv1.x, q.uv0.y}, {q.uv1.x, q.uv1.y}, {q.uv0.x, q.uv1.y}};
        // Two triangles that share the diagonal from corner 0 to corner 2.
        for (int i : {0, 1, 2, 0, 2, 3}) {
            Vec3 p = q.transform.transformPoint(corners[i]);
            vertices_.push_back({p.x, p.y, p.z, 1, uvs[i].x, uvs[i].y, q.color.r, q.color.g, q.color.b, q.color.a});
        }
        quadTextures_.push_back(textureOrWhite(q.texture));
    }
    glEnable(GL_BLEND);
    // Over a target alpha of 1, a quad with alpha 0.25 leaves 0.25 + 0.75 = 1; using the colour
    // factors for alpha too would leave about 0.81.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);  // the frame stays opaque
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    // World quads show from both sides, and a mirrored transform does not hide them.
    glDisable(GL_CULL_FACE);
    // glUniform writes to the program in use, so it must be bound before Apply; drawBatches binds
    // it only later.
    glUseProgram(worldProgram_.program.id());
    grade.Apply(worldProgram_.grade, worldProgram_.screen, worldProgram_.gamma);
    drawBatches(worldProgram_, vertices_, quadTextures_, viewProjection);
    // Depth clears obey this mask too, so it must not stay off.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void GlOverlay::DrawScreenQuads(int width, int height) {
    if (quads_.empty() || width <= 0 || height <= 0) return;
    vertices_.clear();
    quadTextures_.clear();
    // Pixels to clip space, with y flipped: at 1280 x 720, x = 640 becomes 0, y = 0 becomes 1 and
    // y = 720 becomes -1.
    float sx = 2.0f / static_cast<float>(width), sy = 2.0f / static_cast<float>(height);
    for (const OverlayQuad& q : quads_) {
        float x0 = q.x * sx - 1, x1 = (q.x + q.w) * sx - 1;
        float y0 = 1 - q.y * sy, y1 = 1 - (q.y + q.h) * sy;
        const Vertex v[4] = {
            {x0, y0, 0, 1, q.uv0.x, q.uv0.y, q.color.r, q.color.g, q.color.b, q.color.a},
            {x1, y0, 0, 1, q.uv1.x, q.uv0.y, q.color.r, q.color.g, q.color.b, q.color.a},
            {x1, y1, 0, 1, q.uv1.x, q.uv1.y, q.color.r, q.color.g, q.color.b, q.color.a},
            {x0, y1, 0, 1, q.uv0.x, q.uv1.y, q.color.r, q.color.g, q.color.b, q.color.a},
        };
        for (int i : {0, 1, 2, 0, 2, 3}) vertices_.push_back(v[i]);
        quadTextures_.push_back(textureOrWhite(q.texture));
    }
    // Screen quads ignore depth, so queue order alone decides which lies on top.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // The corners are already in clip space.
    drawBatches(screenProgram_, vertices_, quadTextures_, Mat4{});
    glDisable(GL_BLEND);
}

}  // namespace unseen
