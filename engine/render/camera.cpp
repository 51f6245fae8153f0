/*
 * Ties a camera component to the screen and the render scene. While enabled, a camera is listed in
 * the scene, where the main camera is searched for and the rig system finds the cameras to move. A
 * view is built afresh from the transform, lens fields and screen size on each call, so it is not
 * kept in step with later changes.
 */
#include "engine/render/camera.h"

#include "engine/core/world.h"
#include "engine/platform/screen.h"
#include "engine/render/render_scene.h"

namespace unseen {

void Camera::Reflect(TypeBuilder<Camera>& b) {
    b.field("fieldOfView", &Camera::fieldOfView)
        .field("nearClipPlane", &Camera::nearClipPlane)
        .field("farClipPlane", &Camera::farClipPlane)
        .field("follow", &Camera::follow);
}

// Looked up once: a screen service registered or replaced after this is not picked up.
void Camera::Awake() { screen_ = world().services().Get<Screen>(); }

void Camera::OnEnable() {
    if (auto* scene = RenderScene::Of(world())) RenderScene::Add(scene->cameras, this);
}

void Camera::OnDisable() {
    if (auto* scene = RenderScene::Of(world())) RenderScene::Remove(scene->cameras, this);
}

float Camera::pixelWidth() const { return screen_ ? static_cast<float>(screen_->width()) : 1280.0f; }
float Camera::pixelHeight() const { return screen_ ? static_cast<float>(screen_->height()) : 720.0f; }

CameraView Camera::view() const {
    CameraView v;
    v.position = transform().position();
    v.rotation = transform().rotation();
    v.fieldOfView = fieldOfView;
    v.nearClip = nearClipPlane;
    v.farClip = farClipPlane;
    v.pixelWidth = pixelWidth();
    v.pixelHeight = pixelHeight();
    return v;
}

void Camera::ApplyFollow() {
    GameObject* target = follow.get();
    if (!target) return;
    transform().setPositionAndRotation(target->transform().position(), target->transform().rotation());
}

Camera* Camera::main(World& world) {
    if (auto* scene = RenderScene::Of(world)) return scene->mainCamera();
    // Without the render scene (a bare test world) look the tag up.
    GameObject* tagged = world.FindWithTag("MainCamera");
    return tagged ? tagged->GetComponent<Camera>() : nullptr;
}

Camera* RenderScene::mainCamera() const {
    // The list holds enabled cameras, and with several tagged ones the first in list order wins.
    for (Camera* c : cameras)
        if (c->gameObject().CompareTag("MainCamera")) return c;
    return nullptr;
}

}  // namespace unseen
