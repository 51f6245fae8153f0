#pragma once
// An on-screen stick: a finger pressed on it and dragged up to joystickRange canvas units from its
// centre moves the handle picture and reports the offset as a vector of length up to 1 (y up) on
// every drag; letting go recentres the handle and reports (0, 0).
#include "engine/core/reflection.h"
#include "engine/core/scene_event.h"
#include "engine/ui/controls.h"

namespace unseen {

class VirtualJoystick : public Selectable {
public:
    Handle<RectTransform> handleRect;  // moved with the finger; anchored at the stick's centre
    float joystickRange = 50;             // canvas units
    float magnitudeMultiplier = 1;
    bool invertXOutputValue = false;
    bool invertYOutputValue = false;
    SceneEvent joystickOutputEvent;  // entries without "arg" receive the Vec2

    void OnPointerDown(Vec2 p) override;
    void OnDrag(Vec2 p) override;
    void OnPointerUp(Vec2 p) override;
    void OnPointerClick(Vec2) override {}  // a stick has no click
    void OnDisable() override;
    static void Reflect(TypeBuilder<VirtualJoystick>& b);

    bool _dragging = false;
    Vec2 _output;

private:
    void release();
    void output(Vec2 value);
};

}  // namespace unseen
