/*
 * Moves a camera each frame either to the virtual camera with the highest priority or to its
 * follow target, blending when the choice changes. CameraRigSystem goes through the scene's
 * cameras and calls Step on those with a rig; the others just copy their follow target. Step picks
 * the source, starts a blend if it switched, then writes the result to the transform and the
 * camera. That written pose is where the next blend starts.
 */
#include "engine/render/camera_rig.h"

#include "engine/core/world.h"
#include "engine/platform/accessibility.h"
#include "engine/render/camera.h"
#include "engine/render/render_scene.h"
#include "engine/render/virtual_camera.h"

namespace unseen {

void CameraRig::Reflect(TypeBuilder<CameraRig>& b) {
    b.field("blendTime", &CameraRig::blendTime)
        .field("followPriority", &CameraRig::followPriority)
        .field("ignoreTimeScale", &CameraRig::ignoreTimeScale)
        .state("_liveCamera", &CameraRig::_liveCamera)
        .state("_showingVirtual", &CameraRig::_showingVirtual)
        .state("_blendFrom", &CameraRig::_blendFrom)
        .state("_blendElapsed", &CameraRig::_blendElapsed)
        .state("_blending", &CameraRig::_blending)
        .state("_hasShown", &CameraRig::_hasShown)
        .state("_ownFieldOfView", &CameraRig::_ownFieldOfView);
}

void CameraRig::Awake() {
    camera_ = GetComponent<Camera>();
    // Step overwrites the camera's field of view, so the original is remembered here for
    // following.
    if (camera_) _ownFieldOfView = camera_->fieldOfView;
}

void CameraRig::OnEnable() {
    if (camera_) camera_->setRig(this);
}

void CameraRig::OnDisable() {
    // Another rig may have registered since; its entry must stay.
    if (camera_ && camera_->rig() == this) camera_->setRig(nullptr);
}

VirtualCamera* CameraRig::Select(const std::vector<VirtualCamera*>& candidates) const {
    VirtualCamera* best = nullptr;
    for (VirtualCamera* v : candidates) {
        // A virtual camera must beat followPriority, not just equal it. With followPriority 10 and
        // candidates at 10, 20 and 20, the first is skipped and the later activated of the other
        // two wins.
        if (!v->isActiveAndEnabled() || v->priority <= followPriority) continue;
        if (!best || v->priority > best->priority ||
            (v->priority == best->priority && v->activationOrder() > best->activationOrder()))
            best = v;
    }
    return best;
}

CameraPose CameraRig::currentPose() const {
    return {transform().position(), transform().rotation(), camera_ ? camera_->fieldOfView : _ownFieldOfView};
}

CameraPose CameraRig::followPose() const {
    // Without a target the position and rotation stay where they are, and only the field of view
    // returns to the rig's own.
    CameraPose p = currentPose();
    p.fieldOfView = _ownFieldOfView;
    if (GameObject* target = camera_ ? camera_->follow.get() : nullptr) {
        p.position = target->transform().position();
        p.rotation = target->transform().rotation();
        // Following a target is the player's own view: the player's field of view applies.
        const Accessibility* a = world().services().Get<Accessibility>();
        if (a && a->fieldOfView > 0) p.fieldOfView = a->fieldOfView;
    }
    return p;
}

void CameraRig::Step(float deltaSeconds, const std::vector<VirtualCamera*>& candidates) {
    VirtualCamera* target = Select(candidates);
    // The second test covers a live virtual camera that was destroyed: its handle then reads null,
    // just like the missing target, and only _showingVirtual still tells that a switch is due.
    bool switched = target != _liveCamera.get() || (!target && _showingVirtual);
    if (switched) {
        _liveCamera = Handle<VirtualCamera>(target);
        _showingVirtual = target != nullptr;
        // The very first pose is a cut, as there is nothing shown yet to blend from.
        _blending = _hasShown && blendTime > 0;
        if (_blending) {
            // Read before the transform is written below, so a switch in the middle of a blend
            // goes on from the pose on screen without a jump.
            _blendFrom = currentPose();
            _blendElapsed = 0;
        }
    }
    CameraPose pose = target ? target->pose() : followPose();
    if (_blending) {
        _blendElapsed += deltaSeconds;
        // The end pose is taken anew each frame, so the blend follows a moving target. With
        // blendTime 2 and steps of 0.5 s, t runs 0.25, 0.5, 0.75, and at 1 the target's pose is
        // used as it is.
        float t = _blendElapsed / blendTime;
        if (t >= 1) _blending = false;
        else pose = BlendPoses(_blendFrom, pose, t);
    }
    transform().setPositionAndRotation(pose.position, pose.rotation);
    if (camera_) camera_->fieldOfView = pose.fieldOfView;
    _hasShown = true;
}

void CameraRigSystem::OnFrame(FramePhase, World& world) {
    RenderScene* scene = RenderScene::Of(world);
    if (!scene) return;
    for (Camera* camera : scene->cameras) {
        if (CameraRig* rig = camera->rig()) {
            // Unscaled time lets a blend finish while the game's time is stopped.
            float dt = rig->ignoreTimeScale ? world.time().unscaledDeltaTime : world.time().deltaTime;
            rig->Step(dt, scene->virtualCameras);
        } else {
            camera->ApplyFollow();
        }
    }
}

}  // namespace unseen
