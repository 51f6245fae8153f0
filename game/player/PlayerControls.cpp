/*
 * Builds the PlayerControls wrapper from an action document and resolves its two maps and their
 * actions once, so callers get plain pointers instead of searching by name. Create refuses a
 * document that lacks one of them, so the pointers are set from then until Dispose clears them.
 * The asset owns the maps and actions; the wrapper owns the callback entries whose subscriptions
 * connect receivers to those actions. Members that forward to the asset or a map test it for null
 * first, so after Dispose they do nothing or return an empty result.
 */
#include "game/player/PlayerControls.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "engine/core/log.h"
#include "engine/input/action_document.h"

namespace unseen {

namespace {
// Subscribes one handler of `instance` to an action's three notifications; the subscriptions end with
// the instance's entry.
template <class Receiver>
void Subscribe(std::vector<Subscription>& into, InputAction* action, Receiver* instance,
               void (Receiver::*handler)(const CallbackContext&)) {
    if (!action) return;
    // The lambda keeps the raw receiver pointer and one copy is given to each notification, so a
    // receiver must be removed before it is destroyed. The handler tells started, performed and
    // canceled apart through the context.
    auto call = [instance, handler](const CallbackContext& ctx) { (instance->*handler)(ctx); };
    into.push_back(action->started.Subscribe(call));
    into.push_back(action->performed.Subscribe(call));
    into.push_back(action->canceled.Subscribe(call));
}

// Finds an entry by the receiver's address, or returns end(). It is a template because
// CallbackEntry is private to PlayerControls and cannot be named here. Adding and removing both
// convert the same interface pointer to void*, so the addresses agree even for a receiver with
// several base classes.
template <class Entries>
auto FindEntry(Entries& list, const void* instance) {
    return std::find_if(list.begin(), list.end(), [&](const auto& e) { return e.instance == instance; });
}
}  // namespace

// Parses the text, then looks up each map and action, noting only the first one that is missing.
// The lookups run to the end and the result is judged once, after the last of them.
std::unique_ptr<PlayerControls> PlayerControls::Create(const std::string& documentText, const std::string& label) {
    std::string error;
    std::unique_ptr<InputActionAsset> asset = ReadActionDocument(documentText, label, error);
    if (!asset) {
        Log::Error(error);
        return nullptr;
    }
    // The constructor is private, so std::make_unique could not call it.
    std::unique_ptr<PlayerControls> c(new PlayerControls());
    c->m_Asset = std::move(asset);
    std::string missing;
    auto map = [&](const char* name) {
        InputActionMap* m = c->m_Asset->FindActionMap(name);
        if (!m && missing.empty()) missing = "map '" + std::string(name) + "'";
        return m;
    };
    auto action = [&](InputActionMap* m, const char* name) -> InputAction* {
        // A null map yields a null action without a report of its own. With no "Gameplay" map, the
        // message therefore names that map and not its six actions.
        InputAction* a = m ? m->FindAction(name) : nullptr;
        if (m && !a && missing.empty()) missing = "action '" + m->name() + "/" + name + "'";
        return a;
    };
    c->m_Gameplay = map("Gameplay");
    c->m_Gameplay_Movement = action(c->m_Gameplay, "Movement");
    c->m_Gameplay_Look = action(c->m_Gameplay, "Look");
    c->m_Gameplay_Sprint = action(c->m_Gameplay, "Sprint");
    c->m_Gameplay_Interact = action(c->m_Gameplay, "Interact");
    c->m_Gameplay_Jump = action(c->m_Gameplay, "Jump");
    c->m_Gameplay_Pause = action(c->m_Gameplay, "Pause");
    c->m_UI_Navigation = map("UI_Navigation");
    c->m_UI_Navigation_Pause = action(c->m_UI_Navigation, "Pause");
    c->m_UI_Navigation_Navigate = action(c->m_UI_Navigation, "Navigate");
    c->m_UI_Navigation_Submit = action(c->m_UI_Navigation, "Submit");
    c->m_UI_Navigation_Cancel = action(c->m_UI_Navigation, "Cancel");
    c->m_UI_Navigation_Point = action(c->m_UI_Navigation, "Point");
    c->m_UI_Navigation_Click = action(c->m_UI_Navigation, "Click");
    c->m_UI_Navigation_ScrollWheel = action(c->m_UI_Navigation, "ScrollWheel");
    c->m_UI_Navigation_RightClick = action(c->m_UI_Navigation, "RightClick");
    c->m_UI_Navigation_MiddleClick = action(c->m_UI_Navigation, "MiddleClick");
    c->m_UI_Navigation_TrackedDevicePosition = action(c->m_UI_Navigation, "TrackedDevicePosition");
    c->m_UI_Navigation_TrackedDeviceOrientation = action(c->m_UI_Navigation, "TrackedDeviceOrientation");
    // Returning null here also destroys the half-filled wrapper and, with it, the asset it already
    // owns.
    if (!missing.empty()) {
        Log::Error("PlayerControls: " + label + " lacks the " + missing);
        return nullptr;
    }
    return c;
}

// Reads the whole file in binary mode, so the parser gets its bytes without newline translation.
// The path doubles as the label in the error messages of Create.
std::unique_ptr<PlayerControls> PlayerControls::CreateFromFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::Error("Input actions " + path + ": cannot open the file");
        return nullptr;
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return Create(text, path);
}

