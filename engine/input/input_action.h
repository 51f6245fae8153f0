#pragma once
// Action documents at run time: an asset holds maps, a map holds actions, an action holds its
// bindings in document order (composites followed by their parts). Each action turns the controls its
// bindings select into a value and tells its listeners when it starts, performs and is cancelled.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/handle.h"
#include "engine/input/control_path.h"
#include "engine/input/input_callbacks.h"
#include "engine/input/input_device.h"
#include "engine/input/processors.h"

namespace unseen {

class InputActionAsset;
class InputActionMap;
class InputDevices;
class ActionDocumentReader;

// Value: every change, and once more with the rest value; Button: once per press past the press
// point; PassThrough: every change of any bound control, press and release alike.
enum class InputActionType { Value, Button, PassThrough };

struct InputBinding {
    std::string name, id, path, interactions, processors, groups, action;
    bool isComposite = false;
    bool isPartOfComposite = false;
    // Run-time overrides; unset means the document's value stands.
    std::optional<std::string> overridePath;
    std::optional<std::string> overrideProcessors;

    const std::string& effectivePath() const { return overridePath ? *overridePath : path; }
    const std::string& effectiveProcessors() const { return overrideProcessors ? *overrideProcessors : processors; }
    // Whether the binding belongs to the group ("groups" is ';'-separated; no group means every one).
    bool InGroup(std::string_view group) const;
};

struct InputBindingOverride {
    std::optional<std::string> overridePath;
    std::optional<std::string> overrideProcessors;
};

struct InputDeviceRequirement {
    std::string devicePath;  // "<Keyboard>"
    bool isOptional = false;
    bool isOR = false;
};

struct InputControlScheme {
    std::string name;
    std::string bindingGroup;
    std::vector<InputDeviceRequirement> devices;
    // Whether the scheme lists a device of this kind.
    bool SupportsDevice(const InputDevice& device) const;
};

class InputAction {
public:
    static constexpr float kPressPoint = 0.5f;

    const std::string& name() const { return name_; }
    const std::string& id() const { return id_; }
    InputActionType type() const { return type_; }
    const std::string& expectedControlType() const { return expectedControlType_; }
    bool initialStateCheck() const { return initialStateCheck_; }
    InputActionMap& actionMap() const { return *map_; }
    bool enabled() const;
    InputActionPhase phase() const { return phase_; }

    const std::vector<InputBinding>& bindings() const { return bindings_; }
    // Replaces the path and/or the whole processor list of the binding at `bindingIndex` (counted in
    // this action's bindings). Logs an error naming the action and changes nothing on a bad index or
    // a bad processor text.
    bool ApplyBindingOverride(int bindingIndex, const InputBindingOverride& override);
    bool ApplyBindingOverride(int bindingIndex, std::string_view processorText);
    void RemoveBindingOverride(int bindingIndex);
    // Back to the document's path only; a processor override stays.
    void RemoveBindingPathOverride(int bindingIndex);
    // Whether one of the action's bindings (its effective path) selects this control of this device,
    // whatever the binding mask says.
    bool BindsControl(const InputDevice& device, const InputControl& control) const;

    // The current value: the strongest bound control after processors, zero at rest.
    Vec2 ReadVector2() const { return value_; }
    float ReadFloat() const { return value_.x; }
    bool IsPressed() const { return value_.magnitude() >= kPressPoint; }
    // The control behind the last performed notification (null for composites and before any).
    const InputControl* lastControl() const { return lastControl_; }

    ActionSignal started;
    ActionSignal performed;
    ActionSignal canceled;

private:
    friend class InputActionAsset;
    friend class InputActionMap;
    friend class ActionDocumentReader;
    struct ResolvedControl {
        InputControl* control;
        ControlPart part;
        Vec2 last;
    };
    struct BindingState {
        ControlPath path;
        std::vector<InputProcessor> processors;
        int compositeMode = 0;           // composites: 0 normalized, 1 digital, 2 analog
        ControlPart compositePart = ControlPart::Whole;  // parts: Up, Down, Left or Right
        std::vector<ResolvedControl> controls;
        bool active = true;
        Vec2 last;  // pass-through composites
    };

