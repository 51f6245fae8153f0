#pragma once
// The layout side of the toolkit: a Canvas roots a tree of RectTransforms; each rectangle is placed
// inside its parent's by anchors, pivot, position and size. Screen y grows downward here, as in the
// overlay: anchor (0,0) is the parent's top-left corner and a positive anchoredPosition.y moves down.
#include "engine/core/enum_names.h"
#include "engine/core/component.h"
#include "engine/core/reflection.h"
#include "engine/ui/ui_painter.h"

namespace unseen {

class UiSystem;
class Graphic;
class Selectable;

enum class RenderMode : int { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };
enum class ScaleMode : int { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };
UNSEEN_ENUM_NAMES(RenderMode, {RenderMode::ScreenSpaceOverlay, "ScreenSpaceOverlay"},
                  {RenderMode::ScreenSpaceCamera, "ScreenSpaceCamera"}, {RenderMode::WorldSpace, "WorldSpace"})
UNSEEN_ENUM_NAMES(ScaleMode, {ScaleMode::ConstantPixelSize, "ConstantPixelSize"},
                  {ScaleMode::ScaleWithScreenSize, "ScaleWithScreenSize"})

class Canvas : public Component {
public:
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    int sortingOrder = 0;
    ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
    Vec2 referenceResolution{1920, 1080};
    float matchWidthOrHeight = 0.5f;  // 0: follow the width, 1: follow the height
    float scaleFactor = 1;            // constant pixel size mode
    float dynamicPixelsPerUnit = 1;   // world canvases: raster pixels per canvas unit

    // Reference units to pixels for a screen of this size.
    float ComputeScale(float screenWidth, float screenHeight) const;
    float scale() const { return _scale; }

    void Awake() override;  // modes none of the declared ones fall back to the defaults
    void OnEnable() override;
    void OnDisable() override;
    static void Reflect(TypeBuilder<Canvas>& b);

    float _scale = 1;
    bool _isRoot = true;
};

class RectTransform : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0, 0};
    Vec2 sizeDelta{100, 100};

    // The rectangle from the last layout, in its canvas's paint space (pixels for screen canvases).
    const UiRect& rect() const { return _rect; }
    // False until a layout pass has placed this element: rect() means nothing before.
    bool laidOut() const { return _laidOut; }
    // Moves the element so its pivot lands on a point of the paint space (on screen: pixels).
    void SetScreenPosition(Vec2 point);
    // Computes this rectangle in parent-local units; used by the layout pass.
    UiRect LocalRectIn(const UiRect& parent) const;

    Graphic* graphic();
    Selectable* selectable();

    static void Reflect(TypeBuilder<RectTransform>& b);

    UiRect _rect;
    Vec2 _paintScale{1, 1};  // paint units per local unit, from the last layout
    bool _laidOut = false;

private:
    void refreshSiblings();
    Handle<Graphic> graphic_;
    Handle<Selectable> selectable_;
    size_t seenComponents_ = 0;
};

// Stacks the children from the top of this rectangle, each `spacing` below the one before, so a
// child that is switched off leaves no gap (a menu row hidden on a phone). The children keep their x,
// width and height; their anchors and pivot lie on the top edge (y 0) and their height is sizeDelta.y.
class VerticalLayoutGroup : public Component {
public:
    float paddingTop = 0;  // reference units
    float spacing = 0;     // reference units

    // Sets each active child's anchoredPosition.y; the layout pass calls it before placing them.
    void Arrange() const;
    static void Reflect(TypeBuilder<VerticalLayoutGroup>& b);
};

// Fades and locks a whole subtree.
class CanvasGroup : public Component {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    static void Reflect(TypeBuilder<CanvasGroup>& b);
};

}  // namespace unseen
