#pragma once
// Shader bodies (everything after the #version line), kept inside GLES 3.0.
namespace unseen::shaders {

constexpr int kMaxLights = 8;

// GLSL defining gradeColor(); goes in front of the fragment bodies that use it.
extern const char* kGradeFunctions;
extern const char* kLitVertex;
extern const char* kLitFragment;  // needs FOG_MODE and LIGHT_COUNT defined; SPOT_LIGHTS is 1 unless defined
extern const char* kDepthFragment;  // with kLitVertex: depth alone
extern const char* kBackgroundVertex;
extern const char* kBackgroundFragment;
extern const char* kQuadVertex;
extern const char* kQuadFragment;  // GRADED defined: applies gradeColor()
extern const char* kStretchVertex;
extern const char* kStretchFragment;  // with kStretchVertex: a texture over the whole viewport

}  // namespace unseen::shaders
