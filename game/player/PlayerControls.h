#pragma once
// A typed view over the PlayerControls action document: its two maps, their actions, the three
// control schemes and callback registration. No component builds one; code that wants the actions
// without a PlayerInput does (hand its asset() to the InputSystem to have it read devices).
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/input_action.h"

namespace unseen {

class IGameplayActions {
public:
    virtual ~IGameplayActions() = default;
    virtual void OnMovement(const CallbackContext& context) = 0;
    virtual void OnLook(const CallbackContext& context) = 0;
    virtual void OnSprint(const CallbackContext& context) = 0;
    virtual void OnInteract(const CallbackContext& context) = 0;
    virtual void OnJump(const CallbackContext& context) = 0;
    virtual void OnPause(const CallbackContext& context) = 0;
};

class IUI_NavigationActions {
public:
    virtual ~IUI_NavigationActions() = default;
    virtual void OnPause(const CallbackContext& context) = 0;
    virtual void OnNavigate(const CallbackContext& context) = 0;
    virtual void OnSubmit(const CallbackContext& context) = 0;
    virtual void OnCancel(const CallbackContext& context) = 0;
    virtual void OnPoint(const CallbackContext& context) = 0;
    virtual void OnClick(const CallbackContext& context) = 0;
    virtual void OnScrollWheel(const CallbackContext& context) = 0;
    virtual void OnRightClick(const CallbackContext& context) = 0;
    virtual void OnMiddleClick(const CallbackContext& context) = 0;
    virtual void OnTrackedDevicePosition(const CallbackContext& context) = 0;
    virtual void OnTrackedDeviceOrientation(const CallbackContext& context) = 0;
};

class PlayerControls {
public:
    // Construction fails (null, with one error line naming the file and what is missing) when the
    // document cannot be read or lacks one of the maps or actions named here.
    static std::unique_ptr<PlayerControls> Create(const std::string& documentText, const std::string& label);
    static std::unique_ptr<PlayerControls> CreateFromFile(const std::string& path);
    PlayerControls(const PlayerControls&) = delete;
    PlayerControls& operator=(const PlayerControls&) = delete;

    // ---- the whole asset ----
    InputActionAsset* asset() const { return m_Asset.get(); }
    // Destroys the asset; the maps and actions go with it.
    void Dispose();
    std::optional<std::string> bindingMask() const;
    void setBindingMask(std::optional<std::string> mask);
    std::optional<std::vector<InputDevice*>> devices() const;
    void setDevices(std::optional<std::vector<InputDevice*>> devices);
    const std::vector<InputControlScheme>& controlSchemes() const;
    bool Contains(const InputAction* action) const;
    std::vector<InputAction*> actions() const;  // every action, map by map
    void Enable();
    void Disable();
    std::vector<const InputBinding*> bindings() const;
    // With throwIfNotFound a missing action is logged as an error; null either way.
    InputAction* FindAction(std::string_view actionNameOrId, bool throwIfNotFound = false) const;
    int FindBinding(const InputBinding& bindingMask, InputAction** action) const;

    // ---- Gameplay ----
    class GameplayActions {
    public:
        explicit GameplayActions(PlayerControls& wrapper) : m_Wrapper(&wrapper) {}
        InputAction* Movement() const { return m_Wrapper->m_Gameplay_Movement; }
        InputAction* Look() const { return m_Wrapper->m_Gameplay_Look; }
        InputAction* Sprint() const { return m_Wrapper->m_Gameplay_Sprint; }
        InputAction* Interact() const { return m_Wrapper->m_Gameplay_Interact; }
        InputAction* Jump() const { return m_Wrapper->m_Gameplay_Jump; }
        InputAction* Pause() const { return m_Wrapper->m_Gameplay_Pause; }
        InputActionMap* Get() const { return m_Wrapper->m_Gameplay; }
        void Enable() const;
        void Disable() const;
        bool enabled() const;
        void AddCallbacks(IGameplayActions* instance) const;
        void RemoveCallbacks(IGameplayActions* instance) const;
        void SetCallbacks(IGameplayActions* instance) const;

    private:
        PlayerControls* m_Wrapper;
    };
    GameplayActions Gameplay() { return GameplayActions(*this); }

