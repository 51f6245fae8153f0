#pragma once
// Where UI elements put their quads: straight to the screen list for screen-space canvases, or placed
// in the world through the canvas's transform. Coordinates are the canvas's paint space: pixels from
// the top-left for screen canvases, canvas units (y down from the top edge) for world ones.
#include "engine/core/math.h"
#include "engine/render/overlay.h"

namespace unseen {
class FontLibrary;
}

namespace unseen {

struct UiRect {
    float x = 0, y = 0, w = 0, h = 0;
    bool Contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x < x + w && p.y < y + h; }
    Vec2 center() const { return {x + w * 0.5f, y + h * 0.5f}; }
    bool operator==(const UiRect&) const = default;
};

struct UiPainter {
    Overlay* overlay = nullptr;
    FontLibrary* fonts = nullptr;  // for text; null draws no text
    bool world = false;
    Mat4 toWorld;       // world canvases: the canvas object's matrix
    Vec2 topLeft;       // world canvases: the paint-space origin in the canvas's local x/y (y up)

    void Quad(const UiRect& r, Color color, TextureId texture, Vec2 uv0 = {0, 0}, Vec2 uv1 = {1, 1}) const {
        if (!overlay || color.a <= 0.0f || r.w <= 0 || r.h <= 0) return;
        if (!world) {
            overlay->AddQuad(OverlayQuad{r.x, r.y, r.w, r.h, color, texture, uv0, uv1});
            return;
        }
        Vec3 centre{topLeft.x + r.x + r.w * 0.5f, topLeft.y - (r.y + r.h * 0.5f), 0};
        WorldQuad q;
        q.transform = toWorld * Mat4::TRS(centre, Quat::identity(), Vec3{r.w, r.h, 1});
        q.color = color;
        q.texture = texture;
        q.uv0 = uv0;
        q.uv1 = uv1;
        overlay->AddWorldQuad(q);
    }
};

}  // namespace unseen
