/*
 * Describes input devices as lists of named controls and reads a control, or one direction of it,
 * as a Vec2. The Make functions build keyboard, mouse, gamepad and touchscreen by adding controls
 * in a fixed order, reserving room beforehand so that the list doesn't move while it grows. Layout
 * names, control names and usages given here are what binding paths are matched against, so
 * renaming one changes which bindings find it.
 */
#include "engine/input/input_device.h"

#include <algorithm>

#include "engine/input/control_path.h"

namespace unseen {

// Single numbers come back in x with y at zero, so callers can compare strengths by magnitude
// whatever the kind of control.
Vec2 InputControl::Read(ControlPart part) const {
    switch (part) {
        case ControlPart::Whole:
            // For a control that isn't a vector the larger of value.x and peak counts: a value of
            // 0 with a peak of 1 still reads as 1.
            return isVector() ? value : Vec2(std::max(value.x, peak), 0);
        // Directions are one-sided and never negative: with value.y at -0.6, Up reads 0 and Down
        // reads 0.6. X and Y below keep their sign.
        case ControlPart::Up: return {std::max(value.y, 0.0f), 0};
        case ControlPart::Down: return {std::max(-value.y, 0.0f), 0};
        case ControlPart::Left: return {std::max(-value.x, 0.0f), 0};
        case ControlPart::Right: return {std::max(value.x, 0.0f), 0};
        case ControlPart::X: return {value.x, 0};
        case ControlPart::Y: return {value.y, 0};
    }
    return {};
}

InputDevice::InputDevice(std::string layout, std::vector<std::string> baseLayouts, std::string displayName)
    : layout_(std::move(layout)), bases_(std::move(baseLayouts)), displayName_(std::move(displayName)) {}

// Bases are a flat list beside the device's own layout. A DualShockGamepad is a Gamepad, but a
// plain Gamepad is not a DualShockGamepad.
bool InputDevice::IsA(std::string_view layout) const {
    if (EqualsIgnoreCase(layout, layout_)) return true;
    for (const auto& b : bases_)
        if (EqualsIgnoreCase(layout, b)) return true;
    return false;
}

// Null when there is no such control. The pointer leads into the control list and lasts only while
// that list doesn't reallocate.
InputControl* InputDevice::control(std::string_view name) {
    for (auto& c : controls_)
        if (EqualsIgnoreCase(c.name, name)) return &c;
    return nullptr;
}

// The returned reference lets the caller set further fields, such as accumulates, but a later
// addition beyond the reserved capacity would invalidate it. Names are not checked for duplicates;
// a lookup by name finds the first.
InputControl& InputDevice::AddControl(std::string name, ControlKind kind, std::vector<std::string> usages) {
    InputControl c;
    c.name = std::move(name);
    c.kind = kind;
    c.usages = std::move(usages);
    controls_.push_back(std::move(c));
    return controls_.back();
}

const std::vector<std::string>& KeyboardKeyNames() {
    // Built once, on the first call, and kept for the rest of the program, so callers may hold on
    // to the reference.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        // Counting through the letters relies on a to z having consecutive character codes, as in
        // ASCII.
        for (char c = 'a'; c <= 'z'; ++c) n.emplace_back(1, c);
        for (char c = '0'; c <= '9'; ++c) n.emplace_back(1, c);
        for (const char* k : {"space", "enter", "escape", "tab", "backspace", "upArrow", "downArrow", "leftArrow",
                              "rightArrow", "leftShift", "rightShift", "leftCtrl", "rightCtrl", "leftAlt", "rightAlt",
                              "capsLock", "backquote", "minus", "equals", "leftBracket", "rightBracket", "semicolon",
                              "quote", "comma", "period", "slash", "backslash", "delete", "insert", "home", "end",
                              "pageUp", "pageDown", "numpadEnter", "f1", "f2", "f3", "f4", "f5", "f6", "f7", "f8",
                              "f9", "f10", "f11", "f12"})
            n.emplace_back(k);
        return n;
    }();
    return names;
}

std::unique_ptr<InputDevice> MakeKeyboard() {
    auto d = std::make_unique<InputDevice>("Keyboard", std::vector<std::string>{}, "Keyboard");
    d->controls().reserve(KeyboardKeyNames().size());
    for (const auto& k : KeyboardKeyNames()) {
        std::vector<std::string> usages;
        // Usages let one binding serve several devices: a path asking for Submit finds enter here
        // and buttonSouth on a gamepad. numpadEnter has no usage and must be bound by name.
        if (k == "enter") usages = {"Submit"};
        if (k == "escape") usages = {"Cancel", "Back"};
        d->AddControl(k, ControlKind::Button, std::move(usages));
    }
    return d;
}

