#pragma once
// The devices the input system reads, and the writes the backends (SDL, scripted input) make to them.
// A keyboard, a mouse and a touchscreen always exist; gamepads come and go.
#include <memory>
#include <string_view>
#include <vector>

#include "engine/input/input_device.h"

namespace unseen {

enum class TouchPhase { Down, Move, Up };

// Hears every write a backend (SDL, scripted input, the bot) makes to the devices, after it took
// effect: what --record writes down. Writes of controls that do not exist are not reported.
class DeviceWriteListener {
public:
    virtual ~DeviceWriteListener() = default;
    virtual void OnKey(std::string_view key, bool down) = 0;
    virtual void OnMouseButton(std::string_view button, bool down) = 0;  // "leftButton"...
    virtual void OnPointerDelta(Vec2 delta) = 0;
    virtual void OnPointerPosition(Vec2 pixels) = 0;
    virtual void OnScroll(Vec2 delta) = 0;
    virtual void OnPadButton(std::string_view button, bool down) = 0;  // "buttonSouth", "start"...
    virtual void OnPadAxis(std::string_view axis, float value) = 0;    // "leftTrigger", "rightTrigger"
    virtual void OnStick(std::string_view stick, Vec2 value) = 0;      // "leftStick", "rightStick", "dpad"
    virtual void OnTouch(long fingerId, Vec2 pixels, TouchPhase phase) = 0;
};

class InputDevices {
public:
    static constexpr int kTouchCount = 10;
    // A tap: the finger lifts within this time and this distance of where it went down.
    static constexpr double kTapTime = 0.2;
    static constexpr float kTapRadius = 10.0f;  // pixels

    InputDevices();

    InputDevice& keyboard() { return *keyboard_; }
    InputDevice& mouse() { return *mouse_; }
    InputDevice& touchscreen() { return *touchscreen_; }
    const std::vector<std::unique_ptr<InputDevice>>& all() const { return devices_; }

    InputDevice& AddGamepad(std::string displayName, bool dualShock, int platformId = -1);
    InputDevice* FindByPlatformId(int platformId) const;
    void RemoveDevice(InputDevice* device);
    // Changes whenever a device comes or goes, so bindings know to resolve again.
    long version() const { return version_; }

    // False when the device has no control of that name.
    bool SetKey(std::string_view key, bool down);
    bool SetMouseButton(std::string_view button, bool down);
    void AddPointerDelta(Vec2 delta);  // y positive upward
    void SetPointerPosition(Vec2 pixels);  // bottom-left origin
    void AddScroll(Vec2 delta);
    bool SetPadButton(InputDevice& pad, std::string_view button, bool down);
    void SetPadAxis(InputDevice& pad, std::string_view axis, float value);
    void SetStick(InputDevice& pad, std::string_view stick, Vec2 value);  // y positive upward
    // Pixels with a bottom-left origin; `time` in real seconds (for taps).
    void Touch(long fingerId, Vec2 pixels, TouchPhase phase, double time);

    // The device that was last actuated (pressed, moved, touched), and a count of such uses.
    InputDevice* lastUsed() const { return lastUsed_; }
    long useCount() const { return useCount_; }

    // After the input step: deltas back to zero, one-frame peaks and taps cleared.
    void EndFrame();

    // One listener at a time (null removes it); it must outlive its registration.
    void SetWriteListener(DeviceWriteListener* listener) { listener_ = listener; }

private:
    struct TouchSlot {
        bool active = false;
        long fingerId = 0;
        Vec2 start;
        double startTime = 0;
        InputControl* position = nullptr;
        InputControl* delta = nullptr;
        InputControl* press = nullptr;
        InputControl* tap = nullptr;
    };
    void markUsed(InputDevice& device);
    static void setButton(InputControl& c, bool down);

    std::vector<std::unique_ptr<InputDevice>> devices_;
    InputDevice* keyboard_ = nullptr;
    InputDevice* mouse_ = nullptr;
    InputDevice* touchscreen_ = nullptr;
    InputDevice* lastUsed_ = nullptr;
    DeviceWriteListener* listener_ = nullptr;
    long useCount_ = 0;
    long version_ = 1;

    TouchSlot touches_[kTouchCount];
    int primary_ = -1;
    InputControl* primaryPosition_ = nullptr;
    InputControl* primaryDelta_ = nullptr;
    InputControl* primaryPress_ = nullptr;
    InputControl* primaryTap_ = nullptr;
    InputControl* pointerPosition_ = nullptr;
    InputControl* pointerDelta_ = nullptr;
    InputControl* pointerPress_ = nullptr;
};

}  // namespace unseen
