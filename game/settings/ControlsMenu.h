#pragma once
// The settings menu's controls page: the Gameplay actions with the key and the gamepad button each
// is bound to. Choosing a cell waits for the next key (or pad button) and binds it there, through
// the input system's binding overrides; the result is kept in the preferences ("controlBindings")
// and reaches the player's PlayerInput at once, and every later scene through its
// storedOverridesKey. Two actions on one control are shown as a conflict (both cells marked, one
// line naming them) until one of them is bound again or the defaults come back.
//
// While it waits, the menus and the player's input are held still, so the press is not also a
// menu move or a pause; Escape, a gamepad's select, a click or a touch gives up.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/reflection.h"
#include "engine/core/signal.h"
#include "engine/input/control_capture.h"

namespace unseen {

class Button;
class Image;
class InputActionAsset;
class InputAction;
class Preferences;
class TextLabel;

struct ControlsRow {
    std::string action;   // "Gameplay/Jump"
    std::string part;     // a composite's part ("up") for the movement rows; empty otherwise
    std::string nameKey;  // the action's name in the "settings" table, for the status line
    Handle<Button> keyboard;
    Handle<TextLabel> keyboardLabel;
    Handle<Button> gamepad;  // none where the row's gamepad control is a stick
    Handle<Image> gamepadGlyph;

    static void Reflect(TypeBuilder<ControlsRow>& b);
};

class ControlsMenu : public Component {
public:
    std::vector<ControlsRow> rows;
    std::string actions = "input/PlayerControls.json";  // the document the player runs
    Handle<TextLabel> statusText;                      // a conflict, or what the page waits for
    Color labelColor{0.9f, 0.87f, 0.82f, 1};
    Color conflictColor{1.0f, 0.42f, 0.36f, 1};

    // Invoked from scene data: a cell (row × 2, + 1 for the gamepad column) waits for a control.
    void Rebind(int slot);
    void CancelRebind();
    void ResetToDefaults();

    bool waiting() const { return capture_.waiting(); }
    // The text of the conflict shown, empty when there is none.
    const std::string& conflict() const { return _conflict; }

    ControlsMenu();
    ~ControlsMenu() override;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    static void Reflect(TypeBuilder<ControlsMenu>& b);

private:
    struct Slot {
        InputAction* action = nullptr;
        int binding = -1;  // index in the action's bindings, -1 when the row has no such control
    };
    Slot slotAt(int slot) const;
    void reloadStored();
    void store();
    void refresh();
    void holdInput(bool hold);
    std::string actionName(const InputAction& action) const;
    Preferences& prefs();

    std::unique_ptr<InputActionAsset> asset_;
    std::unique_ptr<Preferences> ownPrefs_;  // kept in memory when the world has no store
    ControlCapture capture_;
    int _waitingSlot = -1;
    bool _holding = false;  // menus and player input held until the captured press is let go
    std::string _conflict;
    Subscription languageChanged_;
};

}  // namespace unseen
