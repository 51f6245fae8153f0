/*
 * Turns device writes into scripted events stamped with the world's frame number, and saves them
 * as JSON. Keys, buttons and touches append an event each, while pointer motion and pad values
 * merge into one event per kind and frame. Button names, pixels and platform finger ids are
 * translated to what a script can express, and buttons without a script name are left out.
 */
#include "engine/input/input_recorder.h"

#include "engine/core/world.h"
#include "engine/input/scripted_devices.h"
#include "engine/platform/files.h"

namespace unseen {

namespace {
// Device control names to the names scripts use.
std::string ScriptMouseButton(std::string_view button) {
    if (button == "leftButton") return "left";
    if (button == "rightButton") return "right";
    if (button == "middleButton") return "middle";
    return {};
}

std::string ScriptPadButton(std::string_view button) {
    if (button == "buttonSouth") return "south";
    if (button == "buttonEast") return "east";
    if (button == "buttonWest") return "west";
    if (button == "buttonNorth") return "north";
    std::string name(button);
    return ScriptedInput::IsPadButtonName(name) ? name : std::string();
}
}  // namespace

long InputRecorder::frame() const { return world_.time().frameCount; }

ScriptedDeviceEvent& InputRecorder::add(ScriptedDeviceEvent::Kind kind) {
    // The reference holds only until the next append, which may move the whole list.
    ScriptedDeviceEvent& e = events_.emplace_back();
    e.kind = kind;
    e.frame = frame();
    return e;
}

ScriptedDeviceEvent& InputRecorder::frameEvent(ScriptedDeviceEvent::Kind kind) {
    bool mouse = kind == ScriptedDeviceEvent::Kind::MouseMove;
    long& at = mouse ? mouseEventFrame_ : padEventFrame_;
    size_t& index = mouse ? mouseEvent_ : padEvent_;
    // Both frame marks start at -1, so the first write makes an event. Deltas (3, 0) and (2, 1) in
    // frame 12 end as one MouseMove of (5, 1). It keeps the place of the frame's first motion,
    // even when a key was recorded in between. An index is stored because appends can move the
    // events.
    if (at != frame()) {
        add(kind);
        at = frame();
        index = events_.size() - 1;
    }
    return events_[index];
}

void InputRecorder::OnKey(std::string_view key, bool down) {
    ScriptedDeviceEvent& e = add(ScriptedDeviceEvent::Kind::Key);
    e.control = std::string(key);
    e.down = down;
}

void InputRecorder::OnMouseButton(std::string_view button, bool down) {
    std::string name = ScriptMouseButton(button);
    if (name.empty()) return;
    ScriptedDeviceEvent& e = add(ScriptedDeviceEvent::Kind::MouseButton);
    e.control = name;
    e.down = down;
}

void InputRecorder::OnPointerDelta(Vec2 delta) {
    ScriptedDeviceEvent& e = frameEvent(ScriptedDeviceEvent::Kind::MouseMove);
    e.delta = e.delta + delta;
}

void InputRecorder::OnPointerPosition(Vec2 pixels) {
    ScriptedDeviceEvent& e = frameEvent(ScriptedDeviceEvent::Kind::MouseMove);
    e.hasPointerPosition = true;
    // The frame's last position wins, unlike the deltas and scroll, which add up.
    e.pointerPosition = PixelsToFraction(pixels, screen_);
}

void InputRecorder::OnScroll(Vec2 delta) {
    ScriptedDeviceEvent& e = frameEvent(ScriptedDeviceEvent::Kind::MouseMove);
    e.hasScroll = true;
    e.scroll = e.scroll + delta;
}

void InputRecorder::OnPadButton(std::string_view button, bool down) {
    std::string name = ScriptPadButton(button);
    if (name.empty()) return;
    ScriptedDeviceEvent& e = add(ScriptedDeviceEvent::Kind::PadButton);
    e.control = name;
    e.down = down;
}

void InputRecorder::OnPadAxis(std::string_view axis, float value) {
    ScriptedDeviceEvent& e = frameEvent(ScriptedDeviceEvent::Kind::Pad);
    if (axis == "leftTrigger") {
        // The flag tells a trigger let go to 0 from one that was not written this frame.
        e.hasLeftTrigger = true;
        e.leftTrigger = value;
    } else if (axis == "rightTrigger") {
        e.hasRightTrigger = true;
        e.rightTrigger = value;
    }
}

void InputRecorder::OnStick(std::string_view stick, Vec2 value) {
    ScriptedDeviceEvent& e = frameEvent(ScriptedDeviceEvent::Kind::Pad);
    if (stick == "leftStick") {
        e.hasLeftStick = true;
        e.leftStick = value;
    } else if (stick == "rightStick") {
        e.hasRightStick = true;
        e.rightStick = value;
    } else if (stick == "dpad") {
        e.hasDpad = true;
        e.dpad = value;
    }
}

// Maps a platform finger id to a small script id, its index in fingers_. Finger 812 down gets 0
// and 977 gets 1; lifting 812 returns 0 one last time and frees it, so the next new finger gets 0
// again. Since an Up changes the table, this must run once per event.
int InputRecorder::touchIdFor(long fingerId, TouchPhase phase) {
    for (size_t i = 0; i < fingers_.size(); ++i)
        if (fingers_[i] == fingerId) {
            if (phase == TouchPhase::Up) fingers_[i] = -1;
            return static_cast<int>(i);
        }
    // A new finger takes the lowest free id, as the platform's finger ids are not small numbers.
    size_t slot = 0;
    while (slot < fingers_.size() && fingers_[slot] != -1) ++slot;
    if (slot == fingers_.size()) fingers_.push_back(-1);
    // An Up for an unknown finger still gets an id but does not hold on to it.
    fingers_[slot] = phase == TouchPhase::Up ? -1 : fingerId;
    return static_cast<int>(slot);
}

void InputRecorder::OnTouch(long fingerId, Vec2 pixels, TouchPhase phase) {
    ScriptedDeviceEvent& e = add(ScriptedDeviceEvent::Kind::Touch);
    e.touchId = touchIdFor(fingerId, phase);
    e.touchPosition = PixelsToFraction(pixels, screen_);
    e.phase = phase == TouchPhase::Down ? "down" : phase == TouchPhase::Up ? "up" : "move";
}

Json InputRecorder::ToJson(float fixedDeltaTime, const std::string& scene) const {
    Json events = Json::array();
    for (const ScriptedDeviceEvent& e : events_) events.push_back(ScriptedInput::ToJson(e));
    Json doc;
    // std::to_string gives six decimals, so a step of 0.02 reads 0.020000. Zero or less counts as
    // no fixed step.
    std::string how = fixedDeltaTime > 0 ? "--fixed-dt " + std::to_string(fixedDeltaTime)
                                         : std::string("frame times of the machine (no --fixed-dt: a replay only approximates it)");
    doc["notes"] = "Recorded with --record in scene '" + scene + "' at " + how + "; play it back with --input.";
    doc["events"] = std::move(events);
    return doc;
}

bool InputRecorder::Write(const std::string& path, float fixedDeltaTime, const std::string& scene, std::string& error) const {
    std::string problem;
    // On success error is left as it was, so a caller has to go by the return value.
    if (!WriteFileAtomic(path, ToJson(fixedDeltaTime, scene).dump(1) + "\n", &problem)) {
        error = "Cannot write the recording " + path + ": " + problem;
        return false;
    }
    return true;
}

}  // namespace unseen
