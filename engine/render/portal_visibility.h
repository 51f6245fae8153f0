#pragma once
// Which rooms the camera can see, and through which part of the view, decided on the CPU without
// GL: from the zone the eye stands in, through every portal whose picture on screen meets the part
// of the view that leads to it, into the zone beyond, whose own portals are then seen through that
// narrower part only. A mesh of a zone seen through portals shows only if its picture meets the
// part of the view its zone is seen through. Pictures are bounding rectangles, so every answer errs
// toward showing more, never less.
#include <cstdint>

#include "engine/core/math.h"

namespace unseen {

// A zone (a room: `groupA` its groups, `groupB` unused) or a portal (joining `groupA` and `groupB`)
// as the search reads them: an axis-aligned box.
struct VisibilityBox {
    Vec3 centre, halfSize;  // metres
    uint32_t groupA = 0, groupB = 0;
};

// A part of the view in normalised device coordinates (-1..1 on both axes).
struct ScreenRect {
    float x0 = 1, y0 = 1, x1 = -1, y1 = -1;  // empty
    bool empty() const { return x0 > x1 || y0 > y1; }
    bool meets(const ScreenRect& o) const { return !empty() && !o.empty() && o.x0 <= x1 && x0 <= o.x1 && o.y0 <= y1 && y0 <= o.y1; }
    bool contains(const ScreenRect& o) const { return !empty() && o.x0 >= x0 && o.y0 >= y0 && o.x1 <= x1 && o.y1 <= y1; }
};

// The part of the view a box covers under `viewProjection` (a bounding rectangle, within the
// view): empty when it lies wholly behind the eye or beside the view.
ScreenRect PictureOf(Vec3 centre, Vec3 halfSize, const Mat4& viewProjection);

// Beyond these the search gives up and everything is drawn.
constexpr int kMaxVisibilityPortals = 256;
constexpr int kMaxPortalDepth = 24;    // portals in a row
constexpr int kMaxPortalLooks = 2048;  // portals looked through in all

class PortalView {
public:
    // Finds what shows from `eye`: the zone holding it (the smallest, when several do) and every
    // zone seen from there through a chain of portals. Everything shows when the eye stands in no
    // zone or the search runs past its limits.
    void Compute(const VisibilityBox* zones, int zoneCount, const VisibilityBox* portals, int portalCount, Vec3 eye,
                 const Mat4& viewProjection);

    // Whether a mesh of `groups` (0: drawn from everywhere) bounded by the axis-aligned box may show.
    bool MayShow(uint32_t groups, Vec3 centre, Vec3 halfSize) const;
    // The same for a mesh bounded by a sphere.
    bool MayShow(uint32_t groups, Vec3 centre, float radius) const { return MayShow(groups, centre, Vec3{radius, radius, radius}); }

    bool showsEverything() const { return everything_; }
    uint32_t groups() const { return groups_; }  // the groups that may show (~0u for everything)

private:
    bool everything_ = true;
    uint32_t groups_ = ~0u;
    uint32_t wholeView_ = ~0u;  // the groups seen through the whole view (the eye's own zone)
    ScreenRect seenThrough_[32];  // for each group bit, the part of the view its zones are seen through
    Mat4 viewProjection_;
};

}  // namespace unseen
