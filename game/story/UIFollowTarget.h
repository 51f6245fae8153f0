#pragma once
// Holds a screen-space element (an interaction prompt, say) over a point of the 3D world. It runs
// after the camera has its place for the frame, so the element never trails the view while turning,
// and hides the element while the target is behind the camera (tracking goes on meanwhile).
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/reflection.h"

namespace unseen {

class Camera;
class CanvasGroup;
class RectTransform;

class UIFollowTarget : public Component {
public:
    Handle<GameObject> target;  // the 3D object followed; none leaves the element where it is
    // Screen pixels added to the target's projected point, y growing downward as everywhere in the
    // UI: (0, -30) is 30 pixels above the target. z is added to the depth.
    Vec3 screenOffset{0, -30, 0};

    void Awake() override;
    void AfterCameraUpdate() override;

    // Whether the last tracking step found the target in front of the camera.
    bool shown() const { return !_hidden; }

    static void Reflect(TypeBuilder<UIFollowTarget>& b);

private:
    void SetHidden(bool hidden);

    Handle<RectTransform> myRectTransform;
    Handle<Camera> mainCamera;  // the camera tagged "MainCamera"
    // A hidden element is faded out through a canvas group on its object (one is added the first
    // time when the element has none), so it stays active and keeps being tracked. Put this on an
    // element that stays active; a prompt that a trigger switches on and off can be its child.
    Handle<CanvasGroup> _group;
    bool _hidden = false;
    float _shownAlpha = 1;
    bool _shownBlocksRaycasts = true;
};

}  // namespace unseen
