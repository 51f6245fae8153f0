#pragma once
// An on-screen look area: while a finger holds it, reports once per frame how far the finger moved
// that frame (canvas units, y up, scaled by magnitudeMultiplier); (0, 0) once the finger stands
// still, and again when it lifts.
#include "engine/core/reflection.h"
#include "engine/core/scene_event.h"
#include "engine/ui/controls.h"

namespace unseen {

class VirtualTouchZone : public Selectable {
public:
    float magnitudeMultiplier = 1;
    bool invertXOutputValue = false;
    bool invertYOutputValue = false;
    SceneEvent touchZoneOutputEvent;  // entries without "arg" receive the Vec2

    void OnPointerDown(Vec2 p) override;
    void OnDrag(Vec2 p) override;
    void OnPointerHeld() override;
    void OnPointerUp(Vec2 p) override;
    void OnPointerClick(Vec2) override {}
    void OnDisable() override;
    static void Reflect(TypeBuilder<VirtualTouchZone>& b);

    bool _dragging = false;
    Vec2 _pointerPosition;  // screen pixels, last seen
    Vec2 _frameDelta;       // screen pixels moved since the last report
    Vec2 _output;

private:
    void release();
    void output(Vec2 value);
};

}  // namespace unseen
