/*
 * Registers enabled virtual cameras with the world's render scene, stamped with an activation
 * number, and works out on request the pose each one asks for.
 */
#include "engine/render/virtual_camera.h"

#include "engine/render/render_scene.h"

namespace unseen {

void VirtualCamera::Reflect(TypeBuilder<VirtualCamera>& b) {
    b.field("priority", &VirtualCamera::priority)
        .field("follow", &VirtualCamera::follow)
        .field("lookAt", &VirtualCamera::lookAt)
        .field("followOffset", &VirtualCamera::followOffset)
        .field("fieldOfView", &VirtualCamera::fieldOfView);
}

void VirtualCamera::OnEnable() {
    if (auto* scene = RenderScene::Of(world())) {
        activationOrder_ = ++scene->activationCounter;
        RenderScene::Add(scene->virtualCameras, this);
    }
}

void VirtualCamera::OnDisable() {
    if (auto* scene = RenderScene::Of(world())) RenderScene::Remove(scene->virtualCameras, this);
}

CameraPose VirtualCamera::pose() const {
    CameraPose p;
    p.fieldOfView = fieldOfView;
    if (GameObject* target = follow.get()) {
        const Transform& t = target->transform();
        // The offset is turned but not scaled: a target at (10, 0, 0), turned half round about y,
        // takes offset (0, 2, -5) to (10, 2, 5).
        p.position = t.position() + t.rotation() * followOffset;
        p.rotation = t.rotation();
    } else {
        p.position = transform().position();
        p.rotation = transform().rotation();
    }
    // Comes last because it aims from the final position, offset included. Within 0.0001 units of
    // the aim there is no usable direction, so the rotation chosen above stands.
    if (GameObject* aim = lookAt.get()) {
        Vec3 dir = aim->transform().position() - p.position;
        if (dir.sqrMagnitude() > 1e-8f) p.rotation = Quat::LookRotation(dir);
    }
    return p;
}

}  // namespace unseen
