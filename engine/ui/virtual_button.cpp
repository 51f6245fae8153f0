/*
 * Turns presses and submits into scene events, using _held to make sure a press ends with a single
 * false, whether the finger lifts or the button is disabled.
 */
#include "engine/ui/virtual_button.h"

namespace unseen {

void VirtualButton::OnPointerDown(Vec2) {
    _held = true;
    buttonStateOutputEvent.Invoke(CallArg(true));
    buttonPressOutputEvent.Invoke(CallArg(true));
}

void VirtualButton::OnPointerUp(Vec2) { release(); }

void VirtualButton::OnSubmit() { buttonClickOutputEvent.Invoke(CallArg(true)); }

void VirtualButton::OnDisable() {
    release();  // hidden while held: the held action ends
    Selectable::OnDisable();
}

void VirtualButton::release() {
    if (!_held) return;
    // Cleared before the event goes out, so a listener that disables the button finds nothing left
    // to release.
    _held = false;
    buttonStateOutputEvent.Invoke(CallArg(false));
}

void VirtualButton::Reflect(TypeBuilder<VirtualButton>& b) {
    b.base<Selectable>()
        .field("buttonStateOutputEvent", &VirtualButton::buttonStateOutputEvent)
        .field("buttonPressOutputEvent", &VirtualButton::buttonPressOutputEvent)
        .field("buttonClickOutputEvent", &VirtualButton::buttonClickOutputEvent)
        .state("_held", &VirtualButton::_held);
}

}  // namespace unseen