    bool prepareBinding(size_t index, std::string& error);
    // `devicesChanged`: devices came or went since the last resolve; their new controls start from rest.
    void resolve(const InputDevices& devices, const std::vector<InputDevice*>* only, bool devicesChanged);
    void applyMask(const std::vector<std::string>& groups);
    Vec2 readBinding(size_t index, const InputControl** control) const;
    Vec2 readComposite(size_t index) const;
    void update(double time, bool fire);
    void fire(ActionSignal& signal, InputActionPhase phase, Vec2 value, const InputControl* control, double time);
    void onEnable(double time);
    void onDisable(double time);

    std::string name_, id_, expectedControlType_;
    InputActionType type_ = InputActionType::Value;
    bool initialStateCheck_ = false;
    std::vector<InputProcessor> processors_;
    std::vector<InputBinding> bindings_;
    std::vector<BindingState> states_;
    InputActionMap* map_ = nullptr;

    InputActionPhase phase_ = InputActionPhase::Disabled;
    Vec2 value_;
    bool pressed_ = false;
    const InputControl* lastControl_ = nullptr;
};

class InputActionMap {
public:
    const std::string& name() const { return name_; }
    const std::string& id() const { return id_; }
    InputActionAsset& asset() const { return *asset_; }
    const std::vector<std::unique_ptr<InputAction>>& actions() const { return actions_; }
    InputAction* FindAction(std::string_view nameOrId) const;
    // Every binding of the map in document order.
    std::vector<const InputBinding*> bindings() const;

    bool enabled() const { return enabled_; }
    // Enabling runs the initial state check: actions that have it trigger at once from controls that
    // are already actuated; the others wait for the next change.
    void Enable();
    // Actions return to rest: Value actions report their rest value.
    void Disable();

private:
    friend class InputActionAsset;
    friend class ActionDocumentReader;
    std::string name_, id_;
    std::vector<std::unique_ptr<InputAction>> actions_;
    std::vector<std::pair<InputAction*, size_t>> order_;  // document order of the bindings
    InputActionAsset* asset_ = nullptr;
    bool enabled_ = false;
};

// An Object so the input system's weak references notice when code disposes of an asset it added.
class InputActionAsset : public Object {
public:
    InputActionAsset() = default;

    const std::string& name() const { return name_; }
    const std::string& source() const { return source_; }  // the file it was read from
    const std::vector<std::unique_ptr<InputActionMap>>& actionMaps() const { return maps_; }
    const std::vector<InputControlScheme>& controlSchemes() const { return schemes_; }

    InputActionMap* FindActionMap(std::string_view nameOrId) const;
    // "Action", "Map/Action" or an action's id. Null when missing.
    InputAction* FindAction(std::string_view nameOrPath) const;
    int FindControlSchemeIndex(std::string_view name) const;
    const InputControlScheme* FindControlScheme(std::string_view name) const;
    // The first binding whose non-empty fields (name, path, groups, action, id) all equal the mask's;
    // returns its index in its action's bindings and that action, or -1.
    int FindBinding(const InputBinding& mask, InputAction** action) const;
    bool Contains(const InputAction* action) const;
    std::vector<InputAction*> allActions() const;
    std::vector<const InputBinding*> bindings() const;

    void Enable();
    void Disable();
    bool enabled() const;  // any map enabled

    // Only bindings in one of these groups (and bindings without groups) are read; unset reads all.
    const std::optional<std::string>& bindingMask() const { return bindingMask_; }
    void SetBindingMask(std::optional<std::string> groups);
    // Only these devices are read; unset reads every device.
    const std::optional<std::vector<InputDevice*>>& devices() const { return deviceFilter_; }
    void SetDevices(std::optional<std::vector<InputDevice*>> devices);

    // The input system attaches the devices; actions read nothing until then.
    void AttachDevices(InputDevices* devices, double time);
    InputDevices* attachedDevices() const { return devices_; }
    // One input step: every enabled action reads its controls and notifies its listeners.
    void Update(double time);

private:
    friend class InputActionMap;
    friend class InputAction;
    friend class ActionDocumentReader;
    void resolveIfNeeded();
    void resolveAll();

    std::string name_, source_;
    std::vector<std::unique_ptr<InputActionMap>> maps_;
    std::vector<InputControlScheme> schemes_;
    std::optional<std::string> bindingMask_;
    std::vector<std::string> maskGroups_;
    std::optional<std::vector<InputDevice*>> deviceFilter_;
    InputDevices* devices_ = nullptr;
    long resolvedVersion_ = -1;
    bool resolveDirty_ = true;
    double time_ = 0;
};

}  // namespace unseen
