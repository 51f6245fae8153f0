#include "engine/render/render_culling.h"

#include <algorithm>
#include <cmath>

namespace unseen {

ViewFrustum ViewFrustum::FromViewProjection(const Mat4& m) {
    // Gribb and Hartmann: each plane is the last row plus or minus one of the first three.
    ViewFrustum f;
    for (int k = 0; k < 3; ++k)
        for (int sign = 0; sign < 2; ++sign) {
            float s = sign ? -1.0f : 1.0f;
            ViewPlane p{m.at(3, 0) + s * m.at(k, 0), m.at(3, 1) + s * m.at(k, 1), m.at(3, 2) + s * m.at(k, 2),
                        m.at(3, 3) + s * m.at(k, 3)};
            float len = std::sqrt(p.a * p.a + p.b * p.b + p.c * p.c);
            if (len > 0) p = {p.a / len, p.b / len, p.c / len, p.d / len};
            f.planes[k * 2 + sign] = p;
        }
    return f;
}

bool ViewFrustum::SphereVisible(Vec3 c, float radius) const {
    for (const ViewPlane& p : planes)
        if (p.a * c.x + p.b * c.y + p.c * c.z + p.d < -radius) return false;
    return true;
}

bool ViewFrustum::BoxVisible(Vec3 c, Vec3 h) const {
    for (const ViewPlane& p : planes)
        if (p.a * c.x + p.b * c.y + p.c * c.z + p.d < -(std::fabs(p.a) * h.x + std::fabs(p.b) * h.y + std::fabs(p.c) * h.z))
            return false;
    return true;
}

WorldBox WorldBox::Of(Vec3 c, Vec3 h, const Mat4& m) {
    // Each world axis takes the local extents along it, whichever way the axes turned.
    auto reach = [&](int row) {
        return std::fabs(m.at(row, 0)) * h.x + std::fabs(m.at(row, 1)) * h.y + std::fabs(m.at(row, 2)) * h.z;
    };
    return {m.transformPoint(c), {reach(0), reach(1), reach(2)}};
}

float WorldBox::DistanceTo(Vec3 p) const {
    Vec3 d{std::max(std::fabs(p.x - centre.x) - halfSize.x, 0.0f), std::max(std::fabs(p.y - centre.y) - halfSize.y, 0.0f),
           std::max(std::fabs(p.z - centre.z) - halfSize.z, 0.0f)};
    return d.magnitude();
}

int LightBudget(float radius, float distance, float pixelsPerRadian, int maxLights) {
    if (distance <= radius) return maxLights;
    float pixels = radius / distance * pixelsPerRadian;  // the bounds' radius on screen
    if (pixels >= 64) return maxLights;
    if (pixels >= 16) return std::min(4, maxLights);
    return std::min(2, maxLights);
}

namespace {

// The shader's falloff at `r` = distance / range.
float Falloff(float r) {
    if (r >= 1) return 0;
    float r2 = r * r;
    float window = 1 - r2 * r2;
    return window * window / (1 + 25 * r2);
}

// Whether a spot light's cone meets the sphere (a cone against a sphere, after Eberly).
bool ConeMeetsSphere(const LightChoice& l, Vec3 centre, float radius) {
    Vec3 v = centre - l.position;
    float along = Dot(v, l.direction);
    if (along < -radius || along > l.range + radius) return false;
    float across = std::sqrt(std::max(Dot(v, v) - along * along, 0.0f));
    return l.cosOuter * across - along * l.sinOuter <= radius;
}

// Added to a spot light's influence so it ranks above any point light.
constexpr float kSpotRank = 1e6f;

}  // namespace

float LightInfluence(const LightChoice& l, const WorldBox& box) {
    float nearest = box.DistanceTo(l.position);
    if (nearest >= l.range) return 0;
    if (l.spot) {
        // A cone of at most 90 degrees lies before its apex: a box wholly behind it is dark.
        const Vec3 a = l.direction, h = box.halfSize;
        if (Dot(box.centre - l.position, a) + std::fabs(a.x) * h.x + std::fabs(a.y) * h.y + std::fabs(a.z) * h.z < 0) return 0;
        // Otherwise the cone against the sphere around the box, which errs toward lighting.
        if (!ConeMeetsSphere(l, box.centre, h.magnitude())) return 0;
    }
    return std::max(Falloff(nearest / l.range) * l.brightness, 1e-6f);
}

int ChooseLights(const LightChoice* lights, int count, const WorldBox& box, uint32_t layers, int budget, uint8_t* out,
                 int& spots) {
    spots = 0;
    if (budget <= 0) return 0;
    // Ranked by influence, spot lights above every point light: they are few and aimed at what the
    // player looks at (the flashlight), and a merged mesh's bounds can hold lamps that never face it.
    float kept[256];
    int n = 0;
    for (int i = 0; i < count && i < 256; ++i) {
        if (!(lights[i].layers & layers)) continue;
        float s = LightInfluence(lights[i], box);
        if (s <= 0) continue;
        if (lights[i].spot) s += kSpotRank;
        if (n == budget && s <= kept[n - 1]) continue;
        // Insert into the strongest-first list, dropping the weakest when it is full.
        int at = n < budget ? n++ : n - 1;
        while (at > 0 && kept[at - 1] < s) {
            kept[at] = kept[at - 1];
            out[at] = out[at - 1];
            --at;
        }
        kept[at] = s;
        out[at] = static_cast<uint8_t>(i);
    }
    while (spots < n && lights[out[spots]].spot) ++spots;
    return n;
}

bool LightCanShow(const ViewFrustum& frustum, Vec3 eye, const LightChoice& l, float fogEnd) {
    if (!frustum.SphereVisible(l.position, l.range)) return false;
    return fogEnd <= 0 || Distance(eye, l.position) - l.range < fogEnd;
}

}  // namespace unseen
