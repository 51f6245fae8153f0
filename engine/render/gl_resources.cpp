#include "engine/render/gl_resources.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "engine/core/log.h"
#include "engine/render/texture_pack.h"

namespace unseen {

void RenderTarget::Resize(int w, int h, bool withDepth) {
    if (fbo && w == width && h == height && withDepth == (depth != 0)) return;
    Release();
    width = w;
    height = h;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glGenTextures(1, &color);
    glBindTexture(GL_TEXTURE_2D, color);
#if defined(__ANDROID__)
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
#else
    // Unsized, so Mesa keeps the BGRA byte order asked for: the layout of the window's pixels, which
    // llvmpipe's fast path for stretching the view over the window reads.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
#endif
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
    if (withDepth) {
        glGenRenderbuffers(1, &depth);
        glBindRenderbuffer(GL_RENDERBUFFER, depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    }
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        Log::Error("Render target " + std::to_string(w) + "x" + std::to_string(h) + " is incomplete");
}

void RenderTarget::Release() {
    if (depth) glDeleteRenderbuffers(1, &depth);
    if (color) glDeleteTextures(1, &color);
    if (fbo) glDeleteFramebuffers(1, &fbo);
    fbo = color = depth = 0;
    width = height = 0;
}

GlResources::~GlResources() {
    for (auto& m : meshes_) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    }
    for (auto& [tex, id] : textures_) glDeleteTextures(1, &id);
    if (white_) glDeleteTextures(1, &white_);
}

GLuint GlResources::UploadRgba(int width, int height, const uint8_t* rgba) {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    return id;
}

GLuint GlResources::UploadSurface(int width, int height, const uint8_t* rgba) {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const bool opaque = IsOpaque(rgba, static_cast<size_t>(width) * height);
    std::vector<uint16_t> packed(opaque ? static_cast<size_t>(width) * height : 0);
    if (opaque) {
        PackRgb565(width, height, rgba, packed.data());
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB565, width, height, 0, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, packed.data());
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    }
    // The driver makes the chain (a chain given level by level left Mesa holding ~15 MB more heap
    // for the level's textures). Its 16-bit levels are filtered from the dithered steps and rounded,
    // which darkens the distance a few per cent, so each is replaced by the 8-bit pixels' own mean,
    // dithered.
    glGenerateMipmap(GL_TEXTURE_2D);
    if (opaque) {
        std::vector<uint8_t> levels[2];
        const uint8_t* pixels = rgba;
        for (int level = 1, w = width, h = height; w > 1 || h > 1; ++level) {
            std::vector<uint8_t>& next = levels[level & 1];
            HalveRgba(w, h, pixels, next);
            pixels = next.data();
            w = std::max(w / 2, 1);
            h = std::max(h / 2, 1);
            PackRgb565(w, h, pixels, packed.data());
            glTexSubImage2D(GL_TEXTURE_2D, level, 0, 0, w, h, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, packed.data());
        }
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Bilinear within the nearest mip level: blending two levels (trilinear) cost llvmpipe 4-5 % of a
    // level frame, up to 17 % in the greenhouse, and the level's pictures differ from it by a
    // fraction of a level on average (only fine grooves and book edges change, by a few levels).
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    return id;
}

GLuint GlResources::TextureFor(Texture* texture) {
    if (!white_) {
        const uint8_t px[4] = {255, 255, 255, 255};
        white_ = UploadRgba(1, 1, px);
    }
    if (!texture) return white_;
    auto it = textures_.find(texture);
    if (it != textures_.end()) return it->second;
    if (!texture->hasPixels()) return white_;
    GLuint id = UploadSurface(texture->width, texture->height, texture->rgba.data());
    textures_[texture] = id;
    // The driver keeps its own copy (with the mipmaps): the decoded pixels would only hold memory.
    std::vector<uint8_t>().swap(texture->rgba);
    return id;
}

int GlResources::ResolveMesh(const std::string& name, const std::string& owner) {
    auto it = byName_.find(name);
    if (it != byName_.end()) return it->second;
    MeshData data;
    int index = -1;
    if (BuildPrimitiveMesh(name, data)) {
        index = upload(data);
    } else {
        std::string error;
        auto asset = name.empty() ? nullptr : assets_.Load<MeshAsset>(name, error);
        if (asset && !asset->mesh.empty()) {
            index = upload(asset->mesh);
            // The driver holds the vertices now and nothing else reads a model's: the store's copy
            // would only take memory (another renderer reads the file again).
            assets_.Forget<MeshAsset>(name);
        } else {
            if (error.empty()) error = name.empty() ? "no mesh named" : "not a primitive and not a loadable model";
            Log::Error("MeshRenderer on '" + owner + "': cannot use mesh '" + name + "': " + error + "; drawing a box");
            index = ResolveMesh("box", owner);
        }
    }
    byName_[name] = index;
    return index;
}

int GlResources::upload(const MeshData& data) {
    GpuMesh m;
    glGenVertexArrays(1, &m.vao);
    glBindVertexArray(m.vao);
    glGenBuffers(1, &m.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)), data.vertices.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &m.ibo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint32_t)), data.indices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
    glBindVertexArray(0);
    m.indexCount = static_cast<GLsizei>(data.indices.size());
    m.boundsCentre = (data.boundsMin + data.boundsMax) * 0.5f;
    m.boundsRadius = (data.boundsMax - data.boundsMin).magnitude() * 0.5f;
    m.boundsHalfSize = (data.boundsMax - data.boundsMin) * 0.5f;
    meshes_.push_back(m);
    return static_cast<int>(meshes_.size()) - 1;
}

}  // namespace unseen
