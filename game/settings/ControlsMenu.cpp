/*
 * Lets the player put another control on an action. The page works on its own copy of the action
 * document: stored overrides are laid over it, a captured press changes one binding, and the
 * result goes to the preferences, from which the running PlayerInput objects reload. A cell
 * number, row × 2 plus the column, ties the scene's calls, the capture and the drawing together.
 * While a capture runs, and until its press is let go, other input stays held; Update drives both
 * phases. After a change refresh() redraws the whole page from the bindings.
 */
#include "game/settings/ControlsMenu.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/action_document.h"
#include "engine/input/binding_overrides.h"
#include "engine/input/input_system.h"
#include "engine/input/player_input.h"
#include "engine/platform/preferences.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "engine/ui/ui_input.h"
#include "engine/ui/ui_system.h"
#include "game/settings/LocalizationManager.h"
#include "game/settings/control_bindings.h"

namespace unseen {

namespace {
constexpr const char* kKeyboard = "Keyboard";
constexpr const char* kGamepad = "Gamepad";

// Replaces the first occurrence; a text without the token comes back unchanged, so a translation
// may leave a placeholder out.
std::string Replace(std::string text, std::string_view token, const std::string& value) {
    size_t at = text.find(token);
    if (at != std::string::npos) text.replace(at, token.size(), value);
    return text;
}

std::string Settings(const char* key) { return LocalizationManager::GetLocalizedText("settings", key); }
}  // namespace

void ControlsRow::Reflect(TypeBuilder<ControlsRow>& b) {
    b.field("action", &ControlsRow::action)
        .field("part", &ControlsRow::part)
        .field("nameKey", &ControlsRow::nameKey)
        .field("keyboard", &ControlsRow::keyboard)
        .field("keyboardLabel", &ControlsRow::keyboardLabel)
        .field("gamepad", &ControlsRow::gamepad)
        .field("gamepadGlyph", &ControlsRow::gamepadGlyph);
}

void ControlsMenu::Reflect(TypeBuilder<ControlsMenu>& b) {
    b.field("rows", &ControlsMenu::rows)
        .field("actions", &ControlsMenu::actions)
        .field("statusText", &ControlsMenu::statusText)
        .field("labelColor", &ControlsMenu::labelColor)
        .field("conflictColor", &ControlsMenu::conflictColor)
        .state("_waitingSlot", &ControlsMenu::_waitingSlot)
        .state("_conflict", &ControlsMenu::_conflict)
        .method("Rebind", &ControlsMenu::Rebind)
        .method("CancelRebind", &ControlsMenu::CancelRebind)
        .method("ResetToDefaults", &ControlsMenu::ResetToDefaults);
}

// Defaulted here rather than in the header, where InputActionAsset and Preferences are only
// declared: unique_ptr needs the complete types to delete them.
ControlsMenu::ControlsMenu() = default;
ControlsMenu::~ControlsMenu() = default;

// Without the service, one in-memory store is made on first use and kept, so that later reads see
// what store() wrote.
Preferences& ControlsMenu::prefs() {
    if (Preferences* p = world().services().Get<Preferences>()) return *p;
    if (!ownPrefs_) ownPrefs_ = std::make_unique<Preferences>();
    return *ownPrefs_;
}

void ControlsMenu::Awake() {
    std::string error;
    // On failure asset_ stays null, which reloadStored, slotAt, store and refresh all check, so
    // the page does nothing instead of crashing.
    asset_ = ReadActionDocumentFile(world().assets().fullPath(actions), error);
    if (!asset_) {
        Log::Error("ControlsMenu on '" + gameObject().path() + "': " + error + "; the controls cannot be changed");
        return;
    }
    for (size_t r = 0; r < rows.size(); ++r)
        if (!asset_->FindAction(rows[r].action))
            Log::Warning("ControlsMenu on '" + gameObject().path() + "': rows[" + std::to_string(r) + "] names no action '" +
                         rows[r].action + "'; its cells show nothing");
}

void ControlsMenu::OnEnable() {
    // The store may have changed while the page was off, so it is read again before drawing.
    reloadStored();
    refresh();
    if (LocalizationManager* l = LocalizationManager::Instance())
        languageChanged_ = l->OnLanguageChange.Subscribe([this] { refresh(); });
}

void ControlsMenu::OnDisable() {
    if (capture_.waiting()) capture_.Cancel();
    _waitingSlot = -1;
    // Lets input go at once, without waiting for the release that Update looks for, as a disabled
    // page must not leave the menus and the player held.
    holdInput(false);
    languageChanged_.reset();
}

void ControlsMenu::reloadStored() {
    if (!asset_) return;
    // Clears the copy first: with nothing stored the load is skipped, and overrides from an
    // earlier visit would otherwise remain.
    RemoveAllBindingPathOverrides(*asset_);
    std::string stored = prefs().GetString(kControlBindingsKey);
    if (!stored.empty()) LoadBindingOverridesFromJson(*asset_, stored, prefs().filePath() + " \"" + kControlBindingsKey + "\"");
}

// Turns a cell number into an action and a binding: slot 5 is row 2 (5 / 2), gamepad column (5 % 2
// = 1). The first binding that fits wins. An unknown row or action gives a null action; an action
// without a fitting control gives binding -1, so callers test both.
ControlsMenu::Slot ControlsMenu::slotAt(int slot) const {
    Slot out;
    if (!asset_ || slot < 0 || slot / 2 >= static_cast<int>(rows.size())) return out;
    const ControlsRow& row = rows[static_cast<size_t>(slot / 2)];
    out.action = asset_->FindAction(row.action);
    if (!out.action) return out;
    const char* layout = slot % 2 == 0 ? kKeyboard : kGamepad;
    const auto& bindings = out.action->bindings();
    for (size_t i = 0; i < bindings.size(); ++i) {
        const InputBinding& b = bindings[i];
        // The column is decided by the default path, not the effective one, so an override cannot
        // move a binding to another cell. A composite's own entry is no control; its parts are
        // separate bindings.
        if (b.isComposite || PathLayout(b.path) != layout) continue;
        if (!row.part.empty() && !(b.isPartOfComposite && b.name == row.part)) continue;
        // The pad column takes buttons only; a stick row has no cell to change.
        if (slot % 2 == 1 && (b.path.find("Stick") != std::string::npos && b.path.find("Press") == std::string::npos)) continue;
        out.binding = static_cast<int>(i);
        break;
    }
    return out;
}

void ControlsMenu::Rebind(int slot) {
    // Also refused while the last press is still held, so one long press cannot run into a second
    // capture.
    if (capture_.waiting() || _holding) return;
    Slot s = slotAt(slot);
    if (!s.action || s.binding < 0) return;
    _waitingSlot = slot;
    // Begin comes before refresh(), which shows the waiting mark only when capture_ is already
    // waiting.
    capture_.Begin(slot % 2 == 0 ? kKeyboard : kGamepad);
    holdInput(true);
    refresh();
}

// Input stays held here; Update frees it once the controls are released.
void ControlsMenu::CancelRebind() {
    if (!capture_.waiting()) return;
    capture_.Cancel();
    _waitingSlot = -1;
    refresh();
}

void ControlsMenu::ResetToDefaults() {
    if (!asset_ || capture_.waiting()) return;
    RemoveAllBindingPathOverrides(*asset_);
    // With no overrides left, store() deletes the preference instead of writing an empty list.
    store();
    refresh();
}

void ControlsMenu::Update() {
    InputSystem* input = world().services().Get<InputSystem>();
    if (!input) return;
    if (capture_.waiting()) {
        ControlCapture::Result r = capture_.Poll(input->devices());
        if (r == ControlCapture::Result::Captured) {
            Slot s = slotAt(_waitingSlot);
            if (s.action && s.binding >= 0) {
                InputBindingOverride o;
                o.overridePath = capture_.path();
                // Compared with the default path, not the effective one: choosing the default
                // again drops the override, so the stored text holds real changes only.
                if (capture_.path() == s.action->bindings()[static_cast<size_t>(s.binding)].path)
                    s.action->RemoveBindingPathOverride(s.binding);  // its own default again
                else
                    s.action->ApplyBindingOverride(s.binding, o);
                store();
            }
        }
        // Captured or given up, the wait is over; the release check below starts with the next
        // Update.
        if (r != ControlCapture::Result::Waiting) {
            _waitingSlot = -1;
            refresh();
        }
        return;
    }
    // The press that was captured (or Escape) is let go before menus and player hear input again.
    if (_holding && capture_.AllReleased(input->devices())) holdInput(false);
}

void ControlsMenu::holdInput(bool hold) {
    // Calls that change nothing stop here, so OnDisable can let go without knowing whether
    // anything was held.
    if (_holding == hold) return;
    _holding = hold;
    if (UiSystem* ui = world().services().Get<UiSystem>())
        if (UiInput* uiInput = ui->input()) uiInput->SetEnabled(!hold);
    for (PlayerInput* p : world().FindObjectsOfType<PlayerInput>(true))
        if (p->gameObject().activeInHierarchy()) p->setEnabled(!hold);
}

void ControlsMenu::store() {
    if (!asset_) return;
    std::string text = SaveBindingOverridesAsJson(*asset_);
    // Compares with the exact text of an empty override list; if the writer's format changes, this
    // must change with it, or defaults would be stored as an entry.
    if (text == R"({"bindings":[]})") prefs().DeleteKey(kControlBindingsKey);
    else prefs().SetString(kControlBindingsKey, text);
    // The player of this scene takes the new bindings now; later scenes read them when they start.
    for (PlayerInput* p : world().FindObjectsOfType<PlayerInput>(true))
        if (p->storedOverridesKey == kControlBindingsKey) p->ReloadStoredOverrides();
}

// Rows are matched by action pointer, so of several rows for one action (the movement parts) the
// first with a nameKey names it. Uses asset_ unchecked: refresh() has tested it before calling.
std::string ControlsMenu::actionName(const InputAction& action) const {
    for (const ControlsRow& row : rows)
        if (asset_->FindAction(row.action) == &action && !row.nameKey.empty())
            return LocalizationManager::GetLocalizedText("settings", row.nameKey);
    return action.name();
}

void ControlsMenu::refresh() {
    if (!asset_) return;
    // Rebuilt on every pass, so a conflict that has been resolved disappears by itself.
    _conflict.clear();
    std::string status;
    for (size_t r = 0; r < rows.size(); ++r) {
        for (int column = 0; column < 2; ++column) {
            int slot = static_cast<int>(r) * 2 + column;
            Slot s = slotAt(slot);
            const InputBinding* b = s.action && s.binding >= 0 ? &s.action->bindings()[static_cast<size_t>(s.binding)] : nullptr;
            const std::string path = b ? b->effectivePath() : std::string();
            // Another action of the same map on the same control.
            const InputAction* other = nullptr;
            // Effective paths are compared, so overrides count. The action's own bindings are left
            // out: two parts of one composite on the same key are not marked. Each side finds the
            // other when its own row is drawn, which marks both cells.
            if (b)
                for (const auto& a : s.action->actionMap().actions())
                    if (a.get() != s.action)
                        for (const InputBinding& ob : a->bindings())
                            if (!ob.isComposite && ob.effectivePath() == path) other = a.get();
            bool conflicted = other != nullptr;
            // Only the first conflict in row order gets the status line; later ones are still
            // coloured.
            if (conflicted && _conflict.empty()) {
                std::string text = Settings(column == 0 ? "controls.conflictKey" : "controls.conflictPad");
                text = Replace(text, "{action}", actionName(*s.action));
                text = Replace(text, "{other}", actionName(*other));
                _conflict = Replace(text, "{control}", ControlDisplayName(path));
            }
            const bool waitingHere = slot == _waitingSlot && capture_.waiting();
            if (column == 0) {
                if (TextLabel* label = rows[r].keyboardLabel.get()) {
                    label->SetText(waitingHere ? std::string("…") : ControlDisplayName(path));
                    label->color = conflicted ? conflictColor : labelColor;
                }
            } else if (Image* glyph = rows[r].gamepadGlyph.get()) {
                std::string sprite = GlyphSpritePath(path);
                if (!sprite.empty()) {
                    std::string error;
                    glyph->SetSprite(world().assets().Load<Sprite>(sprite, error));
                }
                // A waiting glyph fades to a quarter of its opacity, unless the conflict colour
                // takes precedence.
                glyph->color = conflicted ? conflictColor : Color{1, 1, 1, waitingHere ? 0.25f : 1.0f};
            }
            if (waitingHere)
                status = Replace(Settings(column == 0 ? "controls.waitKey" : "controls.waitPad"), "{action}",
                                 actionName(*s.action));
        }
    }
    // The prompt of a running capture goes before a conflict, which returns once the wait ends.
    if (TextLabel* label = statusText.get()) {
        label->SetText(status.empty() ? _conflict : status);
        label->color = status.empty() && !_conflict.empty() ? conflictColor : labelColor;
    }
}

}  // namespace unseen
