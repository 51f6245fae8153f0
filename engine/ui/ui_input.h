#pragma once
// The UI's input path: menus and touch widgets read the input module's devices, so scripted input
// (which writes those devices) reaches them exactly as a played session does. An always-enabled copy
// of the "UI_Navigation" map of the action document (separate from the player's PlayerInput, whose
// maps switch) drives navigation, submit and cancel through its bindings; its Point and Click
// bindings name the pointers: the mouse, and every finger of the touchscreen on its own.
#include <memory>
#include <string>

#include "engine/core/frame_system.h"
#include "engine/core/math.h"
#include "engine/input/input_action.h"
#include "engine/input/input_devices.h"

namespace unseen {

class World;
class UiSystem;
class InputSystem;
class EventSystem;
class Screen;

class UiInput : public FrameSystem {
public:
    static constexpr const char* kDefaultDocument = "input/PlayerControls.json";
    static constexpr const char* kMapName = "UI_Navigation";

    // Reads the document (content-relative); without it, or without the map, logs one line and
    // the menus get no device input (the direct EventSystem calls still work).
    UiInput(World& world, UiSystem& ui, InputSystem& input, const std::string& document = kDefaultDocument);
    ~UiInput() override;
    UiInput(const UiInput&) = delete;
    UiInput& operator=(const UiInput&) = delete;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    InputActionAsset* actionAsset() const { return asset_.get(); }

    // After the input step (whose action callbacks delivered this frame's pointer events).
    void OnFrame(FramePhase phase, World& world) override;

private:
    struct PointerControls {
        InputControl* position = nullptr;
        InputControl* press = nullptr;
    };
    void onNavigate(const CallbackContext& ctx);
    void onPoint(const CallbackContext& ctx);
    void onClick(const CallbackContext& ctx);
    // The event system's pointer id for a device control, or -1 for controls that are no pointer.
    int pointerFor(const InputControl* control) const;
    bool cursorLocked() const;
    Vec2 toScreen(Vec2 devicePixels) const;  // bottom-left origin to top-left
    EventSystem* eventSystem() const;

    World& world_;
    UiSystem& ui_;
    std::unique_ptr<InputActionAsset> asset_;
    InputActionMap* map_ = nullptr;
    bool enabled_ = true;
    int lastNavigation_ = -1;  // the MoveDirection held, -1 for none
    PointerControls mouse_;
    PointerControls touches_[InputDevices::kTouchCount];
};

}  // namespace unseen
