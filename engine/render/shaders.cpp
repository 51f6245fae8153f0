#include "engine/render/shaders.h"

namespace unseen::shaders {

const char* kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProjection;
uniform vec2 uTiling;
out vec3 vWorldPos;
out vec3 vNormal;
out vec2 vUv;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorldPos = world.xyz;
    vNormal = uNormalMatrix * aNormal;
    vUv = aUv * uTiling;
    gl_Position = uViewProjection * world;
}
)";

// The frame's look, applied as each pixel is written instead of in a pass of its own over the whole
// screen: exposure, vignette and film grain. Every term is a scale or an offset of the pixel, so
// blending (glass, world-space UI) over graded pixels gives what grading the blend would.
// With GAMMA_LINEAR defined (the player's gamma is 1, the usual case) the gamma curve is left out:
// a pow per channel costs a software rasteriser more than a light.
const char* kGradeFunctions = R"(
uniform vec4 uGrade;   // exposure, vignette strength, grain strength, grain seed
uniform vec4 uScreen;  // 1 / width, 1 / height, aspect correction x, y
uniform float uGamma;  // 1 / the player's display gamma
float grainHash(vec2 p) {
    p = fract(p * vec2(443.897, 441.423));
    p += dot(p, p.yx + 19.19);
    return fract((p.x + p.y) * p.x);
}
vec3 gradeColor(vec3 c) {
#ifdef GAMMA_LINEAR
    c = clamp(c, 0.0, 1.0) * uGrade.x;
#else
    c = pow(clamp(c, 0.0, 1.0), vec3(uGamma)) * uGrade.x;
#endif
    vec2 d = (gl_FragCoord.xy * uScreen.xy - 0.5) * uScreen.zw;
    c *= 1.0 - uGrade.y * smoothstep(0.25, 0.95, length(d));
    c += (grainHash(gl_FragCoord.xy + uGrade.w) - 0.5) * uGrade.z;
    return clamp(c, 0.0, 1.0);
}
)";

// Built for each fog mode (FOG_MODE 0 off, 1 linear, 2 exponential, 3 exponential squared) and each
// number of lights (LIGHT_COUNT 0 to MAX_LIGHTS): a software rasteriser runs every side of a branch
// and every pass of a loop it cannot unroll, so both are settled when compiling.
// Lights: position.xyz + 1 / range^2, color * intensity, and the cone: axis / (cos inner - cos
// outer) + the offset that makes the smoothstep's ramp; (0, 0, 0, 1) for point lights, which
// leaves them whole.
// Spot lights come first, so the cone is worked out for the first SPOT_LIGHTS lights only: 1 unless
// defined (a draw with more spots gets a program built with SPOT_LIGHTS = LIGHT_COUNT). A point
// light's cone is 1 everywhere, and working it out was about a third of a light's cost under llvmpipe.
const char* kLitFragment = R"(
#define MAX_LIGHTS 8
#ifndef SPOT_LIGHTS
#define SPOT_LIGHTS 1
#endif
in vec3 vWorldPos;
in vec3 vNormal;
in vec2 vUv;
uniform vec4 uColor;
uniform sampler2D uAlbedo;
uniform vec3 uEmission;
uniform vec3 uAmbient;
uniform vec3 uCameraPos;
uniform vec4 uFog;        // linear: 1 / (end - start), -start / (end - start); exponential: z = density
uniform vec3 uFogColor;
uniform vec4 uLightPosRange[MAX_LIGHTS];
uniform vec3 uLightColor[MAX_LIGHTS];
uniform vec4 uLightSpot[MAX_LIGHTS];
out vec4 fragColor;

float fogFactor(float dist) {
#if FOG_MODE == 1
    return clamp(dist * uFog.x + uFog.y, 0.0, 1.0);
#elif FOG_MODE == 2
    return 1.0 - exp(-uFog.z * dist);
#elif FOG_MODE == 3
    float d = uFog.z * dist;
    return 1.0 - exp(-d * d);
#else
    return 0.0;
#endif
}

