#pragma once
// Scripted input (--input FILE): {"events": [{"frame": N, ...}, ...]}. Each frame, that frame's
// device events go to the ScriptedDeviceSink service (the input module's devices) and "call" events
// invoke an operation by name: "ObjectPath/ComponentType.Operation" with an optional "arg".
// --record writes the same form (ToJson), so a played session replays through the same path.
#include <string>
#include <vector>

#include "engine/core/frame_system.h"
#include "engine/core/math.h"
#include "engine/core/reflection.h"

namespace unseen {

struct ScriptedDeviceEvent {
    enum class Kind { Key, MouseMove, MouseButton, Pad, PadButton, Touch };
    Kind kind = Kind::Key;
    long frame = 0;
    std::string control;  // key name ("w", "space"), mouse button ("left"), pad button ("south")
    bool down = false;
    Vec2 delta;           // MouseMove: dx, dy as written (dy positive up)
    bool hasPointerPosition = false, hasScroll = false;
    Vec2 pointerPosition;  // MouseMove "x", "y": 0..1 of the screen, top-left origin
    Vec2 scroll;           // MouseMove "scroll": [x, y] wheel steps
    bool hasLeftStick = false, hasRightStick = false, hasDpad = false;
    Vec2 leftStick, rightStick, dpad;
    bool hasLeftTrigger = false, hasRightTrigger = false;
    float leftTrigger = 0, rightTrigger = 0;  // 0..1
    int touchId = 0;
    Vec2 touchPosition;   // 0..1 of the screen, top-left origin
    std::string phase;    // Touch: "down", "move", "up"
};

class ScriptedDeviceSink {
public:
    virtual ~ScriptedDeviceSink() = default;
    virtual void OnScriptedEvent(const ScriptedDeviceEvent& event) = 0;
};

struct ScriptedCall {
    long frame = 0;
    std::string target;  // "ObjectPath/ComponentType.Operation"
    Json arg;            // null when absent
};

class ScriptedInput : public FrameSystem {
public:
    // Reads the file; on failure logs one line naming the file and the event, and returns false.
    bool Load(const std::string& path);
    bool LoadFromJson(const Json& doc, const std::string& label);
    // The same from text in memory (a file already read, a fuzzer's input).
    bool LoadFromText(std::string_view text, const std::string& label);
    void OnFrame(FramePhase phase, World& world) override;

    const std::vector<ScriptedDeviceEvent>& deviceEvents() const { return devices_; }
    // Device events that reached no sink (before the input module existed); kept for inspection.
    const std::vector<ScriptedDeviceEvent>& unhandled() const { return unhandled_; }

    // Splits "Path/To/Object/Type.Operation"; false when malformed.
    static bool SplitCallTarget(const std::string& text, std::string& objectPath, std::string& type,
                                std::string& operation);
    // Runs one call now; logs an error and does nothing when the target cannot be found.
    static bool RunCall(World& world, const std::string& target, const Json& arg);

    // The event as the file writes it; LoadFromJson reads it back to an equal event.
    static Json ToJson(const ScriptedDeviceEvent& event);
    // Gamepad button names a script may use ("south", "start", "leftShoulder"...).
    static bool IsPadButtonName(const std::string& name);

private:
    std::vector<ScriptedDeviceEvent> devices_;
    std::vector<ScriptedCall> calls_;
    std::vector<ScriptedDeviceEvent> unhandled_;
    size_t nextDevice_ = 0;
    size_t nextCall_ = 0;
};

}  // namespace unseen
