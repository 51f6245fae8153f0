#pragma once
// What the on-screen sticks and touch areas share: their output is scaled, optionally mirrored per
// axis, and measured in canvas units (reference-resolution pixels), so a drag means the same on
// every screen size.
#include "engine/core/math.h"
#include "engine/ui/canvas.h"

namespace unseen {

inline Vec2 ShapeVirtualOutput(Vec2 v, float magnitudeMultiplier, bool invertX, bool invertY) {
    return {(invertX ? -v.x : v.x) * magnitudeMultiplier, (invertY ? -v.y : v.y) * magnitudeMultiplier};
}

// A screen-pixel offset (y down) in the element's canvas units with y up.
inline Vec2 ScreenOffsetToCanvasUp(Vec2 pixels, const RectTransform* rect) {
    Vec2 scale = rect ? rect->_paintScale : Vec2{1, 1};
    float sx = scale.x > 0 ? scale.x : 1, sy = scale.y > 0 ? scale.y : 1;
    return {pixels.x / sx, -pixels.y / sy};
}

}  // namespace unseen
