/*
 * Projects world points through the main camera. A Camera component supplies the view; failing
 * that, the tagged object gives only the pose and the Screen service the size.
 */
#include "engine/ui/projection.h"

#include "engine/core/world.h"
#include "engine/platform/screen.h"
#include "engine/render/camera.h"

namespace unseen {

bool MainCameraView(World& world, CameraView& out) {
    if (Camera* camera = Camera::main(world)) {
        out = camera->view();
        return true;
    }
    GameObject* tagged = world.FindWithTag("MainCamera");
    if (!tagged) return false;
    out.position = tagged->transform().position();
    out.rotation = tagged->transform().rotation();
    // With no Screen the pixel size already in `out` stays.
    if (Screen* s = world.services().Get<Screen>()) {
        out.pixelWidth = static_cast<float>(s->width());
        out.pixelHeight = static_cast<float>(s->height());
    }
    return true;
}

Vec3 WorldToScreenPoint(World& world, Vec3 p) {
    CameraView view;
    // `view` is untouched here, so the centre comes from its default size.
    if (!MainCameraView(world, view)) return {view.pixelWidth * 0.5f, view.pixelHeight * 0.5f, 0};
    return view.WorldToScreenPoint(p);
}

}  // namespace unseen
