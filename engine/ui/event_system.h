#pragma once
// The scene's selected element and the way input reaches controls: directional navigation,
// submit and cancel for keyboards and gamepads, point and click for mouse and touch. Every pointer
// (the mouse, each finger) is tracked on its own with the control it pressed, so a movement stick
// and a look area can be held at the same time. The UI's input path (UiInput) calls the operations
// below from the input module's devices; tests call them directly.
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/reflection.h"
#include "engine/core/signal.h"
#include "engine/ui/controls.h"

namespace unseen {

class UiSystem;

class EventSystem : public Component {
public:
    // The mouse; fingers use kFirstTouchPointer + their touch slot.
    static constexpr int kMousePointer = 0;
    static constexpr int kFirstTouchPointer = 1;
    static constexpr int kMaxPointers = 16;  // ids 0..15; others are ignored

    Handle<GameObject> firstSelectedGameObject;
    bool sendNavigationEvents = true;

    // The first enabled event system of the world, or null.
    static EventSystem* current(World& world);

    GameObject* currentSelectedGameObject() const { return _selected.get(); }
    Selectable* selected() const;
    void SetSelectedGameObject(GameObject* object);

    void Navigate(MoveDirection direction);
    // A stick or a 2D action: the dominant axis past half deflection (y up, as sticks report).
    void Navigate(Vec2 direction);
    void Submit();
    // An open dropdown closes, else the selected control may use it; a cancel nothing used is
    // raised as `unusedCancel` (a menu page goes back).
    void Cancel();
    Signal<> unusedCancel;

    // Screen pixels, top-left origin.
    void PointerMove(int pointerId, Vec2 position);
    void PointerDown(int pointerId, Vec2 position);
    void PointerUp(int pointerId, Vec2 position);
    // After each input step's pointer events: held controls hear OnPointerHeld.
    void EndPointerFrame();
    // The mouse pointer.
    void PointerMove(float x, float y) { PointerMove(kMousePointer, {x, y}); }
    void PointerDown(float x, float y) { PointerDown(kMousePointer, {x, y}); }
    void PointerUp(float x, float y) { PointerUp(kMousePointer, {x, y}); }
    void Click(float x, float y) {
        PointerDown(x, y);
        PointerUp(x, y);
    }
    bool isPointerDown(int pointerId) const;
    // The control a pointer holds (null when up, or pressing nothing that takes presses).
    Selectable* pressedBy(int pointerId) const;

    // Where a move from `from` goes (null: nothing there): its explicit neighbour, passed on past
    // neighbours that cannot be selected now, else the nearest element that way.
    Selectable* FindNeighbour(const Selectable& from, MoveDirection direction) const;

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    static void Reflect(TypeBuilder<EventSystem>& b);

    Handle<GameObject> _selected;

private:
    struct Pointer {
        bool down = false;
        Handle<Selectable> pressed;
    };
    Selectable* handlerAt(Vec2 p) const;
    bool heldByOther(const Selectable* s, int pointerId) const;
    Selectable* held(const Pointer& ptr) const;
    Pointer* pointer(int id) { return id >= 0 && id < kMaxPointers ? &pointers_[id] : nullptr; }
    const Pointer* pointer(int id) const { return id >= 0 && id < kMaxPointers ? &pointers_[id] : nullptr; }
    UiSystem* ui() const;
    Pointer pointers_[kMaxPointers];
    Handle<Selectable> hovered_;
};

}  // namespace unseen
