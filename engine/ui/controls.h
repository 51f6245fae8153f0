#pragma once
// Controls the player operates: buttons, toggles, sliders and dropdowns. Each is a Selectable, so
// the event system can select it, move between them by direction and submit or click them. Values set
// from code notify listeners only when they change; the ...WithoutNotify forms never do.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/enum_names.h"
#include "engine/core/component.h"
#include "engine/core/reflection.h"
#include "engine/core/scene_event.h"
#include "engine/core/signal.h"
#include "engine/ui/graphics.h"

namespace unseen {

class UiSystem;
class RectTransform;

enum class MoveDirection : int { Left = 0, Up = 1, Right = 2, Down = 3 };
enum class NavigationMode : int { Automatic = 0, Explicit = 1, None = 2 };
UNSEEN_ENUM_NAMES(NavigationMode, {NavigationMode::Automatic, "Automatic"}, {NavigationMode::Explicit, "Explicit"},
                  {NavigationMode::None, "None"})

class Selectable : public Component {
public:
    bool interactable = true;
    Handle<Graphic> targetGraphic;
    Color normalColor{1, 1, 1, 1};
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color selectedColor{0.96f, 0.96f, 0.96f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    NavigationMode navigationMode = NavigationMode::Automatic;
    Handle<Selectable> selectOnUp;
    Handle<Selectable> selectOnDown;
    Handle<Selectable> selectOnLeft;
    Handle<Selectable> selectOnRight;

    // Interactable here and in every canvas group above, as of the last layout.
    bool IsInteractable() const { return interactable && _groupAllows; }
    // Makes this the event system's selected element.
    void Select();
    RectTransform* rectTransform() const { return rect_; }

    // Events from the event system. OnMove returns true when the control used the move itself.
    virtual void OnSubmit() {}
    virtual void OnPointerClick(Vec2) { OnSubmit(); }
    virtual void OnPointerDown(Vec2) {}
    // The pointer that pressed this control lifted, over it or not (before OnPointerClick).
    virtual void OnPointerUp(Vec2) {}
    virtual void OnDrag(Vec2) {}
    // Once per input step while a pointer holds this control, after the step's moves (a control
    // that reports per-frame motion reports here, also when the finger stood still).
    virtual void OnPointerHeld() {}
    virtual bool OnMove(MoveDirection) { return false; }
    virtual bool OnCancel() { return false; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    static void Reflect(TypeBuilder<Selectable>& b);

    bool _groupAllows = true;
    bool _hovered = false;
    bool _pressed = false;

protected:
    UiSystem* ui() const;
    RectTransform* rect_ = nullptr;
};

class Button : public Selectable {
public:
    SceneEvent onClick;
    Signal<> clickListeners;  // raised from code after onClick
    // A cancel press while this button is selected runs these instead of reaching the menu around
    // it (a page inside a page goes back one step). Empty: the cancel is the menu's.
    SceneEvent onCancel;

    void Press();  // what a click or submit does
    void OnSubmit() override { Press(); }
    bool OnCancel() override;
    static void Reflect(TypeBuilder<Button>& b);
};

class Toggle : public Selectable {
public:
    bool isOn = true;
    Handle<Graphic> graphic;  // shown while on (the check mark)
    SceneEvent onValueChanged;   // entries without "arg" receive the new bool
    Signal<bool> valueListeners;  // raised after onValueChanged

    void SetIsOn(bool value);
    void SetIsOnWithoutNotify(bool value);
    void OnSubmit() override { SetIsOn(!isOn); }
    void Start() override { showGraphic(); }
    static void Reflect(TypeBuilder<Toggle>& b);

private:
    void showGraphic();
};

class Slider : public Selectable {
public:
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    float value = 0;
    Handle<RectTransform> fillRect;    // stretched from the left edge to the value
    Handle<RectTransform> handleRect;  // placed at the value
    SceneEvent onValueChanged;            // entries without "arg" receive the new float
    Signal<float> valueListeners;  // raised after onValueChanged

    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    float normalizedValue() const;
    void SetNormalizedValue(float t) { SetValue(minValue + (maxValue - minValue) * t); }

    bool OnMove(MoveDirection d) override;
    void OnPointerDown(Vec2 p) override { OnDrag(p); }
    void OnDrag(Vec2 p) override;
    void OnPointerClick(Vec2) override {}
    void Start() override { SetValueWithoutNotify(value); }
    static void Reflect(TypeBuilder<Slider>& b);

private:
    float clampValue(float v) const;
    void placeVisuals();
};

struct DropdownOption {
    std::string text;
    static void Reflect(TypeBuilder<DropdownOption>& b) { b.field("text", &DropdownOption::text); }
};

// A closed box showing the chosen option's caption; opens a list of every option on submit or click.
class Dropdown : public Selectable {
public:
    int value = 0;
    std::vector<DropdownOption> options;
    Handle<TextLabel> captionText;
    SceneEvent onValueChanged;  // entries without "arg" receive the new index
    Signal<int> valueListeners;  // raised after onValueChanged
    // Look of the open list (drawn on top of every canvas, below the box).
    float itemHeight = 48;
    float itemFontSize = 28;
    Color listColor{0.12f, 0.12f, 0.12f, 0.95f};
    Color itemTextColor{1, 1, 1, 1};
    Color highlightColor{0.35f, 0.35f, 0.35f, 1};

    void SetValue(int v);
    void SetValueWithoutNotify(int v);
    void ClearOptions();
    void AddOptions(const std::vector<std::string>& captions);
    void RefreshShownValue();

    bool isExpanded() const { return _expanded; }
    int highlightedItem() const { return _highlighted; }
    void Show();
    void Hide();
    // The open list's rows, in paint space, as of the last layout.
    UiRect ItemRect(int index) const;
    void DrawList(const UiPainter& painter, float fontScale);

    void OnSubmit() override;
    void OnPointerClick(Vec2 p) override;
    bool OnMove(MoveDirection d) override;
    bool OnCancel() override;
    void Start() override { RefreshShownValue(); }
    void OnDisable() override;
    void OnDestroy() override;
    static void Reflect(TypeBuilder<Dropdown>& b);

    bool _expanded = false;
    int _highlighted = 0;

private:
    int clampIndex(int v) const;
    std::vector<LabelRenderer> itemLabels_;  // grown when the list first opens
};

}  // namespace unseen
