#pragma once
// --record FILE: writes down every device write of a session (keys, mouse, buttons, the gamepad,
// touches) with the frame it arrived in, as a scripted-input file that --input plays back through
// the same devices. Mouse motion and stick values are folded into one event per frame, as the
// input step would read them. A session replays to the same state when both runs use the same
// --fixed-dt and window size; every gamepad is written as the one gamepad scripts drive.
#include <string>
#include <vector>

#include "engine/core/scripted_input.h"
#include "engine/input/input_devices.h"

namespace unseen {

class Screen;
class World;

class InputRecorder : public DeviceWriteListener {
public:
    // `screen` turns pixels into the script's 0..1 positions; null uses 1280x720.
    InputRecorder(const World& world, const Screen* screen) : world_(world), screen_(screen) { events_.reserve(4096); }

    const std::vector<ScriptedDeviceEvent>& events() const { return events_; }
    // {"events": [...]} with notes on how the file was made.
    Json ToJson(float fixedDeltaTime, const std::string& scene) const;
    // Writes the file atomically; false with a message naming the file.
    bool Write(const std::string& path, float fixedDeltaTime, const std::string& scene, std::string& error) const;

    void OnKey(std::string_view key, bool down) override;
    void OnMouseButton(std::string_view button, bool down) override;
    void OnPointerDelta(Vec2 delta) override;
    void OnPointerPosition(Vec2 pixels) override;
    void OnScroll(Vec2 delta) override;
    void OnPadButton(std::string_view button, bool down) override;
    void OnPadAxis(std::string_view axis, float value) override;
    void OnStick(std::string_view stick, Vec2 value) override;
    void OnTouch(long fingerId, Vec2 pixels, TouchPhase phase) override;

private:
    long frame() const;
    ScriptedDeviceEvent& add(ScriptedDeviceEvent::Kind kind);
    // This frame's mouse-motion or pad event, made on first use, so a frame carries one of each.
    ScriptedDeviceEvent& frameEvent(ScriptedDeviceEvent::Kind kind);
    int touchIdFor(long fingerId, TouchPhase phase);

    const World& world_;
    const Screen* screen_;
    std::vector<ScriptedDeviceEvent> events_;
    long mouseEventFrame_ = -1, padEventFrame_ = -1;
    size_t mouseEvent_ = 0, padEvent_ = 0;
    std::vector<long> fingers_;  // script touch id = index; -1 for a free id
};

}  // namespace unseen
