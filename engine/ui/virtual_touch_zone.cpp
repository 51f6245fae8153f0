/*
 * Collects finger movement in screen pixels and sends it in canvas units when OnPointerHeld runs.
 * OnDrag only adds to the sum, so several drags between two reports go out as one value.
 */
#include "engine/ui/virtual_touch_zone.h"

#include "engine/ui/virtual_output.h"

namespace unseen {

void VirtualTouchZone::OnPointerDown(Vec2 p) {
    _dragging = true;
    _pointerPosition = p;
    // The jump from the previous touch to this one is not movement, so the sum restarts at zero.
    _frameDelta = {};
}

void VirtualTouchZone::OnDrag(Vec2 p) {
    if (!_dragging) return;
    // Drags of (3, 0) and (2, 0) before a report add up to (5, 0).
    _frameDelta = _frameDelta + (p - _pointerPosition);
    _pointerPosition = p;
}

void VirtualTouchZone::OnPointerHeld() {
    if (!_dragging) return;
    Vec2 delta = ShapeVirtualOutput(ScreenOffsetToCanvasUp(_frameDelta, rect_), magnitudeMultiplier,
                                    invertXOutputValue, invertYOutputValue);
    // Emptied once converted, so the same movement is not reported twice.
    _frameDelta = {};
    // A finger standing still reports (0, 0) once, not every frame.
    if (delta == Vec2{} && _output == Vec2{}) return;
    output(delta);
}

void VirtualTouchZone::OnPointerUp(Vec2) { release(); }

void VirtualTouchZone::OnDisable() {
    release();
    Selectable::OnDisable();
}

void VirtualTouchZone::release() {
    if (!_dragging) return;
    _dragging = false;
    // Movement not yet reported is dropped when the finger lifts; listeners get (0, 0) instead.
    _frameDelta = {};
    output({0, 0});
}

void VirtualTouchZone::output(Vec2 value) {
    _output = value;
    touchZoneOutputEvent.Invoke(CallArg(value));
}

void VirtualTouchZone::Reflect(TypeBuilder<VirtualTouchZone>& b) {
    b.base<Selectable>()
        .field("magnitudeMultiplier", &VirtualTouchZone::magnitudeMultiplier)
        .field("invertXOutputValue", &VirtualTouchZone::invertXOutputValue)
        .field("invertYOutputValue", &VirtualTouchZone::invertYOutputValue)
        .field("touchZoneOutputEvent", &VirtualTouchZone::touchZoneOutputEvent)
        .state("_dragging", &VirtualTouchZone::_dragging)
        .state("_pointerPosition", &VirtualTouchZone::_pointerPosition)
        .state("_frameDelta", &VirtualTouchZone::_frameDelta)
        .state("_output", &VirtualTouchZone::_output);
}

}  // namespace unseen