std::unique_ptr<InputDevice> MakeMouse() {
    // The Pointer base is shared with the touchscreen, so a binding on Pointer with position,
    // delta or press works for both.
    auto d = std::make_unique<InputDevice>("Mouse", std::vector<std::string>{"Pointer"}, "Mouse");
    // Must be at least the number of controls added below, or the list would move while being
    // filled.
    d->controls().reserve(7);
    d->AddControl("position", ControlKind::Vector2);
    d->AddControl("delta", ControlKind::Vector2).accumulates = true;
    d->AddControl("scroll", ControlKind::Vector2).accumulates = true;
    d->AddControl("leftButton", ControlKind::Button);
    d->AddControl("rightButton", ControlKind::Button);
    d->AddControl("middleButton", ControlKind::Button);
    d->AddControl("press", ControlKind::Button);  // the pointer's press: mirrors the left button
    return d;
}

std::unique_ptr<InputDevice> MakeGamepad(std::string displayName, bool dualShock) {
    std::vector<std::string> bases;
    // Only the DualShock variant needs the base, since a plain pad already has Gamepad as its own
    // layout. The controls are the same for both, so Gamepad bindings work on either.
    if (dualShock) bases.push_back("Gamepad");
    auto d = std::make_unique<InputDevice>(dualShock ? "DualShockGamepad" : "Gamepad", std::move(bases),
                                           std::move(displayName));
    d->controls().reserve(16);
    d->AddControl("buttonSouth", ControlKind::Button, {"Submit", "PrimaryAction"});
    d->AddControl("buttonEast", ControlKind::Button, {"Cancel", "Back"});
    d->AddControl("buttonWest", ControlKind::Button);
    d->AddControl("buttonNorth", ControlKind::Button);
    d->AddControl("start", ControlKind::Button, {"Menu"});
    d->AddControl("select", ControlKind::Button);
    d->AddControl("leftShoulder", ControlKind::Button);
    d->AddControl("rightShoulder", ControlKind::Button);
    d->AddControl("leftTrigger", ControlKind::Axis);
    d->AddControl("rightTrigger", ControlKind::Axis);
    d->AddControl("leftStickPress", ControlKind::Button);
    d->AddControl("rightStickPress", ControlKind::Button);
    d->AddControl("leftStick", ControlKind::Stick);
    d->AddControl("rightStick", ControlKind::Stick);
    // One stick rather than four buttons: dpad/up is read as a direction of it, just as
    // leftStick/up is.
    d->AddControl("dpad", ControlKind::Stick);
    return d;
}

std::unique_ptr<InputDevice> MakeTouchscreen(int touchCount) {
    auto d = std::make_unique<InputDevice>("Touchscreen", std::vector<std::string>{"Pointer"}, "Touchscreen");
    // Seven controls for the pointer and primary touch plus four for each touch: 10 touches need
    // 47. touchCount should be zero or more, because a negative sum would turn into a huge size in
    // the cast.
    d->controls().reserve(static_cast<size_t>(7 + 4 * touchCount));
    // The pointer-level controls follow the primary touch.
    d->AddControl("position", ControlKind::Vector2);
    d->AddControl("delta", ControlKind::Vector2).accumulates = true;
    d->AddControl("press", ControlKind::Button);
    d->AddControl("primaryTouch/position", ControlKind::Vector2);
    d->AddControl("primaryTouch/delta", ControlKind::Vector2).accumulates = true;
    d->AddControl("primaryTouch/press", ControlKind::Button);
    d->AddControl("primaryTouch/tap", ControlKind::Button);
    for (int i = 0; i < touchCount; ++i) {
        // The slash makes two segments, touch0 and position, which are matched one by one, so a
        // pattern in the first can cover several touches.
        std::string t = "touch" + std::to_string(i) + "/";
        d->AddControl(t + "position", ControlKind::Vector2);
        d->AddControl(t + "delta", ControlKind::Vector2).accumulates = true;
        d->AddControl(t + "press", ControlKind::Button);
        d->AddControl(t + "tap", ControlKind::Button);
    }
    return d;
}

}  // namespace unseen
