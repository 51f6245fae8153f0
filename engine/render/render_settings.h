#pragma once
// Per-scene look: ambient light, fog, clear colour and the post step (vignette, film grain). The
// defaults are dark: a scene without this component still looks like night.
#include "engine/core/enum_names.h"
#include "engine/core/component.h"
#include "engine/core/reflection.h"

namespace unseen {

enum class FogMode : int { Off = 0, Linear = 1, Exponential = 2, ExponentialSquared = 3 };
UNSEEN_ENUM_NAMES(FogMode, {FogMode::Off, "Off"}, {FogMode::Linear, "Linear"}, {FogMode::Exponential, "Exponential"},
                  {FogMode::ExponentialSquared, "ExponentialSquared"})

// What the renderer reads; the defaults when a scene has no RenderSettings.
struct RenderLook {
    Color ambientColor{0.045f, 0.045f, 0.06f, 1};
    Color clearColor{0.008f, 0.008f, 0.012f, 1};
    FogMode fogMode = FogMode::Linear;
    Color fogColor{0.012f, 0.012f, 0.018f, 1};
    float fogStartDistance = 3;
    float fogEndDistance = 28;
    float fogDensity = 0.08f;  // exponential modes
    float vignetteStrength = 0.45f;    // 0 turns it off
    float filmGrainStrength = 0.05f;   // 0 turns it off
    float exposure = 1;
};

class RenderSettings : public Component {
public:
    Color ambientColor = RenderLook{}.ambientColor;
    Color clearColor = RenderLook{}.clearColor;
    FogMode fogMode = RenderLook{}.fogMode;
    Color fogColor = RenderLook{}.fogColor;
    float fogStartDistance = RenderLook{}.fogStartDistance;
    float fogEndDistance = RenderLook{}.fogEndDistance;
    float fogDensity = RenderLook{}.fogDensity;
    float vignetteStrength = RenderLook{}.vignetteStrength;
    float filmGrainStrength = RenderLook{}.filmGrainStrength;
    float exposure = RenderLook{}.exposure;

    RenderLook look() const;

    static void Reflect(TypeBuilder<RenderSettings>& b);
    void Awake() override;  // a fogMode none of the modes falls back to Linear
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace unseen
