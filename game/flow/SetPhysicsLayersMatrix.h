#pragma once
#include "engine/core/component.h"
#include "engine/core/reflection.h"

namespace unseen {

// Turns off collisions between physics layer 2 and itself for the whole physics world. Nothing turns
// them on again.
class SetPhysicsLayersMatrix : public Component {
public:
    static constexpr int kLayer = 2;
    void Awake() override;
    static void Reflect(TypeBuilder<SetPhysicsLayersMatrix>&) {}
};

}  // namespace unseen
