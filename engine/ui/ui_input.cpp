#include "engine/ui/ui_input.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/action_document.h"
#include "engine/input/input_system.h"
#include "engine/platform/screen.h"
#include "engine/ui/event_system.h"
#include "engine/ui/ui_system.h"

namespace unseen {

namespace {
// The dominant axis past half deflection, as EventSystem::Navigate(Vec2) reads it; -1 for none.
int QuantizeDirection(Vec2 d) {
    if (std::fabs(d.x) < 0.5f && std::fabs(d.y) < 0.5f) return -1;
    if (std::fabs(d.x) >= std::fabs(d.y)) return static_cast<int>(d.x > 0 ? MoveDirection::Right : MoveDirection::Left);
    return static_cast<int>(d.y > 0 ? MoveDirection::Up : MoveDirection::Down);
}
}  // namespace

UiInput::UiInput(World& world, UiSystem& ui, InputSystem& input, const std::string& document)
    : world_(world), ui_(ui) {
    InputDevices& devices = input.devices();
    mouse_ = {devices.mouse().control("position"), devices.mouse().control("leftButton")};
    for (int i = 0; i < InputDevices::kTouchCount; ++i) {
        std::string t = "touch" + std::to_string(i) + "/";
        touches_[i] = {devices.touchscreen().control(t + "position"), devices.touchscreen().control(t + "press")};
    }
    world_.AddSystem(FramePhase::Input, this, InputSystem::kFrameOrder + 1);

    std::string error;
    asset_ = ReadActionDocumentFile(world.assets().fullPath(document), error);
    if (!asset_) {
        Log::Error("UI input: " + error + "; menus get no device input");
        return;
    }
    map_ = asset_->FindActionMap(kMapName);
    if (!map_) {
        Log::Error("UI input: " + document + " has no map '" + kMapName + "'; menus get no device input");
        asset_.reset();
        return;
    }
    auto on = [&](const char* action, auto handler) {
        if (InputAction* a = map_->FindAction(action)) a->performed.Connect(handler);  // the asset is ours
        else Log::Warning("UI input: " + document + ", map '" + kMapName + "' has no action '" + action + "'");
    };
    on("Navigate", [this](const CallbackContext& c) { onNavigate(c); });
    on("Submit", [this](const CallbackContext&) {
        if (EventSystem* es = eventSystem()) es->Submit();
    });
    on("Cancel", [this](const CallbackContext&) {
        if (EventSystem* es = eventSystem()) es->Cancel();
    });
    on("Point", [this](const CallbackContext& c) { onPoint(c); });
    on("Click", [this](const CallbackContext& c) { onClick(c); });
    // Registered with the input system, the map is read in its step after the players' maps, with
    // the frame's one-frame presses still visible.
    input.AddAsset(asset_.get());
    map_->Enable();
}

// The asset's weak reference in the input system clears itself; the input system may already be gone.
UiInput::~UiInput() { world_.RemoveSystem(this); }

void UiInput::SetEnabled(bool enabled) {
    enabled_ = enabled;
    if (!map_) return;
    if (enabled) map_->Enable();
    else map_->Disable();
    lastNavigation_ = -1;
}

void UiInput::OnFrame(FramePhase phase, World&) {
    if (phase != FramePhase::Input || !enabled_ || !map_) return;
    if (EventSystem* es = eventSystem()) es->EndPointerFrame();
}

EventSystem* UiInput::eventSystem() const { return ui_.eventSystem(); }

bool UiInput::cursorLocked() const {
    const Screen* screen = world_.services().Get<Screen>();
    return screen && screen->cursorLockState() == CursorLockMode::Locked;
}

Vec2 UiInput::toScreen(Vec2 p) const { return {p.x, ui_.screenSize().y - p.y}; }

int UiInput::pointerFor(const InputControl* control) const {
    if (!control) return -1;
    if (control == mouse_.position || control == mouse_.press) return EventSystem::kMousePointer;
    for (int i = 0; i < InputDevices::kTouchCount; ++i)
        if (control == touches_[i].position || control == touches_[i].press) return EventSystem::kFirstTouchPointer + i;
    return -1;  // pens and tracked controllers: no such device here
}

void UiInput::onNavigate(const CallbackContext& ctx) {
    // Each binding reports every change; only entering a direction moves the selection.
    int direction = QuantizeDirection(ctx.ReadVector2());
    if (direction == lastNavigation_) return;
    lastNavigation_ = direction;
    if (direction < 0) return;
    if (EventSystem* es = eventSystem()) es->Navigate(static_cast<MoveDirection>(direction));
}

void UiInput::onPoint(const CallbackContext& ctx) {
    int id = pointerFor(ctx.control);
    EventSystem* es = eventSystem();
    if (id < 0 || !es) return;
    // A locked cursor is the look control, not a pointer.
    if (id == EventSystem::kMousePointer && cursorLocked()) return;
    es->PointerMove(id, toScreen(ctx.ReadVector2()));
}

void UiInput::onClick(const CallbackContext& ctx) {
    int id = pointerFor(ctx.control);
    EventSystem* es = eventSystem();
    if (id < 0 || !es) return;
    const bool down = ctx.ReadValueAsButton();
    const PointerControls& controls = id == EventSystem::kMousePointer ? mouse_ : touches_[id - EventSystem::kFirstTouchPointer];
    const Vec2 at = toScreen(controls.position->value);
    if (id == EventSystem::kMousePointer && cursorLocked()) {
        // Presses are ignored while locked; a press begun while free still gets its release.
        if (!down && es->isPointerDown(id)) es->PointerUp(id, at);
        return;
    }
    if (down) es->PointerDown(id, at);
    else es->PointerUp(id, at);
}

}  // namespace unseen
