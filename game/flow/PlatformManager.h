#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/reflection.h"

namespace unseen {

// Picks the camera input multiplier for the device and switches phone-only and desktop-only objects.
class PlatformManager : public Component {
public:
    // Camera gamepad controls input multipliers
    float pcCamMult = 1.0f;        // factor on non-mouse look input on desktop (no unit)
    float mobileCamMult = 1.0f;    // the same on a phone
    float currentCamMult = 1.0f;   // runtime: the one in force, chosen when created
    // Mobile specifics
    bool simulateMobile = false;
    std::vector<Handle<GameObject>> enableInMobile;
    std::vector<Handle<GameObject>> disableInMobile;

    void Awake() override;
    void Start() override;

    static void Reflect(TypeBuilder<PlatformManager>& b);

private:
    bool treatAsMobile() const;
};

}  // namespace unseen
