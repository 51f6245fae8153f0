#pragma once
// The player's picture-quality choices the renderer honours by itself. renderScale draws the 3D view
// at that fraction of the window's width and height and scales it up (the UI stays at the window's
// resolution): a software or phone GPU shades a quarter of the pixels at 0.5. The game's settings set
// it; nothing else should.
#include <algorithm>

namespace unseen {

struct GraphicsQuality {
    static constexpr float kMinRenderScale = 0.25f;
    float renderScale = 1;  // fraction of the window's width and height, kMinRenderScale to 1
};

// The scale in force: 1 when the world has no such service; clamped, and 1 for anything not a number.
template <class ServicesT>
float RenderScaleOf(const ServicesT& services) {
    const GraphicsQuality* q = services.template Get<GraphicsQuality>();
    if (!q || !(q->renderScale == q->renderScale)) return 1;
    return std::clamp(q->renderScale, GraphicsQuality::kMinRenderScale, 1.0f);
}

}  // namespace unseen
