#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/reflection.h"

namespace unseen {

// Picks the camera input multiplier for the device and switches phone-only and desktop-only objects.
class PlatformManager : public Component {
public:
    // Camera gamepad controls input multipliers
    float pcCamMult = 1.0f;
    float mobileCamMult = 1.0f;
    float currentCamMult = 1.0f;  // chosen when created; not stored with the scene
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
