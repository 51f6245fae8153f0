#pragma once
// The scene's selected element and the way input reaches controls: directional navigation,
// submit and cancel for keyboards and gamepads, point and click for mouse and touch. The input
// module (or the direct device path of UiSystem) calls the plain operations below.
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/reflection.h"
#include "engine/ui/controls.h"

namespace unseen {

class UiSystem;

class EventSystem : public Component {
public:
    GameObject* firstSelectedGameObject = nullptr;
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
    void Cancel();
    // Screen pixels, top-left origin.
    void PointerMove(float x, float y);
    void PointerDown(float x, float y);
    void PointerUp(float x, float y);
    void Click(float x, float y) {
        PointerDown(x, y);
        PointerUp(x, y);
    }

    // Where automatic navigation goes from `from` (null: nothing there).
    Selectable* FindNeighbour(const Selectable& from, MoveDirection direction) const;

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    static void Reflect(TypeBuilder<EventSystem>& b);

    Handle<GameObject> _selected;

private:
    Selectable* handlerAt(Vec2 p) const;
    UiSystem* ui() const;
    Handle<Selectable> pressed_;
    Handle<Selectable> hovered_;
};

}  // namespace unseen
