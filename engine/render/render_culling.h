#pragma once
// What a frame draws and with which lights, decided on the CPU without GL: meshes and lights whose
// bounds miss the view are dropped, lights whose whole reach lies in solid fog too, and each mesh
// takes the lights that reach it, strongest first, as many as its size on screen is worth.
#include <cstdint>

#include "engine/core/math.h"
#include "engine/render/camera_view.h"

namespace unseen {

struct ViewPlane {
    float a, b, c, d;  // a*x + b*y + c*z + d >= 0 inside, (a, b, c) of unit length
};

// The six planes of a view (near, far and the four sides), pointing inward.
struct ViewFrustum {
    ViewPlane planes[6];
    static ViewFrustum FromViewProjection(const Mat4& viewProjection);
    bool SphereVisible(Vec3 centre, float radius) const;
    bool BoxVisible(Vec3 centre, Vec3 halfSize) const;  // an axis-aligned box
};

// A mesh's bounds in the world: its local bounds box carried through the model matrix, as the
// axis-aligned box holding the turned, scaled box. Lights are weighed against it rather than a
// sphere, which for a long flat tile reaches lamps far above or beside it.
struct WorldBox {
    Vec3 centre, halfSize;  // metres
    static WorldBox Of(Vec3 localCentre, Vec3 localHalfSize, const Mat4& model);
    // How far `p` lies from the box; 0 inside it.
    float DistanceTo(Vec3 p) const;
};

// A light as the renderer chooses among them.
struct LightChoice {
    Vec3 position;
    float range = 0;         // metres
    float brightness = 0;    // intensity times the colour's channel sum
    bool spot = false;
    Vec3 direction;          // spot lights: the cone's axis (unit) and its half angle
    float cosOuter = -1, sinOuter = 0;
    uint32_t layers = ~0u;   // the renderers it lights (renderingLayerMask)
};

// How many lights a mesh of `radius` metres whose centre is `distance` metres away gets: the full
// `maxLights` while it covers a fair part of the screen, fewer as it shrinks to a few pixels, where
// the difference cannot be seen. `pixelsPerRadian` is the view's height in pixels over its vertical
// field of view in radians.
int LightBudget(float radius, float distance, float pixelsPerRadian, int maxLights);

// How much light `l` brings to a box at its nearest point, by the shader's falloff; 0 when it
// cannot reach it.
float LightInfluence(const LightChoice& l, const WorldBox& box);

// Picks at most `budget` of `lights` (indices into it written to `out`) for a mesh bounded by `box`
// on `layers`: those that reach it, spot lights first, then point lights, each strongest first
// (the shader takes spot lights first too). Returns how many; `spots` gets the number of spot
// lights among them.
int ChooseLights(const LightChoice* lights, int count, const WorldBox& box, uint32_t layers, int budget, uint8_t* out,
                 int& spots);

// Whether anything a light reaches can be seen: its sphere of reach meets the view, and (with
// linear fog ending at `fogEnd` metres, 0 for no such limit) some of it lies nearer than the fog's
// end, where a lit surface still shows through.
bool LightCanShow(const ViewFrustum& frustum, Vec3 eye, const LightChoice& l, float fogEnd);

}  // namespace unseen
