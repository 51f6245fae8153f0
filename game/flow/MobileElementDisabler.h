#pragma once
#include "engine/core/component.h"
#include "engine/core/reflection.h"

namespace unseen {

// Keeps its own object alive only on phones: on a desktop it switches the object off every time it
// becomes active.
class MobileElementDisabler : public Component {
public:
    void OnEnable() override;

    static void Reflect(TypeBuilder<MobileElementDisabler>&) {}
};

}  // namespace unseen
