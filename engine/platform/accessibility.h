#pragma once
// The player's accessibility choices that engine systems honour by themselves, like a platform's
// "reduce motion" switch: with reducedMotion on, nothing on screen may shake, sway or flash faster
// than three times a second (the renderer holds its film grain still). The game's settings set it;
// anything that shakes the camera or flickers a light reads it where it would.
namespace unseen {

struct Accessibility {
    bool reducedMotion = false;
};

// Whether reduced motion is on; false when the world has no such service.
template <class ServicesT>
bool IsReducedMotion(const ServicesT& services) {
    const Accessibility* a = services.template Get<Accessibility>();
    return a && a->reducedMotion;
}

}  // namespace unseen