// The map and action pointers are not owning, so they must be nulled once the asset is gone. The
// cached scheme indexes may stay, because scheme() tests the asset before it uses them.
void PlayerControls::Dispose() {
    m_Asset.reset();
    m_Gameplay = m_UI_Navigation = nullptr;
    m_GameplayActionsCallbackInterfaces.clear();
    m_UI_NavigationActionsCallbackInterfaces.clear();
    // Lists the addresses of the pointer members so that one loop can clear them; an action added
    // to the class has to be added here too.
    for (InputAction** a : {&m_Gameplay_Movement, &m_Gameplay_Look, &m_Gameplay_Sprint, &m_Gameplay_Interact,
                            &m_Gameplay_Jump, &m_Gameplay_Pause, &m_UI_Navigation_Pause, &m_UI_Navigation_Navigate,
                            &m_UI_Navigation_Submit, &m_UI_Navigation_Cancel, &m_UI_Navigation_Point,
                            &m_UI_Navigation_Click, &m_UI_Navigation_ScrollWheel, &m_UI_Navigation_RightClick,
                            &m_UI_Navigation_MiddleClick, &m_UI_Navigation_TrackedDevicePosition,
                            &m_UI_Navigation_TrackedDeviceOrientation})
        *a = nullptr;
}

std::optional<std::string> PlayerControls::bindingMask() const { return m_Asset ? m_Asset->bindingMask() : std::nullopt; }
void PlayerControls::setBindingMask(std::optional<std::string> mask) {
    if (m_Asset) m_Asset->SetBindingMask(std::move(mask));
}
std::optional<std::vector<InputDevice*>> PlayerControls::devices() const {
    return m_Asset ? m_Asset->devices() : std::nullopt;
}
void PlayerControls::setDevices(std::optional<std::vector<InputDevice*>> devices) {
    if (m_Asset) m_Asset->SetDevices(std::move(devices));
}
// Returns a reference, so the disposed case needs an empty list that outlives the call; hence the
// static.
const std::vector<InputControlScheme>& PlayerControls::controlSchemes() const {
    static const std::vector<InputControlScheme> none;
    return m_Asset ? m_Asset->controlSchemes() : none;
}
bool PlayerControls::Contains(const InputAction* action) const { return m_Asset && m_Asset->Contains(action); }
std::vector<InputAction*> PlayerControls::actions() const {
    return m_Asset ? m_Asset->allActions() : std::vector<InputAction*>{};
}
void PlayerControls::Enable() {
    if (m_Asset) m_Asset->Enable();
}
void PlayerControls::Disable() {
    if (m_Asset) m_Asset->Disable();
}
std::vector<const InputBinding*> PlayerControls::bindings() const {
    return m_Asset ? m_Asset->bindings() : std::vector<const InputBinding*>{};
}
// After Dispose a search counts as not found, so it too logs when throwIfNotFound is set.
InputAction* PlayerControls::FindAction(std::string_view actionNameOrId, bool throwIfNotFound) const {
    InputAction* a = m_Asset ? m_Asset->FindAction(actionNameOrId) : nullptr;
    if (!a && throwIfNotFound) Log::Error("PlayerControls: no action '" + std::string(actionNameOrId) + "'");
    return a;
}
// The action out-parameter is optional. Without an asset it is set to null and the result is -1,
// so the caller never reads a stale pointer.
int PlayerControls::FindBinding(const InputBinding& bindingMask, InputAction** action) const {
    if (!m_Asset) {
        if (action) *action = nullptr;
        return -1;
    }
    return m_Asset->FindBinding(bindingMask, action);
}

// The index is a cache in which -1 means not found so far. If the first call finds the scheme at
// 1, later calls skip the search; if the search gives -1 again, the next call repeats it. The
// returned pointer leads into the asset's own list and must not be used after Dispose.
const InputControlScheme* PlayerControls::scheme(int& index, std::string_view name) {
    if (!m_Asset) return nullptr;
    if (index == -1) index = m_Asset->FindControlSchemeIndex(name);
    return index < 0 ? nullptr : &m_Asset->controlSchemes()[static_cast<size_t>(index)];
}
const InputControlScheme* PlayerControls::KeyboardAndMouseScheme() { return scheme(m_KeyboardAndMouseSchemeIndex, "KeyboardAndMouse"); }
const InputControlScheme* PlayerControls::GamepadScheme() { return scheme(m_GamepadSchemeIndex, "Gamepad"); }
const InputControlScheme* PlayerControls::TouchScheme() { return scheme(m_TouchSchemeIndex, "Touch"); }

