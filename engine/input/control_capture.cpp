/*
 * Captures one press through repeated polling. Begin starts the wait, Poll first looks for a
 * moment with nothing held, and from then on the next press or cancel settles the result. A
 * settled result stays, and further polls return it without reading the devices, until Begin is
 * called again.
 */
#include "engine/input/control_capture.h"

#include "engine/input/input_action.h"

namespace unseen {

namespace {
bool Down(const InputControl& c) { return c.value.magnitude() >= InputAction::kPressPoint; }
}  // namespace

void ControlCapture::Begin(std::string layout) {
    layout_ = std::move(layout);
    path_.clear();
    result_ = Result::Waiting;
    armed_ = false;
}

// Looks at these devices whatever the layout being captured, so Escape also ends a wait for a
// gamepad button.
bool ControlCapture::cancelPressed(InputDevices& devices) const {
    if (const InputControl* esc = devices.keyboard().control("escape"); esc && Down(*esc)) return true;
    // A click or a touch: a phone's player, with no keyboard, gives up there.
    for (InputDevice* d : {&devices.mouse(), &devices.touchscreen()})
        if (const InputControl* press = d->control("press"); press && Down(*press)) return true;
    for (const auto& d : devices.all())
        if (d->IsA("Gamepad"))
            if (const InputControl* select = d->control("select"); select && Down(*select)) return true;
    return false;
}

// The path carries the requested layout and not the device's own, so it stays general. With
// several controls held, the first in device and control order wins.
std::string ControlCapture::pressed(InputDevices& devices) const {
    for (const auto& d : devices.all()) {
        if (!d->IsA(layout_)) continue;
        for (const InputControl& c : d->controls()) {
            if (c.kind == ControlKind::Button || c.kind == ControlKind::Axis) {
                if (Down(c)) return "<" + layout_ + ">/" + c.name;
            } else if (c.name == "dpad") {
                static constexpr std::pair<ControlPart, const char*> kDirections[] = {
                    {ControlPart::Up, "up"}, {ControlPart::Down, "down"}, {ControlPart::Left, "left"}, {ControlPart::Right, "right"}};
                // Tried in the order listed: if up and right both read as pressed, the result is
                // up.
                for (const auto& [part, name] : kDirections)
                    if (c.Read(part).magnitude() >= InputAction::kPressPoint) return "<" + layout_ + ">/dpad/" + name;
            }
        }
    }
    return {};
}

ControlCapture::Result ControlCapture::Poll(InputDevices& devices) {
    if (result_ != Result::Waiting) return result_;
    bool cancel = cancelPressed(devices);
    std::string press = pressed(devices);
    if (!armed_) {
        // The poll that arms still returns Waiting, so a press can count from the next poll at the
        // earliest.
        armed_ = !cancel && press.empty();
        return result_;
    }
    // Cancel is tested before the press because Escape is itself a key of the keyboard and would
    // otherwise be captured.
    if (cancel) {
        result_ = Result::Cancelled;
    } else if (!press.empty()) {
        path_ = std::move(press);
        result_ = Result::Captured;
    }
    return result_;
}

}  // namespace unseen
