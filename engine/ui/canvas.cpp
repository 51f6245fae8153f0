/*
 * Works out a canvas's scale and places rectangles inside their parents. LocalRectIn computes a
 * rectangle without changing anything, while SetScreenPosition works back from the last laid-out
 * rectangle to an anchored position, so it needs a layout before it. VerticalLayoutGroup writes
 * the child positions that LocalRectIn then reads. Canvases are registered with the UI system
 * while they are enabled.
 */
#include "engine/ui/canvas.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "engine/ui/ui_system.h"

namespace unseen {

float Canvas::ComputeScale(float w, float h) const {
    if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1;
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || w <= 0 || h <= 0) return 1;
    // Blend in log space so that halving one side and doubling the other averages to 1.
    float lw = std::log2(w / referenceResolution.x), lh = std::log2(h / referenceResolution.y);
    // A 3840x1080 screen against a 1920x1080 reference gives lw 1 and lh 0; at a match of 0.5 the
    // scale is 2^0.5, about 1.41.
    return std::exp2(lw + (lh - lw) * Clamp01(matchWidthOrHeight));
}

void Canvas::Awake() {
    auto warn = [this](const std::string& m) { Log::Warning("Canvas on '" + gameObject().path() + "': " + m); };
    KeepDeclared(renderMode, RenderMode::ScreenSpaceOverlay, "renderMode", warn);
    KeepDeclared(uiScaleMode, ScaleMode::ScaleWithScreenSize, "uiScaleMode", warn);
}

void Canvas::OnEnable() {
    GameObject* p = gameObject().parent();
    // The search starts at the parent so that the canvas does not find itself.
    _isRoot = !(p && p->GetComponentInParent<Canvas>());
    if (auto* ui = world().services().Get<UiSystem>()) ui->Register(this);
}

void Canvas::OnDisable() {
    if (auto* ui = world().services().Get<UiSystem>()) ui->Unregister(this);
}

void Canvas::Reflect(TypeBuilder<Canvas>& b) {
    b.field("renderMode", &Canvas::renderMode)
        .field("sortingOrder", &Canvas::sortingOrder)
        .field("uiScaleMode", &Canvas::uiScaleMode)
        .field("referenceResolution", &Canvas::referenceResolution)
        .field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .field("scaleFactor", &Canvas::scaleFactor)
        .field("dynamicPixelsPerUnit", &Canvas::dynamicPixelsPerUnit)
        .state("_scale", &Canvas::_scale);
}

// The anchors span a box in the parent and sizeDelta is added to its size. In a parent 800 wide at
// x 0, anchors 0 and 1 with sizeDelta.x -40 give a width of 760; a pivot of 0.5 puts px at 400, so
// x is 20. Where both anchors meet, the size is sizeDelta alone.
UiRect RectTransform::LocalRectIn(const UiRect& p) const {
    float ax0 = p.x + anchorMin.x * p.w, ax1 = p.x + anchorMax.x * p.w;
    float ay0 = p.y + anchorMin.y * p.h, ay1 = p.y + anchorMax.y * p.h;
    UiRect r;
    r.w = (ax1 - ax0) + sizeDelta.x;
    r.h = (ay1 - ay0) + sizeDelta.y;
    float px = ax0 + (ax1 - ax0) * pivot.x + anchoredPosition.x;
    float py = ay0 + (ay1 - ay0) * pivot.y + anchoredPosition.y;
    r.x = px - r.w * pivot.x;
    r.y = py - r.h * pivot.y;
    return r;
}

void RectTransform::SetScreenPosition(Vec2 point) {
    Vec2 current{_rect.x + _rect.w * pivot.x, _rect.y + _rect.h * pivot.y};
    if (_paintScale.x == 0 || _paintScale.y == 0) return;
    // The distance is in paint units and anchoredPosition in local ones: at a paint scale of 2, a
    // move of 30 pixels adds 15.
    anchoredPosition.x += (point.x - current.x) / _paintScale.x;
    anchoredPosition.y += (point.y - current.y) / _paintScale.y;
    // Keep rect() current until the next layout so several moves in one frame compose.
    _rect.x += point.x - current.x;
    _rect.y += point.y - current.y;
}

// The component count is the cue for a new lookup: graphic() and selectable() search again only
// when it has changed.
void RectTransform::refreshSiblings() {
    seenComponents_ = gameObject().components().size();
    graphic_ = GetComponent<Graphic>();
    selectable_ = GetComponent<Selectable>();
}

Graphic* RectTransform::graphic() {
    if (seenComponents_ != gameObject().components().size()) refreshSiblings();
    return graphic_.get();
}

Selectable* RectTransform::selectable() {
    if (seenComponents_ != gameObject().components().size()) refreshSiblings();
    return selectable_.get();
}

void RectTransform::Reflect(TypeBuilder<RectTransform>& b) {
    b.field("anchorMin", &RectTransform::anchorMin)
        .field("anchorMax", &RectTransform::anchorMax)
        .field("pivot", &RectTransform::pivot)
        .field("anchoredPosition", &RectTransform::anchoredPosition)
        .field("sizeDelta", &RectTransform::sizeDelta);
}

void VerticalLayoutGroup::Arrange() const {
    float y = paddingTop;
    for (GameObject* child : gameObject().children()) {
        if (!child->activeSelf()) continue;
        RectTransform* rt = child->GetComponent<RectTransform>();
        if (!rt) continue;
        // Adding the pivot's share of the height puts the top edge on y: with y 10, height 40 and
        // pivot 0.5 the position is 30, and the top is 30 - 20 = 10.
        rt->anchoredPosition.y = y + rt->pivot.y * rt->sizeDelta.y;
        y += rt->sizeDelta.y + spacing;
    }
}

void VerticalLayoutGroup::Reflect(TypeBuilder<VerticalLayoutGroup>& b) {
    b.field("paddingTop", &VerticalLayoutGroup::paddingTop).field("spacing", &VerticalLayoutGroup::spacing);
}

void CanvasGroup::Reflect(TypeBuilder<CanvasGroup>& b) {
    b.field("alpha", &CanvasGroup::alpha)
        .field("interactable", &CanvasGroup::interactable)
        .field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
}

}  // namespace unseen
