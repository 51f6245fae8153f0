#pragma once
// The level-sized layout the physics and navigation benchmarks share: a floor, 300 props on a grid
// kept clear of a walking loop, and twenty trigger volumes on the loop.
#include <cmath>

#include "engine/core/math.h"

namespace unseen::bench {

constexpr float kLoopRadius = 20.0f;

// `addBox(name, position, size, isTrigger)` places one box collider.
template <class AddBox>
void LayOutBenchLevel(AddBox&& addBox) {
    addBox("Floor", Vec3{0, -0.5f, 0}, Vec3{120, 1, 120}, false);
    for (int i = 0; i < 300; ++i) {
        float x = -45.0f + static_cast<float>(i % 20) * 4.7f;
        float z = -45.0f + static_cast<float>(i / 20) * 6.3f;
        float r = std::sqrt(x * x + z * z);
        if (std::fabs(r - kLoopRadius) < 2.5f) z += 5.0f;
        addBox("Prop", Vec3{x, 1, z}, Vec3{1.5f, 2, 1.5f}, false);
    }
    for (int i = 0; i < 20; ++i) {
        float a = 2 * kPi * static_cast<float>(i) / 20;
        addBox("Zone", Vec3{std::cos(a) * kLoopRadius, 1, std::sin(a) * kLoopRadius}, Vec3{2, 2, 2}, true);
    }
}

}  // namespace unseen::bench
