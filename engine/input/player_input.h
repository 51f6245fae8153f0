#pragma once
// The per-player input component: runs an action document for its object. One map is enabled at a
// time; each triggered action reaches the object's components as the message "On" + action name:
//   Vector2 actions      -> Vec2 (the value; the zero vector when a Value action returns to rest)
//   Button controls      -> bool (pressed; a Button action only ever delivers true)
//   other scalar actions -> float
// Value actions deliver every change and their rest value; Button actions only the press;
// PassThrough actions every change. A message no component has a method for is dropped.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/reflection.h"
#include "engine/input/input_action.h"
#include "engine/input/input_system.h"

namespace unseen {

// A binding override written in scene data, applied when the document is read (a scene without the
// settings menu can still give the look bindings the processors the settings would).
struct BindingOverrideEntry {
    std::string action;      // name or "Map/Action"
    int binding = 0;         // index among the action's bindings
    std::string processors;  // replaces the binding's processor list
    static void Reflect(TypeBuilder<BindingOverrideEntry>& b);
};

class PlayerInput : public Component, public InputUser {
public:
    std::string actions = "input/PlayerControls.json";  // content path of the action document
    std::string defaultMap = "Gameplay";
    // The scheme to start on; with neverAutoSwitchControlSchemes the player is held on it.
    std::string defaultControlScheme;
    bool neverAutoSwitchControlSchemes = false;
    std::vector<BindingOverrideEntry> bindingOverrides;
    // The preferences key under which the player's own bindings are kept (binding_overrides.h);
    // applied when the document is read. Empty: none.
    std::string storedOverridesKey;

    static void Reflect(TypeBuilder<PlayerInput>& b);

    // The running copy of the document; null when it could not be read.
    InputActionAsset* actionAsset() const { return asset_.get(); }
    InputAction* FindAction(std::string_view nameOrPath) const;
    const std::string& currentControlScheme() const { return _currentControlScheme; }
    InputActionMap* currentActionMap() const { return currentMap_; }
    // A missing map leaves the current one enabled (with a warning).
    void SwitchCurrentActionMap(const std::string& mapName);
    bool SwitchCurrentControlScheme(const std::string& schemeName);
    // Reads `storedOverridesKey` again (the controls page changed the player's bindings).
    void ReloadStoredOverrides();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnInputStep(double time) override;

private:
    struct Receiver {
        Handle<Component> component;
        const TypeInfo* type;
        const MethodInfo* method;
    };
    struct Route {
        InputAction* action;
        ArgKind arg;
        std::string message;
        std::vector<Receiver> receivers;
    };
    void deliver(size_t route, const CallbackContext& ctx);
    void resolveReceivers();
    void autoSwitch();
    std::string describe() const;

    std::unique_ptr<InputActionAsset> asset_;
    InputSystem* system_ = nullptr;
    InputActionMap* currentMap_ = nullptr;
    std::vector<Route> routes_;
    size_t resolvedComponentCount_ = static_cast<size_t>(-1);
    long seenUseCount_ = -1;
    bool live_ = false;  // enabled and reading devices

    // Working state, shown by --dump.
    std::string _currentControlScheme;
    std::string _currentActionMap;
};

}  // namespace unseen
