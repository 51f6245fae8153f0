#pragma once

namespace unseen {

// Frame timing. Scaled values stop while timeScale is 0; unscaled ones go on.
struct Time {
    float deltaTime = 0;          // scaled seconds of this frame
    float unscaledDeltaTime = 0;  // real seconds of this frame (or the fixed step)
    double time = 0;              // scaled seconds since the world started
    double unscaledTime = 0;      // real seconds since the world started
    float timeScale = 1;
    long frameCount = 0;
    float fixedDeltaTime = 0;     // > 0: every frame advances exactly this much (deterministic runs)
    float maximumDeltaTime = 0.25f;  // a long stall (loading, a breakpoint) does not fling bodies
};

}  // namespace unseen
