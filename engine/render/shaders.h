#pragma once
// Shader bodies (everything after the #version line), kept inside GLES 3.0.
namespace unseen::shaders {

constexpr int kMaxLights = 8;

extern const char* kLitVertex;
extern const char* kLitFragment;
extern const char* kFullscreenVertex;
extern const char* kPostFragment;
extern const char* kQuadVertex;
extern const char* kQuadFragment;

}  // namespace unseen::shaders
