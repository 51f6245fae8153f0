#pragma once
// The input server: owns the devices and runs one input step per frame, after the device events of
// the frame (scripted input, the window's event poll) have arrived.
#include <vector>

#include "engine/core/frame_system.h"
#include "engine/input/input_action.h"
#include "engine/input/input_devices.h"

namespace unseen {

class World;

// Something that reads actions every input step (the per-player input component).
class InputUser {
public:
    virtual ~InputUser() = default;
    virtual void OnInputStep(double time) = 0;
};

class InputSystem : public FrameSystem {
public:
    // After scripted input (-500) and the window's event poll within FramePhase::Input.
    static constexpr int kFrameOrder = 100;

    explicit InputSystem(const World& world) : world_(world) {}

    InputDevices& devices() { return devices_; }
    double now() const;  // real seconds since the world started

    // Assets read every step (for code that enables actions itself, such as PlayerControls).
    void AddAsset(InputActionAsset* asset);
    void RemoveAsset(InputActionAsset* asset);
    void AddUser(InputUser* user);
    void RemoveUser(InputUser* user);

    // The input step, also callable directly (tests, tools).
    void Step();
    void OnFrame(FramePhase phase, World& world) override;

private:
    const World& world_;
    InputDevices devices_;
    std::vector<Handle<InputActionAsset>> assets_;
    std::vector<InputUser*> users_;
    bool stepping_ = false;
};

}  // namespace unseen