// ---- Gameplay ----

void PlayerControls::GameplayActions::Enable() const {
    if (Get()) Get()->Enable();
}
void PlayerControls::GameplayActions::Disable() const {
    if (Get()) Get()->Disable();
}
bool PlayerControls::GameplayActions::enabled() const { return Get() && Get()->enabled(); }

// Connects one receiver to the six gameplay actions. The method can be const because it changes
// the wrapper behind m_Wrapper, not this small view.
void PlayerControls::GameplayActions::AddCallbacks(IGameplayActions* instance) const {
    auto& list = m_Wrapper->m_GameplayActionsCallbackInterfaces;
    // Adding the same receiver twice is ignored; otherwise each input would reach its handlers
    // twice. A null receiver or a disposed wrapper adds no entry.
    if (!instance || !Get() || FindEntry(list, instance) != list.end()) return;
    // The reference points into the vector's new last element and stays valid because nothing is
    // added to the list while it is being filled.
    auto& subs = list.emplace_back(CallbackEntry{instance, {}}).subscriptions;
    Subscribe(subs, Movement(), instance, &IGameplayActions::OnMovement);
    Subscribe(subs, Look(), instance, &IGameplayActions::OnLook);
    Subscribe(subs, Sprint(), instance, &IGameplayActions::OnSprint);
    Subscribe(subs, Interact(), instance, &IGameplayActions::OnInteract);
    Subscribe(subs, Jump(), instance, &IGameplayActions::OnJump);
    Subscribe(subs, Pause(), instance, &IGameplayActions::OnPause);
}

// An unknown or null receiver matches no entry, so the call changes nothing.
void PlayerControls::GameplayActions::RemoveCallbacks(IGameplayActions* instance) const {
    auto& list = m_Wrapper->m_GameplayActionsCallbackInterfaces;
    auto it = FindEntry(list, instance);
    if (it != list.end()) list.erase(it);
}

// Drops the entries of all gameplay receivers before adding this one, so passing null simply
// leaves none. The UI_Navigation receivers are kept in a separate list and are not affected.
void PlayerControls::GameplayActions::SetCallbacks(IGameplayActions* instance) const {
    m_Wrapper->m_GameplayActionsCallbackInterfaces.clear();
    AddCallbacks(instance);
}

// ---- UI_Navigation ----

void PlayerControls::UI_NavigationActions::Enable() const {
    if (Get()) Get()->Enable();
}
void PlayerControls::UI_NavigationActions::Disable() const {
    if (Get()) Get()->Disable();
}
bool PlayerControls::UI_NavigationActions::enabled() const { return Get() && Get()->enabled(); }

// Works like the gameplay version with its own list, so one object that implements both interfaces
// can be registered for each map independently.
void PlayerControls::UI_NavigationActions::AddCallbacks(IUI_NavigationActions* instance) const {
    auto& list = m_Wrapper->m_UI_NavigationActionsCallbackInterfaces;
    if (!instance || !Get() || FindEntry(list, instance) != list.end()) return;
    auto& subs = list.emplace_back(CallbackEntry{instance, {}}).subscriptions;
    using I = IUI_NavigationActions;
    // This is the Pause action of the UI_Navigation map, a different object from the gameplay one,
    // although both handlers are called OnPause.
    Subscribe(subs, Pause(), instance, &I::OnPause);
    Subscribe(subs, Navigate(), instance, &I::OnNavigate);
    Subscribe(subs, Submit(), instance, &I::OnSubmit);
    Subscribe(subs, Cancel(), instance, &I::OnCancel);
    Subscribe(subs, Point(), instance, &I::OnPoint);
    Subscribe(subs, Click(), instance, &I::OnClick);
    Subscribe(subs, ScrollWheel(), instance, &I::OnScrollWheel);
    Subscribe(subs, RightClick(), instance, &I::OnRightClick);
    Subscribe(subs, MiddleClick(), instance, &I::OnMiddleClick);
    Subscribe(subs, TrackedDevicePosition(), instance, &I::OnTrackedDevicePosition);
    Subscribe(subs, TrackedDeviceOrientation(), instance, &I::OnTrackedDeviceOrientation);
}

void PlayerControls::UI_NavigationActions::RemoveCallbacks(IUI_NavigationActions* instance) const {
    auto& list = m_Wrapper->m_UI_NavigationActionsCallbackInterfaces;
    auto it = FindEntry(list, instance);
    if (it != list.end()) list.erase(it);
}

// Replaces every UI_Navigation receiver with this one; null clears them.
void PlayerControls::UI_NavigationActions::SetCallbacks(IUI_NavigationActions* instance) const {
    m_Wrapper->m_UI_NavigationActionsCallbackInterfaces.clear();
    AddCallbacks(instance);
}

}  // namespace unseen