void addLight(int i, vec3 n, vec3 toEye, inout vec3 diffuse, inout vec3 specular) {
    vec3 toLight = uLightPosRange[i].xyz - vWorldPos;
    float d2 = dot(toLight, toLight);
    float r2 = d2 * uLightPosRange[i].w;  // (distance / range)^2
    float window = clamp(1.0 - r2 * r2, 0.0, 1.0);
    float atten = window * window / (1.0 + 25.0 * r2);
    vec3 l = toLight * inversesqrt(max(d2, 1e-8));
    if (i < SPOT_LIGHTS) {  // settled when compiling: the loop is unrolled
        float t = clamp(dot(-l, uLightSpot[i].xyz) + uLightSpot[i].w, 0.0, 1.0);
        atten *= t * t * (3.0 - 2.0 * t);
    }
    float ndl = dot(n, l);
    float s = max(dot(n, normalize(l + toEye)), 0.0);
    s *= s; s *= s; s *= s; s *= s; s *= s;  // to the 32nd power
    diffuse += uLightColor[i] * (max(ndl, 0.0) * atten);
    specular += uLightColor[i] * (ndl > 0.0 ? 0.15 * s * atten : 0.0);
}

void main() {
    vec4 albedo = uColor * texture(uAlbedo, vUv);
    vec3 n = normalize(vNormal);
    n = gl_FrontFacing ? n : -n;
    vec3 toEye = uCameraPos - vWorldPos;
    float eyeDistance = length(toEye);
    toEye /= max(eyeDistance, 0.0001);
    vec3 diffuse = uAmbient;
    vec3 specular = vec3(0.0);
    for (int i = 0; i < LIGHT_COUNT; ++i) addLight(i, n, toEye, diffuse, specular);
    vec3 color = albedo.rgb * diffuse + specular + uEmission;
    fragColor = vec4(gradeColor(mix(color, uFogColor, fogFactor(eyeDistance))), albedo.a);
}
)";

// The depth pre-pass: the lit vertex shader's positions, no colour. The lit pass that follows then
// shades each pixel once, whatever order the meshes come in.
const char* kDepthFragment = R"(
void main() {}
)";

// What shows where no mesh is: drawn after the opaque meshes at the far plane, so only the
// uncovered pixels run it.
const char* kBackgroundVertex = R"(
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    gl_Position = vec4(p * 2.0 - 1.0, 1.0, 1.0);
}
)";

const char* kBackgroundFragment = R"(
uniform vec3 uClearColor;
out vec4 fragColor;
void main() {
    fragColor = vec4(gradeColor(uClearColor), 1.0);
}
)";

// Overlay and world quads: positions arrive already in clip space (screen quads) or are mapped by
// uTransform (world quads).
const char* kQuadVertex = R"(
layout(location = 0) in vec4 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uTransform;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uTransform * aPosition;
}
)";

// With GRADED defined (world quads, drawn with the scene) the frame's look applies as it does to meshes.
const char* kQuadFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    fragColor = vColor * texture(uTexture, vUv);
#ifdef GRADED
    fragColor.rgb = gradeColor(fragColor.rgb);
#endif
}
)";

// The finished view stretched over the window: two triangles that make one rectangle and a plain
// filtered fetch. llvmpipe draws exactly this (a rectangle, one 8-bit BGRA texture, no blending,
// no depth buffer) on a fast path of its own, several times cheaper than its general one.
const char* kStretchVertex = R"(
const vec2 kCorners[6] = vec2[6](vec2(0.0, 0.0), vec2(1.0, 0.0), vec2(1.0, 1.0), vec2(0.0, 0.0), vec2(1.0, 1.0), vec2(0.0, 1.0));
out vec2 vUv;
void main() {
    vUv = kCorners[gl_VertexID];
    gl_Position = vec4(vUv * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* kStretchFragment = R"(
in vec2 vUv;
uniform sampler2D uView;
out vec4 fragColor;
void main() {
    fragColor = texture(uView, vUv);
}
)";

}  // namespace unseen::shaders
