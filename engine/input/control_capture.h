#pragma once
// Waits for the next press on one kind of device and names the control as a binding path, for the
// controls page's rebinding. Whatever is held when it begins (the Enter or south press that chose the
// row) must be let go first. Escape on the keyboard, select on a gamepad, a click or a touch cancels.
#include <string>

#include "engine/input/input_devices.h"

namespace unseen {

class ControlCapture {
public:
    enum class Result { Idle, Waiting, Captured, Cancelled };

    // `layout`: "Keyboard" (its keys) or "Gamepad" (buttons, triggers and the d-pad's directions).
    void Begin(std::string layout);
    void Cancel() { result_ = Result::Cancelled; }
    // After the frame's input step; returns Waiting until a press or a cancel.
    Result Poll(InputDevices& devices);

    // Nothing of the last Begin's layout, and no cancel control, is held (after a capture, the input
    // held still can be given back once this is true).
    bool AllReleased(InputDevices& devices) const { return pressed(devices).empty() && !cancelPressed(devices); }

    Result result() const { return result_; }
    bool waiting() const { return result_ == Result::Waiting; }
    const std::string& layout() const { return layout_; }
    // The captured control: "<Keyboard>/f", "<Gamepad>/buttonNorth", "<Gamepad>/dpad/up".
    const std::string& path() const { return path_; }

private:
    // The path of a pressed control of the devices of this layout, empty when none is.
    std::string pressed(InputDevices& devices) const;
    bool cancelPressed(InputDevices& devices) const;

    std::string layout_;
    std::string path_;
    Result result_ = Result::Idle;
    bool armed_ = false;  // everything was let go since Begin
};

}  // namespace unseen
