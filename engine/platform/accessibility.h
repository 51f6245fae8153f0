#pragma once
// The player's accessibility choices that engine systems honour by themselves, like a platform's
// "reduce motion" switch: with reducedMotion on, nothing on screen may shake, sway or flash faster
// than three times a second (the renderer holds its film grain still). The game's settings set them;
// anything that shakes the camera or flickers a light reads them where it would.
#include <algorithm>
#include <cmath>

namespace unseen {

struct Accessibility {
    bool reducedMotion = false;
    // Factor on the size of every text of a screen-space canvas (HUD, prompts, dialogue, menus).
    float textScale = 1;
    // Display gamma of the 3D frame: above 1 lifts the shadows, below 1 deepens them.
    float gamma = 1;
    // Vertical field of view, degrees, of every camera that follows a target (the player's eyes);
    // 0 keeps each camera's own. Virtual cameras (staged shots) keep theirs.
    float fieldOfView = 0;
    // Whether survival sound cues are written on screen.
    bool captions = true;
};

// Whether reduced motion is on; false when the world has no such service.
template <class ServicesT>
bool IsReducedMotion(const ServicesT& services) {
    const Accessibility* a = services.template Get<Accessibility>();
    return a && a->reducedMotion;
}

// The text-size factor; 1 when the world has no such service.
template <class ServicesT>
float TextScaleOf(const ServicesT& services) {
    const Accessibility* a = services.template Get<Accessibility>();
    return a && a->textScale > 0 ? a->textScale : 1.0f;
}

// A grey level of 0..1 after the display gamma, as the renderer's shaders apply it; pictures drawn
// outside the 3D frame (the brightness calibration) use it to look as the frame does.
inline float GammaCorrected(float level, float gamma) {
    const float g = gamma > 0 ? gamma : 1.0f;
    return std::pow(std::clamp(level, 0.0f, 1.0f), 1.0f / g);
}

}  // namespace unseen
