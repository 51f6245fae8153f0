/*
 * Translates scripted input events into calls on the shared InputDevices. OnScriptedEvent switches
 * on the event's kind, converts script names and screen fractions to the devices' names and
 * pixels, and writes the result. Keys and gamepad buttons with unknown names are logged with their
 * frame number and otherwise ignored. Gamepad events go to one virtual pad that pad() creates when
 * first needed.
 */
#include "engine/input/scripted_devices.h"

#include "engine/core/log.h"
#include "engine/input/input_system.h"
#include "engine/platform/screen.h"

namespace unseen {

namespace {
// Null means an unknown name and leads to the warning in OnScriptedEvent. The d-pad is not among
// these buttons; it arrives as a vector in Pad events.
const char* PadButtonControl(const std::string& name) {
    if (name == "south") return "buttonSouth";
    if (name == "east") return "buttonEast";
    if (name == "west") return "buttonWest";
    if (name == "north") return "buttonNorth";
    if (name == "start") return "start";
    if (name == "select") return "select";
    if (name == "leftShoulder") return "leftShoulder";
    if (name == "rightShoulder") return "rightShoulder";
    if (name == "leftStickPress") return "leftStickPress";
    if (name == "rightStickPress") return "rightStickPress";
    return nullptr;
}
}  // namespace

InputDevice& ScriptedDevices::pad() {
    if (!pad_) pad_ = &system_.devices().AddGamepad("Scripted gamepad", false);
    return *pad_;
}

Vec2 ScriptedDevices::toPixels(Vec2 fraction) const {
    // Scripts give 0..1 from the top-left; the devices use pixels from the bottom-left.
    return FractionToPixels(fraction, screen_);
}

Vec2 FractionToPixels(Vec2 fraction, const Screen* screen) {
    float w = screen ? static_cast<float>(screen->width()) : 1280.0f;
    float h = screen ? static_cast<float>(screen->height()) : 720.0f;
    // On 1280x720, (0.25, 0.25) from the top-left becomes (320, 540) from the bottom-left.
    return {fraction.x * w, (1.0f - fraction.y) * h};
}

Vec2 PixelsToFraction(Vec2 pixels, const Screen* screen) {
    float w = screen ? static_cast<float>(screen->width()) : 1280.0f;
    float h = screen ? static_cast<float>(screen->height()) : 720.0f;
    // Pixels outside the screen are clamped to its edge, so such points do not survive a round
    // trip through FractionToPixels.
    return {Clamp01(pixels.x / w), Clamp01(1.0f - pixels.y / h)};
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
            // The delta and the position are independent: a script may give motion alone, and the
            // pointer position then stays where it was.
            if (e.hasPointerPosition) devices.SetPointerPosition(toPixels(e.pointerPosition));
            if (e.hasScroll) devices.AddScroll(e.scroll);
            break;
        case ScriptedDeviceEvent::Kind::MouseButton:
            // Script names lack the suffix: "left" becomes "leftButton", the name the SDL path
            // uses too.
            devices.SetMouseButton(e.control + "Button", e.down);
            break;
        case ScriptedDeviceEvent::Kind::Pad:
            // Only the parts present in the event are written; the others keep their last value.
            // Stick values go in as scripted, without the dead zone that SDL sticks pass through.
            if (e.hasLeftStick) devices.SetStick(pad(), "leftStick", e.leftStick);
            if (e.hasRightStick) devices.SetStick(pad(), "rightStick", e.rightStick);
            if (e.hasDpad) devices.SetStick(pad(), "dpad", e.dpad);
            if (e.hasLeftTrigger) devices.SetPadAxis(pad(), "leftTrigger", e.leftTrigger);
            if (e.hasRightTrigger) devices.SetPadAxis(pad(), "rightTrigger", e.rightTrigger);
            break;
        case ScriptedDeviceEvent::Kind::PadButton:
            if (const char* control = PadButtonControl(e.control)) devices.SetPadButton(pad(), control, e.down);
            else Log::Warning(where() + "no gamepad button '" + e.control + "'");
            break;
        case ScriptedDeviceEvent::Kind::Touch: {
            Vec2 pixels = toPixels(e.touchPosition);
            // Any phase text other than "down" or "up" counts as a move.
            TouchPhase phase = e.phase == "down" ? TouchPhase::Down : e.phase == "up" ? TouchPhase::Up : TouchPhase::Move;
            devices.Touch(e.touchId, pixels, phase, system_.now());
            break;
        }
    }
}

}  // namespace unseen
