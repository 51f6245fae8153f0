/*
 * Once per frame, in the Layout phase, this code walks the root canvases from lowest to highest
 * sortingOrder, works out each element's rectangle, draws it and records raycast targets in hits_,
 * all in one pass. Hits are therefore stored in drawing order, which is what RaycastTop relies on.
 * Canvases, world texts, selectables and event systems are held as raw pointers between Register
 * and Unregister, so an object must be unregistered before it is destroyed. The input path is
 * attached as soon as an InputSystem service can be found.
 */
#include "engine/ui/ui_system.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/platform/accessibility.h"
#include "engine/platform/screen.h"
#include "engine/input/input_system.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphics.h"
#include "engine/ui/ui_input.h"

namespace unseen {

namespace {

template <class T>
void AddOnce(std::vector<T*>& list, T* item) {
    // A repeated registration leaves the list as it is, so nothing is laid out or drawn twice, and
    // registration order is kept.
    if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}
template <class T>
void RemoveItem(std::vector<T*>& list, T* item) {
    auto it = std::find(list.begin(), list.end(), item);
    if (it != list.end()) list.erase(it);
}

}  // namespace

UiSystem::UiSystem(World& world, FontLocator locator) : world_(world), locator_(std::move(locator)) {
    world_.services().Set<UiSystem>(this);
    world_.AddSystem(FramePhase::Layout, this, 100);
    overlay_ = world_.services().Get<Overlay>();
    screen_ = world_.services().Get<Screen>();
    connectInput();
    canvases_.reserve(16);
    sorted_.reserve(16);
    selectables_.reserve(64);
    hits_.reserve(128);
}

UiSystem::~UiSystem() {
    // UiInput was built from this system and the world, so it goes while both are still whole.
    input_.reset();
    world_.RemoveSystem(this);
    // The slot is cleared only if it still points here, so a UiSystem published later stays in
    // place.
    if (world_.services().Get<UiSystem>() == this) world_.services().Set<UiSystem>(nullptr);
}

FontLibrary& UiSystem::fonts() {
    // The library is built on the first call, which is usually the first layout with a root
    // canvas.
    if (!fonts_) fonts_ = std::make_unique<FontLibrary>(locator_);
    return *fonts_;
}

Vec2 UiSystem::screenSize() const {
    if (screen_) return {static_cast<float>(screen_->width()), static_cast<float>(screen_->height())};
    return {1280, 720};
}

void UiSystem::Register(Canvas* c) { AddOnce(canvases_, c); }
void UiSystem::Unregister(Canvas* c) { RemoveItem(canvases_, c); }
void UiSystem::Register(WorldText* t) { AddOnce(worldTexts_, t); }
void UiSystem::Unregister(WorldText* t) { RemoveItem(worldTexts_, t); }
void UiSystem::Register(Selectable* s) { AddOnce(selectables_, s); }
void UiSystem::Unregister(Selectable* s) {
    RemoveItem(selectables_, s);
    // Without this the next layout could still draw the list of a dropdown that has left the
    // system.
    if (openDropdown_.get() == static_cast<Component*>(s)) openDropdown_.reset();
}
void UiSystem::Register(EventSystem* e) { AddOnce(eventSystems_, e); }
void UiSystem::Unregister(EventSystem* e) { RemoveItem(eventSystems_, e); }

// Keeps at most one list open by clearing the previous dropdown's _expanded. Null collapses
// whichever is open; the new dropdown's own flag is not set here.
void UiSystem::SetOpenDropdown(Dropdown* d) {
    Dropdown* old = openDropdown_.get();
    if (old && old != d) old->_expanded = false;
    openDropdown_ = Handle<Dropdown>(d);
}

void UiSystem::OnFrame(FramePhase phase, World&) {
    if (phase != FramePhase::Layout) return;
    // A service missing at construction is looked up every frame until it appears, then the
    // pointer is kept.
    if (!overlay_) overlay_ = world_.services().Get<Overlay>();
    if (!screen_) screen_ = world_.services().Get<Screen>();
    if (!input_) connectInput();  // the input system may come up after us
    RunLayout();
}

void UiSystem::RunLayout() {
    hits_.clear();
    textScale_ = TextScaleOf(world_.services());
    const Vec2 screen = screenSize();
    sorted_.clear();
    // A canvas without _isRoot starts no walk of its own; its objects are laid out only when
    // visit() reaches them below a root canvas.
    for (Canvas* c : canvases_)
        if (c->_isRoot) sorted_.push_back(c);
    // Few canvases: insertion sort keeps equal orders in registration order and never allocates.
    for (size_t i = 1; i < sorted_.size(); ++i)
        for (size_t j = i; j > 0 && sorted_[j - 1]->sortingOrder > sorted_[j]->sortingOrder; --j)
            std::swap(sorted_[j - 1], sorted_[j]);
    for (Canvas* c : sorted_) layoutCanvas(*c, screen);

    // This has to follow the canvases, because visit() records openDropdownScale_ while walking
    // them.
    if (Dropdown* d = openDropdown_.get()) {
        UiPainter top;
        top.overlay = overlay_;
        top.fonts = &fonts();
        d->DrawList(top, openDropdownScale_);  // the event system routes clicks on it first
    }
    for (WorldText* t : worldTexts_) t->DrawInWorld(overlay_, &fonts());
}

void UiSystem::layoutCanvas(Canvas& canvas, Vec2 screen) {
    UiPainter painter;
    painter.overlay = overlay_;
    painter.fonts = &fonts();
    RectTransform* rt = canvas.GetComponent<RectTransform>();
    const bool screenSpace = canvas.renderMode != RenderMode::WorldSpace;
    UiRect local;
    Vec2 scale{1, 1};
    float fontScale = 1, rasterPerPaint = 1;
    if (screenSpace) {
        float s = canvas.ComputeScale(screen.x, screen.y);
        canvas._scale = s;
        // Children are laid out in canvas units and scaled back to pixels: a 1280x720 screen with
        // s = 2 gives a 640x360 local rectangle, and scale {2, 2} restores 1280x720 in _rect.
        local = UiRect{0, 0, screen.x / s, screen.y / s};
        scale = {s, s};
        // Only a graphic on the canvas object itself uses this value; visit() starts from scale.y,
        // which already contains s.
        fontScale = s * textScale_;
    } else {
        Vec2 size = rt ? rt->sizeDelta : Vec2{100, 100};
        Vec2 pivot = rt ? rt->pivot : Vec2{0.5f, 0.5f};
        local = UiRect{0, 0, size.x, size.y};
        painter.world = true;
        painter.toWorld = canvas.transform().localToWorldMatrix();
        // Paint space starts at the top-left corner with y down, the canvas's local space at its
        // pivot with y up. A 100x100 canvas with pivot (0.5, 0.5) gets (-50, 50).
        painter.topLeft = {-pivot.x * size.x, pivot.y * size.y};
        canvas._scale = 1;
        // The floor keeps both factors positive when dynamicPixelsPerUnit is zero or negative.
        fontScale = rasterPerPaint = std::max(canvas.dynamicPixelsPerUnit, 0.01f);
    }
    if (rt) {
        rt->_rect = local;
        rt->_rect.w *= scale.x;
        rt->_rect.h *= scale.y;
        rt->_paintScale = scale;
        rt->_laidOut = true;
    }
    float alpha = 1;
    bool interactable = true, blocks = true;
    if (auto* g = canvas.GetComponent<CanvasGroup>()) {
        alpha = g->alpha;
        interactable = g->interactable;
        blocks = g->blocksRaycasts;
    }
    if (rt) {
        if (Graphic* g = rt->graphic(); g && g->enabled())
            g->Draw(painter, rt->_rect, alpha, fontScale, rasterPerPaint);
    }
    for (GameObject* child : canvas.gameObject().children())
        visit(*child, painter, local, {0, 0}, scale, alpha, interactable, blocks, fontScale, rasterPerPaint, screenSpace);
}

// Lays out and draws one object, then its children, so children land over their parent. The
// inherited state is passed by value: changes made here reach this subtree but not the siblings.
// An object without a RectTransform hands its parent's rectangle and scale straight on.
void UiSystem::visit(GameObject& o, const UiPainter& painter, UiRect parentLocal, Vec2 offset, Vec2 scale, float alpha,
                     bool interactable, bool blocks, float fontScale, float rasterPerPaint, bool screenSpace) {
    // The whole subtree is skipped, leaving its _rect values from an earlier layout and adding no
    // hits.
    if (!o.activeInHierarchy()) return;
    RectTransform* rt = o.GetComponent<RectTransform>();
    UiRect local = parentLocal;
    if (rt) {
        local = rt->LocalRectIn(parentLocal);
        // The element's own scale grows it about its pivot, and everything inside with it.
        Vec3 ls = o.transform().localScale();
        Vec2 pivot{local.x + local.w * rt->pivot.x, local.y + local.h * rt->pivot.y};
        // Moves the offset so that the pivot stays put. With scale 1, a pivot at x = 100 and ls.x
        // = 2, the offset becomes -100: the pivot maps to -100 + 200 = 100, while an edge at 80
        // moves to 60.
        offset = {offset.x + pivot.x * scale.x * (1 - ls.x), offset.y + pivot.y * scale.y * (1 - ls.y)};
        scale = {scale.x * ls.x, scale.y * ls.y};
        rt->_rect = UiRect{offset.x + local.x * scale.x, offset.y + local.y * scale.y, local.w * scale.x, local.h * scale.y};
        rt->_paintScale = scale;
        rt->_laidOut = true;
    }
    // Arranging comes before the children are visited, so changes it makes to them count in this
    // same pass.
    if (auto* layout = o.GetComponent<VerticalLayoutGroup>(); layout && layout->enabled()) layout->Arrange();
    if (auto* g = o.GetComponent<CanvasGroup>(); g && g->enabled()) {
        // Groups combine downwards: alpha 0.5 inside alpha 0.5 gives 0.25, and a flag turned off
        // by an outer group cannot be turned on again by an inner one.
        alpha *= g->alpha;
        interactable = interactable && g->interactable;
        blocks = blocks && g->blocksRaycasts;
    }
    // Screen canvases paint in pixels; world canvases in canvas units at dynamicPixelsPerUnit.
    // The player's text size grows every label of a screen canvas; world labels keep theirs.
    const float elementFontScale = screenSpace ? scale.y * textScale_ : fontScale * scale.y;
    if (rt) {
        if (Selectable* s = rt->selectable()) {
            s->_groupAllows = interactable;
            if (Graphic* tg = s->targetGraphic.get()) {
                EventSystem* es = eventSystem();
                const bool selected = es && es->currentSelectedGameObject() == &o;
                // The first match wins, so a control both selected and hovered shows
                // selectedColor. A target graphic on this object or below it is drawn after this
                // point, with the tint already set.
                tg->_tint = !s->IsInteractable() ? s->disabledColor
                            : s->_pressed        ? s->pressedColor
                            : selected           ? s->selectedColor
                            : s->_hovered        ? s->highlightedColor
                                                 : s->normalColor;
            }
            if (Dropdown* d = dynamic_cast<Dropdown*>(s); d && d->isExpanded()) openDropdownScale_ = elementFontScale;
        }
        if (Graphic* g = rt->graphic(); g && g->enabled()) {
            g->Draw(painter, rt->_rect, alpha, elementFontScale, rasterPerPaint);
            // World canvases add no hits. Alpha is not considered, so a fully transparent target
            // still catches the pointer.
            if (screenSpace && blocks && g->raycastTarget) hits_.push_back({rt->_rect, Handle<Graphic>(g)});
        }
    }
    for (GameObject* child : o.children())
        visit(*child, painter, local, offset, scale, alpha, interactable, blocks, fontScale, rasterPerPaint, screenSpace);
}

// Searches backwards so that the element drawn last wins. A handle that yields null is passed over
// and the search goes on to the element beneath.
Graphic* UiSystem::RaycastTop(Vec2 p) const {
    for (size_t i = hits_.size(); i-- > 0;)
        if (hits_[i].rect.Contains(p))
            if (Graphic* g = hits_[i].graphic.get()) return g;
    return nullptr;
}

void UiSystem::connectInput() {
    InputSystem* input = world_.services().Get<InputSystem>();
    if (!input) return;
    input_ = std::make_unique<UiInput>(world_, *this, *input);
    // SetDeviceInput may have been called before UiInput existed; the remembered choice is applied
    // here.
    input_->SetEnabled(deviceInput_);
}

void UiSystem::SetDeviceInput(bool enabled) {
    deviceInput_ = enabled;
    if (input_) input_->SetEnabled(enabled);
}

}  // namespace unseen
