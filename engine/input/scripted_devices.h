#pragma once
// Scripted input (--input FILE) arrives here and is written to the same devices SDL feeds, so a
// scripted run goes through bindings, schemes and messages exactly like a played one.
#include "engine/core/scripted_input.h"

namespace unseen {

class InputSystem;
class InputDevice;
class Screen;

class ScriptedDevices : public ScriptedDeviceSink {
public:
    // `screen` gives the pixel size for touch positions; null uses 1280x720.
    ScriptedDevices(InputSystem& system, const Screen* screen) : system_(system), screen_(screen) {}
    void OnScriptedEvent(const ScriptedDeviceEvent& event) override;

private:
    InputDevice& pad();
    Vec2 toPixels(Vec2 fraction) const;
    InputSystem& system_;
    const Screen* screen_;
    InputDevice* pad_ = nullptr;  // one virtual gamepad, made on the first pad event
};

// Script positions (0..1 of the screen, top-left origin) to device pixels (bottom-left origin) and
// back; without a screen, 1280x720.
Vec2 FractionToPixels(Vec2 fraction, const Screen* screen);
Vec2 PixelsToFraction(Vec2 pixels, const Screen* screen);

}  // namespace unseen
