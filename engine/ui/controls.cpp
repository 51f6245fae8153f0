/*
 * Implements what pointer, move, submit and cancel input does to the controls, and how a change of
 * value is announced. In the toggle, slider and dropdown the notifying setter first compares, then
 * stores the value and refreshes the visuals through its WithoutNotify twin, and last invokes
 * onValueChanged before raising valueListeners. Controls are registered with the UI system while
 * enabled. An open dropdown is recorded there too, so Show and Hide keep that record in step with
 * _expanded.
 */
#include "engine/ui/controls.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/ui_system.h"

namespace unseen {

// ---- Selectable --------------------------------------------------------------------------------

UiSystem* Selectable::ui() const { return world().services().Get<UiSystem>(); }

void Selectable::Awake() {
    KeepDeclared(navigationMode, NavigationMode::Automatic, "navigationMode",
                 [this](const std::string& m) { Log::Warning("Selectable on '" + gameObject().path() + "': " + m); });
    rect_ = GetComponent<RectTransform>();
    // A graphic already assigned is kept; only an empty field falls back to the one on this
    // object.
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

void Selectable::OnEnable() {
    if (UiSystem* u = ui()) u->Register(this);
}

void Selectable::OnDisable() {
    // Cleared so that a control disabled in the middle of a press does not come back looking
    // pressed.
    _pressed = _hovered = false;
    if (UiSystem* u = ui()) u->Unregister(this);
}

void Selectable::Select() {
    if (EventSystem* es = EventSystem::current(world())) es->SetSelectedGameObject(&gameObject());
}

void Selectable::Reflect(TypeBuilder<Selectable>& b) {
    b.field("interactable", &Selectable::interactable)
        .field("targetGraphic", &Selectable::targetGraphic)
        .field("normalColor", &Selectable::normalColor)
        .field("highlightedColor", &Selectable::highlightedColor)
        .field("pressedColor", &Selectable::pressedColor)
        .field("selectedColor", &Selectable::selectedColor)
        .field("disabledColor", &Selectable::disabledColor)
        .field("navigationMode", &Selectable::navigationMode)
        .field("selectOnUp", &Selectable::selectOnUp)
        .field("selectOnDown", &Selectable::selectOnDown)
        .field("selectOnLeft", &Selectable::selectOnLeft)
        .field("selectOnRight", &Selectable::selectOnRight)
        .method("Select", &Selectable::Select);
}

// ---- Button ------------------------------------------------------------------------------------

void Button::Press() {
    // Press is also exposed as a reflected method, so the state is checked here and not left to
    // the caller.
    if (!IsInteractable() || !isActiveAndEnabled()) return;
    onClick.Invoke();
    clickListeners.Raise();
}

bool Button::OnCancel() {
    // With nothing wired to onCancel the cancel is reported as unused, and the caller can act on
    // it.
    if (onCancel.empty() || !isActiveAndEnabled()) return false;
    onCancel.Invoke();
    return true;
}

void Button::Reflect(TypeBuilder<Button>& b) {
    b.base<Selectable>().field("onClick", &Button::onClick).field("onCancel", &Button::onCancel).method("Press", &Button::Press);
}

// ---- Toggle ------------------------------------------------------------------------------------

void Toggle::showGraphic() {
    if (graphic) graphic->setEnabled(isOn);
}

void Toggle::SetIsOnWithoutNotify(bool v) {
    isOn = v;
    showGraphic();
}

void Toggle::SetIsOn(bool v) {
    // Also stops recursion: isOn is stored before the events, so a listener that sets the same
    // value again ends here.
    if (v == isOn) return;
    SetIsOnWithoutNotify(v);
    onValueChanged.Invoke(CallArg(v));
    valueListeners.Raise(v);
}

void Toggle::Reflect(TypeBuilder<Toggle>& b) {
    b.base<Selectable>()
        .field("isOn", &Toggle::isOn)
        .field("graphic", &Toggle::graphic)
        .field("onValueChanged", &Toggle::onValueChanged)
        .method("SetIsOn", &Toggle::SetIsOn)
        .method("SetIsOnWithoutNotify", &Toggle::SetIsOnWithoutNotify);
}

// ---- Slider ------------------------------------------------------------------------------------

float Slider::clampValue(float v) const {
    // The limits may be given in reverse, as for a slider running from 10 down to 0, but the clamp
    // needs them in order.
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = Clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    return v;
}

float Slider::normalizedValue() const {
    // An empty range would divide by zero. A reversed one works: from 10 to 0, a value of 4 gives
    // (4 - 10) / (0 - 10) = 0.6.
    if (maxValue == minValue) return 0;
    return Clamp01((value - minValue) / (maxValue - minValue));
}

// Only the x anchors are changed, and the next layout turns them into rectangles. The fill
// stretches from the parent's left edge to t; the handle's two anchors meet at t.
void Slider::placeVisuals() {
    float t = normalizedValue();
    if (fillRect) {
        fillRect->anchorMin.x = 0;
        fillRect->anchorMax.x = t;
    }
    if (handleRect) handleRect->anchorMin.x = handleRect->anchorMax.x = t;
}

void Slider::SetValueWithoutNotify(float v) {
    value = clampValue(v);
    placeVisuals();
}

void Slider::SetValue(float v) {
    float next = clampValue(v);
    // Compared after clamping, so pushing beyond an end raises nothing. The visuals are still
    // placed, since the reflected field can be set without them.
    if (next == value) {
        placeVisuals();
        return;
    }
    SetValueWithoutNotify(next);
    onValueChanged.Invoke(CallArg(value));
    // Raised with the value as it stands now, which a call wired to onValueChanged may have
    // changed.
    valueListeners.Raise(value);
}

bool Slider::OnMove(MoveDirection d) {
    // Up and down are left to the caller. Left and right are used up even when the slider is not
    // interactable.
    if (d != MoveDirection::Left && d != MoveDirection::Right) return false;
    if (!IsInteractable()) return true;
    // Without whole numbers a step is a tenth of the range: 5 for 0 to 50. In a reversed range
    // that tenth is negative, so Right still heads for maxValue.
    float step = wholeNumbers ? 1.0f : (maxValue - minValue) * 0.1f;
    SetValue(value + (d == MoveDirection::Right ? step : -step));
    return true;
}

void Slider::OnDrag(Vec2 p) {
    if (!rect_ || !IsInteractable()) return;
    const UiRect& r = rect_->rect();
    if (r.w <= 0) return;
    // With the rectangle at x 100 and 200 wide, a pointer at 150 gives 0.25. A drag beyond either
    // side stays at that end.
    SetNormalizedValue(Clamp01((p.x - r.x) / r.w));
}

void Slider::Reflect(TypeBuilder<Slider>& b) {
    b.base<Selectable>()
        .field("minValue", &Slider::minValue)
        .field("maxValue", &Slider::maxValue)
        .field("wholeNumbers", &Slider::wholeNumbers)
        .field("value", &Slider::value)
        .field("fillRect", &Slider::fillRect)
        .field("handleRect", &Slider::handleRect)
        .field("onValueChanged", &Slider::onValueChanged)
        .method("SetValue", &Slider::SetValue)
        .method("SetValueWithoutNotify", &Slider::SetValueWithoutNotify);
}

// ---- Dropdown ----------------------------------------------------------------------------------

int Dropdown::clampIndex(int v) const {
    // std::clamp needs its low bound no higher than its high one, and an empty list would make the
    // high one -1.
    if (options.empty()) return 0;
    return std::clamp(v, 0, static_cast<int>(options.size()) - 1);
}

void Dropdown::RefreshShownValue() {
    if (!captionText) return;
    int i = clampIndex(value);
    // With no options the index 0 is not below the size 0, so the caption is blanked.
    captionText->text = i < static_cast<int>(options.size()) ? options[i].text : std::string();
}

void Dropdown::SetValueWithoutNotify(int v) {
    value = clampIndex(v);
    RefreshShownValue();
}

void Dropdown::SetValue(int v) {
    int next = clampIndex(v);
    // Out-of-range input is compared after clamping: with 3 options, 7 means 2, and nothing is
    // raised if 2 is already chosen.
    if (next == value) {
        RefreshShownValue();
        return;
    }
    SetValueWithoutNotify(next);
    onValueChanged.Invoke(CallArg(value));
    valueListeners.Raise(value);
}

void Dropdown::ClearOptions() {
    options.clear();
    value = 0;
    RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<std::string>& captions) {
    for (const std::string& c : captions) options.push_back({c});
    // Needed when the list was empty before: the blank caption now gets an option's text.
    RefreshShownValue();
}

void Dropdown::Show() {
    if (!IsInteractable() || options.empty() || _expanded) return;
    _expanded = true;
    // Starting on the current value means that submitting straight away changes nothing.
    _highlighted = clampIndex(value);
    if (itemLabels_.size() < options.size()) itemLabels_.resize(options.size());
    if (UiSystem* u = ui()) u->SetOpenDropdown(this);
}

void Dropdown::Hide() {
    if (!_expanded) return;
    _expanded = false;
    // Another dropdown may have taken the record since, and its entry must stay.
    if (UiSystem* u = ui(); u && u->openDropdown() == this) u->SetOpenDropdown(nullptr);
}

// Rows hang from the control's bottom edge, in paint space. On a screen 600 high, a control at y
// 500 and 30 high with five rows of 30 would end at 680, so the list opens upward from 500 - 150 =
// 350.
UiRect Dropdown::ItemRect(int index) const {
    if (!rect_) return {};
    const UiRect& r = rect_->rect();
    float h = itemHeight * rect_->_paintScale.y;
    float top = r.y + r.h;
    // A list that would run off the bottom of the screen opens upward; one that fits neither way
    // ends at the bottom edge (its first rows stay on screen when it is taller than the screen).
    if (UiSystem* u = ui()) {
        const float listHeight = h * static_cast<float>(options.size());
        const float screenHeight = u->screenSize().y;
        if (top + listHeight > screenHeight)
            top = r.y - listHeight >= 0 ? r.y - listHeight : std::max(0.0f, screenHeight - listHeight);
    }
    return {r.x, top + static_cast<float>(index) * h, r.w, h};
}

void Dropdown::DrawList(const UiPainter& painter, float fontScale) {
    if (!painter.fonts || !rect_ || options.empty()) return;
    const int n = static_cast<int>(options.size());
    // Show sized the labels for the options of that moment; more may have been added while the
    // list is open.
    if (static_cast<int>(itemLabels_.size()) < n) itemLabels_.resize(n);
    UiRect all = ItemRect(0);
    // The first row stretched over all rows is the background, painted first so that the highlight
    // and the texts lie on top.
    all.h *= n;
    painter.Quad(all, listColor, 0);
    for (int i = 0; i < n; ++i) {
        UiRect row = ItemRect(i);
        if (i == _highlighted) painter.Quad(row, highlightColor, 0);
        // Leaves 0.3 of the row height free on both sides: for a row 30 high the text starts 9 in
        // and its width is 18 less.
        UiRect inset{row.x + row.h * 0.3f, row.y, row.w - row.h * 0.6f, row.h};
        itemLabels_[i].Draw(*painter.fonts, painter, inset, options[i].text,
                            LabelStyle{itemFontSize, TextAlignment::Left, false, itemTextColor}, fontScale, 1);
    }
}

void Dropdown::OnSubmit() {
    if (!_expanded) {
        Show();
        return;
    }
    // Copied before the list closes, and the list closes before SetValue, so listeners meet a
    // closed dropdown and may open it again.
    int pick = _highlighted;
    Hide();
    SetValue(pick);
}

// While the list is open, a click on a row picks it and a click elsewhere, the control itself
// included, closes it without a change.
void Dropdown::OnPointerClick(Vec2 p) {
    if (_expanded) {
        for (int i = 0; i < static_cast<int>(options.size()); ++i)
            if (ItemRect(i).Contains(p)) {
                Hide();
                SetValue(i);
                return;
            }
        Hide();
        return;
    }
    Show();
}

bool Dropdown::OnMove(MoveDirection d) {
    // A closed list leaves the move to the caller. An open one uses up left and right too, and its
    // highlight stops at the first and last row instead of wrapping round.
    if (!_expanded) return false;
    if (d == MoveDirection::Up) _highlighted = std::max(0, _highlighted - 1);
    if (d == MoveDirection::Down) _highlighted = std::min(static_cast<int>(options.size()) - 1, _highlighted + 1);
    return true;
}

bool Dropdown::OnCancel() {
    // Only an open list uses up the cancel; otherwise the caller can pass it on.
    if (!_expanded) return false;
    Hide();
    return true;
}

void Dropdown::OnDisable() {
    // Closed first, so the UI system does not go on naming a disabled dropdown as the open one.
    Hide();
    Selectable::OnDisable();
}

void Dropdown::OnDestroy() { itemLabels_.clear(); }

void Dropdown::Reflect(TypeBuilder<Dropdown>& b) {
    b.base<Selectable>()
        .field("value", &Dropdown::value)
        .field("options", &Dropdown::options)
        .field("captionText", &Dropdown::captionText)
        .field("onValueChanged", &Dropdown::onValueChanged)
        .field("itemHeight", &Dropdown::itemHeight)
        .field("itemFontSize", &Dropdown::itemFontSize)
        .field("listColor", &Dropdown::listColor)
        .field("itemTextColor", &Dropdown::itemTextColor)
        .field("highlightColor", &Dropdown::highlightColor)
        .state("_expanded", &Dropdown::_expanded)
        .method("SetValue", &Dropdown::SetValue)
        .method("SetValueWithoutNotify", &Dropdown::SetValueWithoutNotify)
        .method("RefreshShownValue", &Dropdown::RefreshShownValue)
        .method("ClearOptions", &Dropdown::ClearOptions)
        .method("Show", &Dropdown::Show)
        .method("Hide", &Dropdown::Hide);
}

}  // namespace unseen
