#include "game/story/UIFollowTarget.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"

namespace unseen {

namespace {

Camera* TaggedMainCamera(World& world) {
    GameObject* tagged = world.FindWithTag("MainCamera");
    return tagged ? tagged->GetComponent<Camera>() : nullptr;
}

}  // namespace

void UIFollowTarget::Awake() {
    myRectTransform = Handle<RectTransform>(GetComponent<RectTransform>());
    if (!myRectTransform) Log::Warning("UIFollowTarget on '" + gameObject().path() + "' has no RectTransform to move");
    mainCamera = Handle<Camera>(TaggedMainCamera(world()));
    _group = Handle<CanvasGroup>(GetComponent<CanvasGroup>());
}

void UIFollowTarget::AfterCameraUpdate() {
    GameObject* followed = target.get();
    RectTransform* rect = myRectTransform.get();
    if (!followed || !rect) return;
    // A camera that came up after this element (or replaced the old one) is picked up here.
    if (!mainCamera) mainCamera = Handle<Camera>(TaggedMainCamera(world()));
    Camera* camera = mainCamera.get();
    if (!camera) return;

    const Vec3 point = camera->WorldToScreenPoint(followed->transform().position());
    if (point.z <= 0) {
        SetHidden(true);
        return;
    }
    rect->SetScreenPosition({point.x + screenOffset.x, point.y + screenOffset.y});
    // Moves are measured from the last layout: before the first one the place is a guess, so the
    // element waits a frame out of view instead of flashing somewhere else.
    SetHidden(!rect->laidOut());
    Vec3 local = transform().localPosition();
    local.z = point.z + screenOffset.z;
    transform().setLocalPosition(local);
}

void UIFollowTarget::SetHidden(bool hidden) {
    if (hidden == _hidden) return;
    _hidden = hidden;
    CanvasGroup* group = _group.get();
    if (!group && hidden) {
        // Added on the first hide, outside the object's activation, so its siblings' calls keep their order.
        group = gameObject().AddComponent<CanvasGroup>();
        _group = Handle<CanvasGroup>(group);
    }
    if (!group) return;
    // Out of view means out of the way of pointers too.
    if (hidden) {
        _shownAlpha = group->alpha;
        _shownBlocksRaycasts = group->blocksRaycasts;
        group->alpha = 0;
        group->blocksRaycasts = false;
    } else {
        group->alpha = _shownAlpha;
        group->blocksRaycasts = _shownBlocksRaycasts;
    }
}

void UIFollowTarget::Reflect(TypeBuilder<UIFollowTarget>& b) {
    b.field("target", &UIFollowTarget::target)
        .field("screenOffset", &UIFollowTarget::screenOffset)
        .state("myRectTransform", &UIFollowTarget::myRectTransform)
        .state("mainCamera", &UIFollowTarget::mainCamera)
        .state("_hidden", &UIFollowTarget::_hidden);
}

}  // namespace unseen
