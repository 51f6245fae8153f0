/*
 * Turns directional moves, submit, cancel and pointer events into calls on the controls.
 * Navigation works on the selected object: its control is offered a move first, and the selection
 * goes to a neighbour only if it declines. Pointer input starts from a hit test: a press binds the
 * control to that pointer, drags go to it until release, and a release over the same control
 * becomes a click. The two paths share _selected, because a press also selects. A hold lives in
 * both the pointer's slot and the control's _pressed flag, and both must agree for it to count.
 */
#include "engine/ui/event_system.h"

#include <cmath>

#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_system.h"

namespace unseen {

namespace {

Vec2 DirectionVector(MoveDirection d) {
    switch (d) {
        case MoveDirection::Left: return {-1, 0};
        case MoveDirection::Right: return {1, 0};
        case MoveDirection::Up: return {0, -1};  // screen y grows downward
        case MoveDirection::Down: return {0, 1};
    }
    // A value outside the four directions gives the zero vector, so every candidate in
    // FindNeighbour has a projection of 0 and none is chosen by position.
    return {};
}

// Whether a move may land on s. Null gives false, so callers can pass a lookup result directly,
// and an element with an empty rect is refused.
bool Navigable(const Selectable* s) {
    return s && s->isActiveAndEnabled() && s->IsInteractable() && s->navigationMode != NavigationMode::None &&
           s->rectTransform() && s->rectTransform()->rect().w > 0 && s->rectTransform()->rect().h > 0;
}

}  // namespace

// When the world has a UiSystem its answer is final, even if null; the scene search serves worlds
// without that service.
EventSystem* EventSystem::current(World& world) {
    if (auto* ui = world.services().Get<UiSystem>()) return ui->eventSystem();
    return world.FindFirstObjectOfType<EventSystem>();
}

Selectable* EventSystem::selected() const {
    GameObject* o = _selected.get();
    return o ? o->GetComponent<Selectable>() : nullptr;
}

// Hiding the old dropdown comes before the handle changes, because selected() reads that handle.
// Selecting the same object again returns early, so its open list stays open. Null clears the
// selection.
void EventSystem::SetSelectedGameObject(GameObject* object) {
    if (_selected.get() == object) return;
    if (Selectable* old = selected())
        if (auto* d = dynamic_cast<Dropdown*>(old)) d->Hide();
    _selected = Handle<GameObject>(object);
}

Selectable* EventSystem::FindNeighbour(const Selectable& from, MoveDirection direction) const {
    if (from.navigationMode == NavigationMode::Explicit) {
        auto next = [direction](const Selectable& s) {
            return direction == MoveDirection::Up     ? s.selectOnUp.get()
                   : direction == MoveDirection::Down ? s.selectOnDown.get()
                   : direction == MoveDirection::Left ? s.selectOnLeft.get()
                                                      : s.selectOnRight.get();
        };
        Selectable* n = next(from);
        if (!n) return nullptr;  // the author says nothing lies that way
        // A neighbour that cannot be selected now (hidden on a phone, locked) passes the move on to
        // its own neighbour that way; when the chain ends there, the move searches by position.
        for (int hops = 0; n && hops < 64; ++hops) {
            // If the right neighbour is disabled but its own explicit right neighbour is usable,
            // the second pass returns that one. The limit of 64 ends a chain that loops through
            // controls that cannot be selected.
            if (Navigable(n)) return n;
            n = n->navigationMode == NavigationMode::Explicit ? next(*n) : nullptr;
        }
    }
    if (!ui() || !from.rectTransform()) return nullptr;
    const Vec2 dir = DirectionVector(direction);
    const Vec2 origin = from.rectTransform()->rect().center();
    Selectable* best = nullptr;
    float bestScore = 0;
    for (Selectable* s : ui()->selectables()) {
        if (s == &from || !Navigable(s)) continue;
        Vec2 v = s->rectTransform()->rect().center() - origin;
        float along = v.x * dir.x + v.y * dir.y;
        // Drops candidates level with or behind the origin. Those left have a nonzero distance, so
        // the division below never divides by zero.
        if (along <= 0) continue;
        // Prefer near and straight ahead: the projection over the squared distance.
        float score = along / v.sqrMagnitude();
        // Moving right, a centre 100 px straight ahead scores 100/10000 = 0.01. One 100 px ahead
        // and 100 px down scores 100/20000 = 0.005, the same as one 200 px straight ahead. On a
        // tie the earlier control in the list stays.
        if (score > bestScore) {
            bestScore = score;
            best = s;
        }
    }
    return best;
}

void EventSystem::Navigate(MoveDirection direction) {
    if (!sendNavigationEvents) return;
    Selectable* current = selected();
    if (!current || !current->isActiveAndEnabled()) {
        // Nothing usable selected: the first press picks a starting element.
        GameObject* start = firstSelectedGameObject.get();
        Selectable* s = start ? start->GetComponent<Selectable>() : nullptr;
        if (!Navigable(s)  && ui())
            for (Selectable* c : ui()->selectables())
                if (Navigable(c)) {
                    s = c;
                    break;
                }
        if (s) SetSelectedGameObject(&s->gameObject());
        return;
    }
    // A control that is enabled but not interactable gets no OnMove, yet the selection can still
    // move away from it.
    if (current->IsInteractable() && current->OnMove(direction)) return;
    if (Selectable* next = FindNeighbour(*current, direction)) SetSelectedGameObject(&next->gameObject());
}

// The deflection must reach 0.5 on one axis. Equal axes go sideways, so (0.7, 0.7) is Right.
// Positive y means Up here, which DirectionVector turns into negative screen y.
void EventSystem::Navigate(Vec2 d) {
    if (std::fabs(d.x) < 0.5f && std::fabs(d.y) < 0.5f) return;
    if (std::fabs(d.x) >= std::fabs(d.y)) Navigate(d.x > 0 ? MoveDirection::Right : MoveDirection::Left);
    else Navigate(d.y > 0 ? MoveDirection::Up : MoveDirection::Down);
}

void EventSystem::Submit() {
    if (!sendNavigationEvents) return;
    Selectable* s = selected();
    if (s && s->isActiveAndEnabled() && s->IsInteractable()) s->OnSubmit();
}

void EventSystem::Cancel() {
    if (!sendNavigationEvents) return;
    if (ui() && ui()->openDropdown()) {
        ui()->openDropdown()->Hide();
        // Stopping here keeps one press from both closing the list and reaching the menu around
        // it.
        return;
    }
    if (Selectable* s = selected(); s && s->isActiveAndEnabled() && s->OnCancel()) return;
    unusedCancel.Raise();
}

Selectable* EventSystem::handlerAt(Vec2 p) const {
    if (!ui()) return nullptr;
    Graphic* g = ui()->RaycastTop(p);
    if (!g) return nullptr;
    // The hit picture belongs to the nearest control above it (a button's label hits the button).
    Selectable* s = g->gameObject().GetComponentInParent<Selectable>();
    return s && s->isActiveAndEnabled() ? s : nullptr;
}

// Expects a non-null s: idle pointers report null from held() and would match a null one.
// PointerDown tests for null first.
bool EventSystem::heldByOther(const Selectable* s, int pointerId) const {
    for (int i = 0; i < kMaxPointers; ++i)
        if (i != pointerId && held(pointers_[i]) == s) return true;
    return false;
}

Selectable* EventSystem::held(const Pointer& ptr) const {
    Selectable* s = ptr.down ? ptr.pressed.get() : nullptr;
    // Switched off since the press (its OnDisable let go): the press is over for it.
    return s && s->_pressed && s->isActiveAndEnabled() ? s : nullptr;
}

bool EventSystem::isPointerDown(int pointerId) const {
    const Pointer* p = pointer(pointerId);
    return p && p->down;
}

Selectable* EventSystem::pressedBy(int pointerId) const {
    const Pointer* p = pointer(pointerId);
    return p ? held(*p) : nullptr;
}

void EventSystem::PointerMove(int pointerId, Vec2 p) {
    Pointer* ptr = pointer(pointerId);
    if (!ptr) return;
    // Only the mouse hovers; a finger is either down or nowhere.
    if (pointerId == kMousePointer) {
        Selectable* over = handlerAt(p);
        if (Selectable* old = hovered_.get(); old && old != over) old->_hovered = false;
        if (over) over->_hovered = true;
        hovered_ = Handle<Selectable>(over);
    }
    // Drags follow the press, not the hit test, so a slider keeps receiving them after the pointer
    // has left it.
    if (Selectable* pressed = held(*ptr); pressed && pressed->IsInteractable()) pressed->OnDrag(p);
}

void EventSystem::PointerDown(int pointerId, Vec2 p) {
    Pointer* ptr = pointer(pointerId);
    if (!ptr) return;
    if (ptr->down) PointerUp(pointerId, p);  // a lost release: finish the old press first
    ptr->down = true;
    ptr->pressed.reset();
    if (ui())
        if (Dropdown* open = ui()->openDropdown()) {
            // An open list takes the press: a row picks it, anywhere else closes it.
            open->OnPointerClick(p);
            // The pointer stays down with no pressed control, so its later moves and release reach
            // nothing.
            return;
        }
    Selectable* s = handlerAt(p);
    // A control already held by another finger stays with that finger.
    if (!s || !s->IsInteractable() || heldByOther(s, pointerId)) return;
    // The slot and the _pressed flag are both set before the callbacks, because held() needs both
    // to report this control as pressed.
    ptr->pressed = Handle<Selectable>(s);
    s->_pressed = true;
    SetSelectedGameObject(&s->gameObject());
    s->OnPointerDown(p);
}

void EventSystem::PointerUp(int pointerId, Vec2 p) {
    Pointer* ptr = pointer(pointerId);
    if (!ptr || !ptr->down) return;
    Selectable* s = held(*ptr);
    // The slot is cleared before the callbacks run, so code called from them already sees this
    // pointer as up.
    ptr->down = false;
    ptr->pressed.reset();
    if (!s) return;
    s->_pressed = false;
    s->OnPointerUp(p);
    // The hit test and state are read again after OnPointerUp, so a control which that callback
    // disabled gets no click. Releasing elsewhere also gives none.
    if (handlerAt(p) == s && s->IsInteractable() && s->isActiveAndEnabled()) s->OnPointerClick(p);
}

void EventSystem::EndPointerFrame() {
    for (const Pointer& ptr : pointers_)
        if (Selectable* s = held(ptr)) s->OnPointerHeld();
}

UiSystem* EventSystem::ui() const { return world().services().Get<UiSystem>(); }

void EventSystem::OnEnable() {
    if (UiSystem* u = ui()) u->Register(this);
}

void EventSystem::OnDisable() {
    if (UiSystem* u = ui()) u->Unregister(this);
}

// Applies the scene's starting element only when nothing is selected yet, so an earlier selection
// is kept.
void EventSystem::Start() {
    if (firstSelectedGameObject && !_selected.get()) SetSelectedGameObject(firstSelectedGameObject.get());
}

void EventSystem::Reflect(TypeBuilder<EventSystem>& b) {
    b.field("firstSelectedGameObject", &EventSystem::firstSelectedGameObject)
        .field("sendNavigationEvents", &EventSystem::sendNavigationEvents)
        .state("_selected", &EventSystem::_selected);
}

}  // namespace unseen
