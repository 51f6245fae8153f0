#include "engine/render/portal_visibility.h"

#include <algorithm>
#include <cmath>

namespace unseen {

namespace {

ScreenRect Intersect(const ScreenRect& a, const ScreenRect& b) {
    return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

ScreenRect Union(const ScreenRect& a, const ScreenRect& b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

const ScreenRect kWholeView{-1, -1, 1, 1};
// A pixel or so of slack, against rounding where a portal's edge meets the view's.
constexpr float kSlack = 0.01f;
// Metres: an eye this near a portal's box sees through it with the whole view.
constexpr float kPortalReach = 0.3f;

bool Holds(const VisibilityBox& b, Vec3 p) {
    Vec3 d = p - b.centre;
    return std::fabs(d.x) <= b.halfSize.x && std::fabs(d.y) <= b.halfSize.y && std::fabs(d.z) <= b.halfSize.z;
}

}  // namespace

ScreenRect PictureOf(Vec3 c, Vec3 h, const Mat4& m) {
    // The corners in clip space (x, y, w); the part nearer the eye than kNearW is cut off, its cut
    // edges' ends taken instead, so a portal the eye stands beside still covers only where it shows.
    constexpr float kNearW = 0.01f;  // metres, well inside any camera's near plane
    float x[8], y[8], w[8];
    for (int i = 0; i < 8; ++i) {
        Vec3 p{c.x + (i & 1 ? h.x : -h.x), c.y + (i & 2 ? h.y : -h.y), c.z + (i & 4 ? h.z : -h.z)};
        x[i] = m.at(0, 0) * p.x + m.at(0, 1) * p.y + m.at(0, 2) * p.z + m.at(0, 3);
        y[i] = m.at(1, 0) * p.x + m.at(1, 1) * p.y + m.at(1, 2) * p.z + m.at(1, 3);
        w[i] = m.at(3, 0) * p.x + m.at(3, 1) * p.y + m.at(3, 2) * p.z + m.at(3, 3);
    }
    ScreenRect r{1e30f, 1e30f, -1e30f, -1e30f};
    bool any = false;
    auto add = [&](float px, float py, float pw) {
        r.x0 = std::min(r.x0, px / pw);
        r.x1 = std::max(r.x1, px / pw);
        r.y0 = std::min(r.y0, py / pw);
        r.y1 = std::max(r.y1, py / pw);
        any = true;
    };
    for (int i = 0; i < 8; ++i) {
        if (w[i] >= kNearW) add(x[i], y[i], w[i]);
        // the three edges to the corners that differ from this one in one axis
        for (int bit = 1; bit < 8; bit <<= 1) {
            int j = i | bit;
            if (j == i || (w[i] >= kNearW) == (w[j] >= kNearW)) continue;
            float t = (kNearW - w[i]) / (w[j] - w[i]);
            add(x[i] + t * (x[j] - x[i]), y[i] + t * (y[j] - y[i]), kNearW);
        }
    }
    if (!any) return {};
    return Intersect({r.x0 - kSlack, r.y0 - kSlack, r.x1 + kSlack, r.y1 + kSlack}, kWholeView);
}

void PortalView::Compute(const VisibilityBox* zones, int zoneCount, const VisibilityBox* portals, int portalCount,
                         Vec3 eye, const Mat4& viewProjection) {
    everything_ = true;
    groups_ = wholeView_ = ~0u;
    viewProjection_ = viewProjection;
    const VisibilityBox* start = nullptr;
    float smallest = 0;
    for (int i = 0; i < zoneCount; ++i) {
        const VisibilityBox& z = zones[i];
        if (!Holds(z, eye)) continue;
        float volume = z.halfSize.x * z.halfSize.y * z.halfSize.z;
        if (start && volume >= smallest) continue;
        start = &z;
        smallest = volume;
    }
    if (!start || portalCount > kMaxVisibilityPortals) return;

    ScreenRect pictures[kMaxVisibilityPortals];
    ScreenRect explored[kMaxVisibilityPortals];  // a part of the view already followed through each
    for (int i = 0; i < portalCount; ++i) {
        // An eye in a doorway sees past it everywhere, though the opening itself shows edge on.
        const VisibilityBox& p = portals[i];
        VisibilityBox around = p;
        around.halfSize = p.halfSize + Vec3{kPortalReach, kPortalReach, kPortalReach};
        pictures[i] = Holds(around, eye) ? kWholeView : PictureOf(p.centre, p.halfSize, viewProjection);
    }
    for (ScreenRect& r : seenThrough_) r = {};

    struct Step {
        uint32_t group;
        ScreenRect view;
        int via;  // the portal it came through (not looked back through), -1 at the start
        int depth;
    };
    Step stack[kMaxPortalDepth * 4];
    const int stackSize = static_cast<int>(sizeof stack / sizeof stack[0]);
    int top = 0, looks = 0;
    uint32_t visible = start->groupA;
    stack[top++] = {start->groupA, kWholeView, -1, 0};
    while (top > 0) {
        const Step step = stack[--top];
        for (int k = 0; k < portalCount; ++k) {
            if (k == step.via) continue;
            const VisibilityBox& p = portals[k];
            uint32_t beyond;
            if (p.groupA == step.group) beyond = p.groupB;
            else if (p.groupB == step.group) beyond = p.groupA;
            else continue;
            if (++looks > kMaxPortalLooks) return;
            ScreenRect through = Intersect(step.view, pictures[k]);
            if (through.empty() || explored[k].contains(through)) continue;
            if (explored[k].empty() || through.contains(explored[k])) explored[k] = through;
            visible |= beyond;
            for (int bit = 0; bit < 32; ++bit)
                if (beyond >> bit & 1u) seenThrough_[bit] = Union(seenThrough_[bit], through);
            if (step.depth + 1 >= kMaxPortalDepth || top == stackSize) return;
            stack[top++] = {beyond, through, k, step.depth + 1};
        }
    }
    everything_ = false;
    groups_ = visible;
    wholeView_ = start->groupA;
}

bool PortalView::MayShow(uint32_t groups, Vec3 centre, Vec3 halfSize) const {
    if (everything_ || groups == 0 || (groups & wholeView_)) return true;
    if (!(groups & groups_)) return false;
    const ScreenRect picture = PictureOf(centre, halfSize, viewProjection_);
    for (int bit = 0; bit < 32; ++bit)
        if ((groups >> bit & 1u) && seenThrough_[bit].meets(picture)) return true;
    return false;
}

}  // namespace unseen
