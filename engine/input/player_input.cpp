/*
 * Runs one object's action document: reads it, connects its actions to the object's components,
 * and decides which map and control scheme are in force. Awake builds one route per action,
 * OnEnable attaches the devices and enables a map, and each input step first considers a scheme
 * change and then updates the asset. Action callbacks come back through deliver, which finds the
 * route by index and calls the component methods resolved earlier. If the document cannot be read,
 * asset_ stays null and the component does nothing beyond logging the error.
 */
#include "engine/input/player_input.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/action_document.h"
#include "engine/input/binding_overrides.h"
#include "engine/platform/preferences.h"

namespace unseen {

namespace {
// An empty control type is decided by the action's own type: a Button action falls into the Bool
// line, while any other one passes it and becomes Float.
ArgKind MessageArgFor(const InputAction& a) {
    const std::string& t = a.expectedControlType();
    if (t == "Vector2" || t == "Stick" || t == "Dpad") return ArgKind::Vec2;
    if (t == "Button" || t == "Key" || (t.empty() && a.type() == InputActionType::Button)) return ArgKind::Bool;
    if (t == "Axis" || t == "Analog" || t == "Integer" || t.empty()) return ArgKind::Float;
    return ArgKind::None;  // Vector3, Quaternion: no device here produces them
}
}  // namespace

void BindingOverrideEntry::Reflect(TypeBuilder<BindingOverrideEntry>& b) {
    b.field("action", &BindingOverrideEntry::action)
        .field("binding", &BindingOverrideEntry::binding)
        .field("processors", &BindingOverrideEntry::processors);
}

void PlayerInput::Reflect(TypeBuilder<PlayerInput>& b) {
    b.field("actions", &PlayerInput::actions)
        .field("defaultMap", &PlayerInput::defaultMap)
        .field("defaultControlScheme", &PlayerInput::defaultControlScheme)
        .field("neverAutoSwitchControlSchemes", &PlayerInput::neverAutoSwitchControlSchemes)
        .field("bindingOverrides", &PlayerInput::bindingOverrides)
        .field("storedOverridesKey", &PlayerInput::storedOverridesKey)
        .state("_currentControlScheme", &PlayerInput::_currentControlScheme)
        .state("_currentActionMap", &PlayerInput::_currentActionMap)
        .method("SwitchCurrentActionMap", &PlayerInput::SwitchCurrentActionMap)
        .method("SwitchCurrentControlScheme", &PlayerInput::SwitchCurrentControlScheme);
}

std::string PlayerInput::describe() const { return "PlayerInput on '" + gameObject().path() + "'"; }

InputAction* PlayerInput::FindAction(std::string_view nameOrPath) const {
    return asset_ ? asset_->FindAction(nameOrPath) : nullptr;
}

void PlayerInput::Awake() {
    system_ = world().services().Get<InputSystem>();
    std::string error;
    std::string full;
    // On a path failure the error gets the field name in front, so the log tells a bad "actions"
    // value from a file that was found but could not be read.
    if (world().assets().contentPath(actions, full, error)) asset_ = ReadActionDocumentFile(full, error);
    else error = "\"actions\": " + error;
    if (!asset_) {
        Log::Error(describe() + ": " + error + "; the player gets no input");
        return;
    }
    for (InputAction* a : asset_->allActions()) {
        size_t index = routes_.size();
        routes_.push_back({a, MessageArgFor(*a), "On" + a->name(), {}});
        // Captures the index, not a reference to the Route: routes_ is still growing in this loop,
        // and push_back may move its elements.
        auto forward = [this, index](const CallbackContext& ctx) { deliver(index, ctx); };
        // The asset is this component's own: the connections end with it.
        a->started.Connect(forward);
        // The three phases share one callback because which of them produce a message depends on
        // the action's type; deliver sorts that out.
        a->performed.Connect(forward);
        a->canceled.Connect(forward);
    }
    // Scene overrides go in before the player's stored ones. A bad entry is reported by its index
    // and the rest are still applied.
    for (size_t i = 0; i < bindingOverrides.size(); ++i) {
        const BindingOverrideEntry& o = bindingOverrides[i];
        InputAction* action = asset_->FindAction(o.action);
        if (!action || !action->ApplyBindingOverride(o.binding, o.processors))
            Log::Warning(describe() + ": bindingOverrides[" + std::to_string(i) + "] names no binding " + o.action + " #" +
                         std::to_string(o.binding) + "; skipped");
    }
    ReloadStoredOverrides();
    std::string scheme = defaultControlScheme;
    // Without a named default, the first scheme in the document is used. A document without
    // schemes gets no binding mask here.
    if (scheme.empty() && !asset_->controlSchemes().empty()) scheme = asset_->controlSchemes().front().name;
    if (!scheme.empty()) SwitchCurrentControlScheme(scheme);
}

void PlayerInput::ReloadStoredOverrides() {
    if (!asset_ || storedOverridesKey.empty()) return;
    Preferences* prefs = world().services().Get<Preferences>();
    if (!prefs) return;
    // Old path overrides are cleared before the stored text is looked at, so an emptied preference
    // brings back the document's own paths. The early returns above leave the present overrides as
    // they are.
    RemoveAllBindingPathOverrides(*asset_);
    std::string stored = prefs->GetString(storedOverridesKey);
    if (!stored.empty())
        LoadBindingOverridesFromJson(*asset_, stored, prefs->filePath() + " \"" + storedOverridesKey + "\"");
}

void PlayerInput::OnEnable() {
    if (!asset_) return;
    if (!system_) Log::Warning(describe() + ": no input system; the actions read no devices");
    resolveReceivers();
    // Must be set before the map switch below, since SwitchCurrentActionMap only enables a map
    // while live_ is true.
    live_ = true;
    if (system_) {
        asset_->AttachDevices(&system_->devices(), system_->now());
        // Starts from the present count, so device use from before enabling does not trigger a
        // scheme switch on the first step.
        seenUseCount_ = system_->devices().useCount();
        system_->AddUser(this);
    }
    // A map chosen earlier, before a disable or by a switch while disabled, wins over defaultMap.
    // currentMap_ is cleared first so that the switch handles it as a fresh choice, with no early
    // return and no previous map to disable.
    InputActionMap* map = currentMap_;
    currentMap_ = nullptr;
    if (map) SwitchCurrentActionMap(map->name());
    else if (!defaultMap.empty()) SwitchCurrentActionMap(defaultMap);
}

void PlayerInput::OnDisable() {
    if (!asset_) return;
    if (system_) system_->RemoveUser(this);
    // The map is disabled but currentMap_ is kept, which is how the next OnEnable finds its way
    // back to it.
    if (currentMap_) currentMap_->Disable();
    live_ = false;
}

void PlayerInput::OnDestroy() {
    // The input system holds a plain pointer to this user, so it has to leave the list before the
    // component is gone.
    if (system_) system_->RemoveUser(this);
}

void PlayerInput::SwitchCurrentActionMap(const std::string& mapName) {
    if (!asset_) return;
    InputActionMap* map = asset_->FindActionMap(mapName);
    if (!map) {
        Log::Warning(describe() + ": no action map '" + mapName + "'; keeping " +
                     (currentMap_ ? "'" + currentMap_->name() + "'" : std::string("none")));
        return;
    }
    // Nothing to do if the map is already running, or if it is chosen and waiting for OnEnable. A
    // current map that is disabled while live_ is true goes on and is enabled again.
    if (map == currentMap_ && (map->enabled() || !live_)) return;
    // Disabling the old map before enabling the new one keeps to one enabled map at a time. While
    // not live, only the choice and its name are recorded.
    if (currentMap_) currentMap_->Disable();
    currentMap_ = map;
    _currentActionMap = map->name();
    if (live_) map->Enable();
}

bool PlayerInput::SwitchCurrentControlScheme(const std::string& schemeName) {
    if (!asset_) return false;
    const InputControlScheme* scheme = asset_->FindControlScheme(schemeName);
    if (!scheme) {
        Log::Warning(describe() + ": no control scheme '" + schemeName + "'");
        return false;
    }
    if (_currentControlScheme == scheme->name) return true;
    _currentControlScheme = scheme->name;
    asset_->SetBindingMask(scheme->bindingGroup);
    return true;
}

void PlayerInput::autoSwitch() {
    if (neverAutoSwitchControlSchemes) {
        // Held on its default scheme, even when that default was set after the player started.
        if (!defaultControlScheme.empty() && defaultControlScheme != _currentControlScheme)
            SwitchCurrentControlScheme(defaultControlScheme);
        return;
    }
    InputDevices& devices = system_->devices();
    // An unchanged count means no device was used since the last look. The new count is stored
    // even when no switch follows, so the same use is not examined twice.
    if (devices.useCount() == seenUseCount_) return;
    seenUseCount_ = devices.useCount();
    InputDevice* used = devices.lastUsed();
    if (!used) return;
    const InputControlScheme* current = asset_->FindControlScheme(_currentControlScheme);
    // A current scheme that supports the device stays. If two schemes both list the mouse and the
    // second is current, moving the mouse does not jump back to the first.
    if (current && current->SupportsDevice(*used)) return;
    // The first match in document order wins; with no match the current scheme remains.
    for (const auto& scheme : asset_->controlSchemes())
        if (scheme.SupportsDevice(*used)) {
            SwitchCurrentControlScheme(scheme.name);
            return;
        }
}

void PlayerInput::OnInputStep(double time) {
    if (!asset_ || !live_) return;
    // Comes before the update so that a new scheme's binding mask already holds for this step.
    autoSwitch();
    asset_->Update(time);
}

// Finds the message methods once and caches them, so deliver need not search by name on every
// event. The component count is stored with them, and deliver compares it to notice added or
// removed components.
void PlayerInput::resolveReceivers() {
    const auto& components = gameObject().components();
    resolvedComponentCount_ = components.size();
    const TypeRegistry& registry = world().registry();
    for (Route& route : routes_) {
        route.receivers.clear();
        for (const auto& c : components) {
            const TypeInfo* type = registry.typeOf(c.get());
            const MethodInfo* method = type ? type->findMethod(route.message) : nullptr;
            if (!method) continue;
            // A sample of the kind this route sends is converted once as a trial. A method whose
            // parameter cannot take it is reported here and left out, not tried at each delivery;
            // the converted value itself is unused.
            CallArg probe;
            if (route.arg == ArgKind::Vec2) probe = CallArg(Vec2{});
            else if (route.arg == ArgKind::Bool) probe = CallArg(false);
            else if (route.arg == ArgKind::Float) probe = CallArg(0.0f);
            CallArg converted;
            if (!probe.convertTo(method->arg, converted)) {
                Log::Error(describe() + ": " + type->name + "." + route.message + " takes " + ArgKindName(method->arg) +
                           " but the action " + route.action->name() + " delivers " + ArgKindName(route.arg) +
                           "; it gets no messages");
                continue;
            }
            route.receivers.push_back({Handle<Component>(c.get()), type, method});
        }
    }
}

void PlayerInput::deliver(size_t index, const CallbackContext& ctx) {
    Route& route = routes_[index];
    InputActionType type = route.action->type();
    // Started never sends. Canceled sends only for Value actions, so a released stick reports its
    // rest value while a released button reports nothing.
    bool send = ctx.performed() || (type == InputActionType::Value && ctx.canceled());
    if (!send) return;
    // Done before the empty check, so a route without receivers can gain one from a component
    // added later. The lists are refilled in place and routes_ keeps its size, so the route
    // reference stays valid.
    if (gameObject().components().size() != resolvedComponentCount_) resolveReceivers();
    if (route.receivers.empty()) return;
    CallArg arg;
    if (route.arg == ArgKind::Vec2) arg = CallArg(ctx.value);
    else if (route.arg == ArgKind::Bool) arg = CallArg(ctx.ReadValueAsButton());
    else if (route.arg == ArgKind::Float) arg = CallArg(ctx.value.x);
    // A component destroyed since the lookup yields null from its handle and is skipped.
    for (const Receiver& r : route.receivers)
        if (Component* c = r.component.get()) r.type->InvokeResolved(c, *r.method, arg);
}

}  // namespace unseen
