/*
 * Converts a finger's position over the stick into a clamped vector, moves the handle to match and
 * sends the value through joystickOutputEvent. Lifting the finger and disabling the stick both end
 * in release(), which acts only during a drag.
 */
#include "engine/ui/virtual_joystick.h"

#include "engine/ui/canvas.h"
#include "engine/ui/virtual_output.h"

namespace unseen {

void VirtualJoystick::OnPointerDown(Vec2 p) {
    _dragging = true;
    // The press itself counts as a drag, so touching off-centre deflects the stick at once.
    OnDrag(p);
}

void VirtualJoystick::OnDrag(Vec2 p) {
    if (!_dragging || !rect_) return;
    Vec2 offset = ScreenOffsetToCanvasUp(p - rect_->rect().center(), rect_);
    // A zero or negative range becomes 1, which keeps the divisions below valid.
    const float range = joystickRange > 0 ? joystickRange : 1;
    // With range 50, an offset of (60, 80) has length 100 and shrinks to (30, 40); the handle goes
    // to (30, -40) and the value before shaping is (0.6, 0.8).
    if (float length = offset.magnitude(); length > range) offset = offset * (range / length);
    if (handleRect) handleRect->anchoredPosition = {offset.x, -offset.y};  // layout y grows downward
    output(ShapeVirtualOutput(offset * (1.0f / range), magnitudeMultiplier, invertXOutputValue, invertYOutputValue));
}

void VirtualJoystick::OnPointerUp(Vec2) { release(); }

void VirtualJoystick::OnDisable() {
    // Hidden mid-drag (the touch controls hide while the player is frozen): nothing stays pushed.
    release();
    Selectable::OnDisable();
}

void VirtualJoystick::release() {
    if (!_dragging) return;
    _dragging = false;
    if (handleRect) handleRect->anchoredPosition = {0, 0};
    output({0, 0});
}

void VirtualJoystick::output(Vec2 value) {
    _output = value;
    joystickOutputEvent.Invoke(CallArg(value));
}

void VirtualJoystick::Reflect(TypeBuilder<VirtualJoystick>& b) {
    b.base<Selectable>()
        .field("handleRect", &VirtualJoystick::handleRect)
        .field("joystickRange", &VirtualJoystick::joystickRange)
        .field("magnitudeMultiplier", &VirtualJoystick::magnitudeMultiplier)
        .field("invertXOutputValue", &VirtualJoystick::invertXOutputValue)
        .field("invertYOutputValue", &VirtualJoystick::invertYOutputValue)
        .field("joystickOutputEvent", &VirtualJoystick::joystickOutputEvent)
        .state("_dragging", &VirtualJoystick::_dragging)
        .state("_output", &VirtualJoystick::_output);
}

}  // namespace unseen