    // ---- UI_Navigation ----
    class UI_NavigationActions {
    public:
        explicit UI_NavigationActions(PlayerControls& wrapper) : m_Wrapper(&wrapper) {}
        InputAction* Pause() const { return m_Wrapper->m_UI_Navigation_Pause; }
        InputAction* Navigate() const { return m_Wrapper->m_UI_Navigation_Navigate; }
        InputAction* Submit() const { return m_Wrapper->m_UI_Navigation_Submit; }
        InputAction* Cancel() const { return m_Wrapper->m_UI_Navigation_Cancel; }
        InputAction* Point() const { return m_Wrapper->m_UI_Navigation_Point; }
        InputAction* Click() const { return m_Wrapper->m_UI_Navigation_Click; }
        InputAction* ScrollWheel() const { return m_Wrapper->m_UI_Navigation_ScrollWheel; }
        InputAction* RightClick() const { return m_Wrapper->m_UI_Navigation_RightClick; }
        InputAction* MiddleClick() const { return m_Wrapper->m_UI_Navigation_MiddleClick; }
        InputAction* TrackedDevicePosition() const { return m_Wrapper->m_UI_Navigation_TrackedDevicePosition; }
        InputAction* TrackedDeviceOrientation() const { return m_Wrapper->m_UI_Navigation_TrackedDeviceOrientation; }
        InputActionMap* Get() const { return m_Wrapper->m_UI_Navigation; }
        void Enable() const;
        void Disable() const;
        bool enabled() const;
        void AddCallbacks(IUI_NavigationActions* instance) const;
        void RemoveCallbacks(IUI_NavigationActions* instance) const;
        void SetCallbacks(IUI_NavigationActions* instance) const;

    private:
        PlayerControls* m_Wrapper;
    };
    UI_NavigationActions UI_Navigation() { return UI_NavigationActions(*this); }

    // ---- control schemes: looked up by name on first use; null when the document lacks them ----
    const InputControlScheme* KeyboardAndMouseScheme();
    const InputControlScheme* GamepadScheme();
    const InputControlScheme* TouchScheme();

private:
    PlayerControls() = default;
    const InputControlScheme* scheme(int& index, std::string_view name);

    std::unique_ptr<InputActionAsset> m_Asset;
    // Gameplay
    InputActionMap* m_Gameplay = nullptr;
    // Each added instance with its subscriptions; removing the entry unsubscribes it.
    struct CallbackEntry {
        const void* instance;
        std::vector<Subscription> subscriptions;
    };
    std::vector<CallbackEntry> m_GameplayActionsCallbackInterfaces;
    InputAction* m_Gameplay_Movement = nullptr;
    InputAction* m_Gameplay_Look = nullptr;
    InputAction* m_Gameplay_Sprint = nullptr;
    InputAction* m_Gameplay_Interact = nullptr;
    InputAction* m_Gameplay_Jump = nullptr;
    InputAction* m_Gameplay_Pause = nullptr;
    // UI_Navigation
    InputActionMap* m_UI_Navigation = nullptr;
    std::vector<CallbackEntry> m_UI_NavigationActionsCallbackInterfaces;
    InputAction* m_UI_Navigation_Pause = nullptr;
    InputAction* m_UI_Navigation_Navigate = nullptr;
    InputAction* m_UI_Navigation_Submit = nullptr;
    InputAction* m_UI_Navigation_Cancel = nullptr;
    InputAction* m_UI_Navigation_Point = nullptr;
    InputAction* m_UI_Navigation_Click = nullptr;
    InputAction* m_UI_Navigation_ScrollWheel = nullptr;
    InputAction* m_UI_Navigation_RightClick = nullptr;
    InputAction* m_UI_Navigation_MiddleClick = nullptr;
    InputAction* m_UI_Navigation_TrackedDevicePosition = nullptr;
    InputAction* m_UI_Navigation_TrackedDeviceOrientation = nullptr;
    // Control schemes
    int m_KeyboardAndMouseSchemeIndex = -1;
    int m_GamepadSchemeIndex = -1;
    int m_TouchSchemeIndex = -1;
};

}  // namespace unseen
