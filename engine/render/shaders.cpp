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

// Lights: position.xyz + range, color * intensity, spot direction.xyz + cos(outer half angle)
// (-2 for point lights), cos(inner half angle).
const char* kLitFragment = R"(
#define MAX_LIGHTS 8
in vec3 vWorldPos;
in vec3 vNormal;
in vec2 vUv;
uniform vec4 uColor;
uniform sampler2D uAlbedo;
uniform vec3 uEmission;
uniform vec3 uAmbient;
uniform vec3 uCameraPos;
uniform vec4 uFog;        // mode, start, end, density
uniform vec3 uFogColor;
uniform int uLightCount;
uniform vec4 uLightPosRange[MAX_LIGHTS];
uniform vec3 uLightColor[MAX_LIGHTS];
uniform vec4 uLightDirCos[MAX_LIGHTS];
uniform float uLightInnerCos[MAX_LIGHTS];
out vec4 fragColor;

float fogFactor(float dist) {
    int mode = int(uFog.x + 0.5);
    if (mode == 1) return clamp((dist - uFog.y) / max(uFog.z - uFog.y, 0.001), 0.0, 1.0);
    if (mode == 2) return 1.0 - exp(-uFog.w * dist);
    if (mode == 3) { float d = uFog.w * dist; return 1.0 - exp(-d * d); }
    return 0.0;
}

void main() {
    vec4 albedo = uColor * texture(uAlbedo, vUv);
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 toEye = normalize(uCameraPos - vWorldPos);
    vec3 light = uAmbient;
    vec3 specular = vec3(0.0);
    for (int i = 0; i < MAX_LIGHTS; ++i) {
        if (i >= uLightCount) break;
        vec3 toLight = uLightPosRange[i].xyz - vWorldPos;
        float dist = length(toLight);
        float range = uLightPosRange[i].w;
        if (dist >= range) continue;
        vec3 l = toLight / max(dist, 0.0001);
        float r = dist / range;
        float window = clamp(1.0 - r * r * r * r, 0.0, 1.0);
        float atten = window * window / (1.0 + 25.0 * r * r);
        if (uLightDirCos[i].w > -1.5) {
            float c = dot(-l, uLightDirCos[i].xyz);
            atten *= smoothstep(uLightDirCos[i].w, uLightInnerCos[i], c);
        }
        float diffuse = max(dot(n, l), 0.0);
        vec3 h = normalize(l + toEye);
        float s = pow(max(dot(n, h), 0.0), 32.0) * 0.15 * step(0.0, dot(n, l));
        light += uLightColor[i] * diffuse * atten;
        specular += uLightColor[i] * s * atten;
    }
    vec3 color = albedo.rgb * light + specular + uEmission;
    float f = fogFactor(length(uCameraPos - vWorldPos));
    fragColor = vec4(mix(color, uFogColor, f), albedo.a);
}
)";

const char* kFullscreenVertex = R"(
out vec2 vUv;
void main() {
    // One triangle that covers the screen.
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* kPostFragment = R"(
in vec2 vUv;
uniform sampler2D uScene;
uniform float uVignette;
uniform float uGrain;
uniform float uExposure;
uniform float uTime;
uniform vec2 uAspect;
out vec4 fragColor;

float hash(vec2 p) {
    p = fract(p * vec2(443.897, 441.423));
    p += dot(p, p.yx + 19.19);
    return fract((p.x + p.y) * p.x);
}

void main() {
    vec3 c = texture(uScene, vUv).rgb * uExposure;
    vec2 d = (vUv - 0.5) * uAspect;
    float v = smoothstep(0.25, 0.95, length(d));
    c *= 1.0 - uVignette * v;
    float g = hash(gl_FragCoord.xy + fract(uTime * 13.7) * 311.0) - 0.5;
    c += g * uGrain;
    fragColor = vec4(clamp(c, 0.0, 1.0), 1.0);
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

const char* kQuadFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    fragColor = vColor * texture(uTexture, vUv);
}
)";

}  // namespace unseen::shaders
