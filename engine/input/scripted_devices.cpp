#include "engine/input/scripted_devices.h"

#include "engine/core/log.h"
#include "engine/input/input_system.h"
#include "engine/platform/screen.h"

namespace unseen {

namespace {
const char* PadButtonControl(const std::string& name) {
    if (name == "south") return "buttonSouth";
    if (name == "east") return "buttonEast";
    if (name == "west") return "buttonWest";
    if (name == "north") return "buttonNorth";
    if (name == "start") return "start";
    return nullptr;
}
}  // namespace

InputDevice& ScriptedDevices::pad() {
    if (!pad_) pad_ = &system_.devices().AddGamepad("Scripted gamepad", false);
    return *pad_;
}

void ScriptedDevices::OnScriptedEvent(const ScriptedDeviceEvent& e) {
    InputDevices& devices = system_.devices();
    auto where = [&] { return "Input script, frame " + std::to_string(e.frame) + ": "; };
    switch (e.kind) {
        case ScriptedDeviceEvent::Kind::Key:
            if (!devices.SetKey(e.control, e.down)) Log::Warning(where() + "no keyboard key '" + e.control + "'");
            break;
        case ScriptedDeviceEvent::Kind::MouseMove:
            devices.AddPointerDelta(e.delta);  // scripts write dy positive upward already
            break;
        case ScriptedDeviceEvent::Kind::MouseButton:
            devices.SetMouseButton(e.control + "Button", e.down);
            break;
        case ScriptedDeviceEvent::Kind::Pad:
            if (e.hasLeftStick) devices.SetStick(pad(), "leftStick", e.leftStick);
            if (e.hasRightStick) devices.SetStick(pad(), "rightStick", e.rightStick);
            break;
        case ScriptedDeviceEvent::Kind::PadButton:
            if (const char* control = PadButtonControl(e.control)) devices.SetPadButton(pad(), control, e.down);
            else Log::Warning(where() + "no gamepad button '" + e.control + "'");
            break;
        case ScriptedDeviceEvent::Kind::Touch: {
            float w = screen_ ? static_cast<float>(screen_->width()) : 1280.0f;
            float h = screen_ ? static_cast<float>(screen_->height()) : 720.0f;
            // Scripts give 0..1 from the top-left; the devices use pixels from the bottom-left.
            Vec2 pixels{e.touchPosition.x * w, (1.0f - e.touchPosition.y) * h};
            TouchPhase phase = e.phase == "down" ? TouchPhase::Down : e.phase == "up" ? TouchPhase::Up : TouchPhase::Move;
            devices.Touch(e.touchId, pixels, phase, system_.now());
            break;
        }
    }
}

}  // namespace unseen
