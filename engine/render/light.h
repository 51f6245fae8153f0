#pragma once
// A point or spot light. Spot lights shine along the object's forward axis (the player's flashlight).
#include "engine/core/enum_names.h"
#include "engine/core/component.h"
#include "engine/core/reflection.h"

namespace unseen {

enum class LightType : int { Point = 0, Spot = 1 };
UNSEEN_ENUM_NAMES(LightType, {LightType::Point, "Point"}, {LightType::Spot, "Spot"})

class Light : public Component {
public:
    LightType lightType = LightType::Point;  // "type" names the component in scene files
    Color color{1.0f, 0.93f, 0.8f, 1};
    float intensity = 1;
    float range = 10;       // metres; no light beyond
    float spotAngle = 40;   // full cone angle, degrees
    float innerSpotAngle = 25;  // full angle of the cone's bright core, degrees
    bool shadows = false;   // spot lights only
    // The renderers it lights: those whose renderingLayerMask shares a bit with it; -1 is all. A level
    // gives each room a bit so a lamp does not shine through the walls into the next room.
    int renderingLayerMask = -1;

    static void Reflect(TypeBuilder<Light>& b);
    void Awake() override;  // a lightType none of the types falls back to Point
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace unseen
