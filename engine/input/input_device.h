#pragma once
// Input devices and their controls. A device has a layout ("Keyboard", "Gamepad") and the layouts it
// derives from ("DualShockGamepad" is a "Gamepad", "Mouse" and "Touchscreen" are "Pointer"s).
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace unseen {

enum class ControlKind {
    Button,   // 0 or 1 in value.x
    Axis,     // 0..1 in value.x (triggers)
    Vector2,  // position, delta, scroll
    Stick,    // a 2-vector with the directions up, down, left, right, x and y below it (sticks, dpad)
};

// Which part of a control a binding reads.
enum class ControlPart { Whole, Up, Down, Left, Right, X, Y };

struct InputControl {
    std::string name;  // path below the device: "leftStick", "touch0/position"
    ControlKind kind = ControlKind::Button;
    std::vector<std::string> usages;  // "Submit", "Cancel"
    Vec2 value;
    // Buttons: the highest value since the last input step, so a press and release inside one frame
    // (or a one-frame pulse such as a tap) is still seen once.
    float peak = 0;
    bool accumulates = false;  // deltas: summed over the frame, zero after the input step

    bool isVector() const { return kind == ControlKind::Vector2 || kind == ControlKind::Stick; }
    // The value of one part as a 2-vector (scalars in x).
    Vec2 Read(ControlPart part) const;
};

class InputDevice {
public:
    InputDevice(std::string layout, std::vector<std::string> baseLayouts, std::string displayName);
    InputDevice(const InputDevice&) = delete;
    InputDevice& operator=(const InputDevice&) = delete;

    const std::string& layout() const { return layout_; }
    const std::string& displayName() const { return displayName_; }
    // Whether the device is of this layout or derives from it (case-insensitive).
    bool IsA(std::string_view layout) const;

    InputControl* control(std::string_view name);
    // Whether the control is one of this device's.
    bool Owns(const InputControl* c) const {
        return c && !controls_.empty() && c >= &controls_.front() && c <= &controls_.back();
    }
    std::vector<InputControl>& controls() { return controls_; }
    const std::vector<InputControl>& controls() const { return controls_; }
    // Only while building the layout: pointers into the list must stay valid afterwards.
    InputControl& AddControl(std::string name, ControlKind kind, std::vector<std::string> usages = {});

    int platformId = -1;  // the backend's id (an SDL joystick instance), -1 for virtual devices

private:
    std::string layout_;
    std::vector<std::string> bases_;
    std::string displayName_;
    std::vector<InputControl> controls_;
};

std::unique_ptr<InputDevice> MakeKeyboard();
std::unique_ptr<InputDevice> MakeMouse();
std::unique_ptr<InputDevice> MakeGamepad(std::string displayName, bool dualShock);
std::unique_ptr<InputDevice> MakeTouchscreen(int touchCount);

// Key names as binding paths write them ("w", "space", "enter", "upArrow", "leftShift", "1").
const std::vector<std::string>& KeyboardKeyNames();

}  // namespace unseen
