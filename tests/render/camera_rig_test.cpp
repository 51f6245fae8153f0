/*
 * Ticks a small world in fixed steps and checks where the main camera ends up as virtual cameras
 * gain, lose or tie on priority. The fixture builds a target and one camera that follows it and
 * carries a rig. A test changes priorities, targets or enabled flags, calls Run so that the rig
 * system can act after the updates, then reads the camera's position, field of view and live
 * camera. Selection and the pose of a virtual camera are also tested directly, without a tick.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/core_types.h"
#include "engine/core/world.h"
#include "engine/platform/accessibility.h"
#include "engine/render/camera.h"
#include "engine/render/camera_rig.h"
#include "engine/render/render_module.h"
#include "engine/render/render_scene.h"
#include "engine/render/virtual_camera.h"

namespace unseen {
namespace {

// Twenty frames per second, so the half-second blend set below takes ten ticks.
constexpr float kDt = 0.05f;

class CameraRigTest : public ::testing::Test {
protected:
    CameraRigTest() {
        RegisterCoreTypes(registry_);
        RegisterRenderTypes(registry_);
        world_ = std::make_unique<World>(registry_, assets_);
        world_->time().fixedDeltaTime = kDt;
        // Set before any object is created. The selection test reads this scene's list of virtual
        // cameras, so it must be the scene the components find.
        world_->services().Set<RenderScene>(&scene_);
        world_->AddSystem(FramePhase::AfterUpdate, &rigSystem_, CameraRigSystem::kOrder);

        target_ = world_->CreateObject("CameraTarget");
        target_->transform().setPosition({0, 1.6f, 0});
        GameObject* cam = world_->CreateObject("Main Camera");
        cam->setTag("MainCamera");
        camera_ = cam->AddComponent<Camera>();
        camera_->fieldOfView = 60;
        camera_->follow = Handle<GameObject>(target_);
        rig_ = cam->AddComponent<CameraRig>();
        rig_->blendTime = 0.5f;
    }
    // Ends the world while the registry, the assets, the scene and the rig system it was given
    // still exist.
    ~CameraRigTest() override { world_.reset(); }

    VirtualCamera* Virtual(const char* name, int priority, Vec3 position, float fov = 40) {
        GameObject* o = world_->CreateObject(name);
        o->transform().setPosition(position);
        auto* v = o->AddComponent<VirtualCamera>();
        v->priority = priority;
        v->fieldOfView = fov;
        return v;
    }
    void Run(float seconds) {
        // Adding one half rounds to the nearest frame count. Without it, a quotient such as 0.3 /
        // 0.05 that lands just under 6 would lose a tick.
        for (int i = 0, n = static_cast<int>(seconds / kDt + 0.5f); i < n; ++i) world_->Tick(kDt);
    }
    Vec3 cameraPosition() const { return camera_->transform().position(); }

    TypeRegistry registry_;
    AssetStore assets_;
    RenderScene scene_;
    CameraRigSystem rigSystem_;
    std::unique_ptr<World> world_;
    GameObject* target_ = nullptr;
    Camera* camera_ = nullptr;
    CameraRig* rig_ = nullptr;
};

TEST_F(CameraRigTest, SelectsTheHighestEnabledPriorityAboveTheFollowPriority) {
    VirtualCamera* a = Virtual("A", 5, {});
    VirtualCamera* b = Virtual("B", 12, {});
    VirtualCamera* c = Virtual("C", 12, {});  // enabled after B: wins the tie
    struct Case {
        const char* what;
        int pa, pb, pc;
        bool bEnabled;
        VirtualCamera* expected;
    };
    // In the last row A has 0, which is not above the follow priority of 0, so null stands for the
    // camera's own follow. In the third, A wins with 5 over 1 because B's 30 is disabled. Ties go
    // to the camera enabled last, so a tie row added after the one that disables B would see a
    // different order.
    const Case cases[] = {
        {"highest wins, tie to the latest enabled", 5, 12, 12, true, c},
        {"a strictly higher priority wins", 20, 12, 12, true, a},
        {"disabled cameras do not count", 5, 30, 1, false, a},
        {"none above the follow priority: own follow", 0, -3, 0, true, nullptr},
    };
    for (const auto& k : cases) {
        a->priority = k.pa;
        b->priority = k.pb;
        c->priority = k.pc;
        b->setEnabled(k.bEnabled);
        EXPECT_EQ(rig_->Select(scene_.virtualCameras), k.expected) << k.what;
    }
}

TEST_F(CameraRigTest, WithoutVirtualCamerasTheCameraFollowsItsTarget) {
    Virtual("Low", 0, {9, 9, 9});  // not above followPriority 0
    Run(0.1f);
    target_->transform().setPosition({3, 1.6f, -2});
    target_->transform().setRotation(Quat::Euler(10, 45, 0));
    // One tick is enough: a move of the target is followed at once, and only a change of the
    // chosen camera blends.
    Run(kDt);
    EXPECT_NEAR(Distance(cameraPosition(), {3, 1.6f, -2}), 0, 1e-4f);
    EXPECT_LT(AngleBetween(camera_->transform().rotation(), Quat::Euler(10, 45, 0)), 0.01f);
    EXPECT_FLOAT_EQ(camera_->fieldOfView, 60);
}

TEST_F(CameraRigTest, ThePlayersFieldOfViewIsTheFollowsAndStagedShotsKeepTheirOwn) {
    Accessibility access;
    access.fieldOfView = 90;
    world_->services().Set<Accessibility>(&access);
    Run(kDt);
    EXPECT_FLOAT_EQ(camera_->fieldOfView, 90);
    VirtualCamera* v = Virtual("Shot", 10, {4, 1.6f, 0}, 40);
    // Twice the blend time, so the field of view has settled before it is compared exactly.
    Run(1.0f);
    EXPECT_FLOAT_EQ(camera_->fieldOfView, 40) << "a staged shot is framed as its author made it";
    v->priority = 0;
    Run(1.0f);
    EXPECT_FLOAT_EQ(camera_->fieldOfView, 90) << "and the player's view comes back";
    camera_->follow = Handle<GameObject>();
    Run(kDt);
    EXPECT_FLOAT_EQ(camera_->fieldOfView, 60) << "a camera that follows nothing is no player's view";
    // `access` is a local that dies before the fixture's world does, so the service must not keep
    // its address.
    world_->services().Set<Accessibility>(nullptr);
}

TEST_F(CameraRigTest, RaisingAPriorityBlendsToTheVirtualCameraAndBack) {
    VirtualCamera* v = Virtual("Doorway", 0, {4, 1.6f, 0}, 40);
    // Lets the rig settle on the follow first. Its first choice is a cut, and raising the priority
    // right away would show no blend.
    Run(0.1f);
    v->priority = 10;
    // Five of ten ticks: x goes from 0 to 4 and stands at 2, and the field of view goes from 60 to
    // 40 and stands at 50.
    Run(0.25f);  // half of the blend: the eased curve is at one half too
    EXPECT_TRUE(rig_->blending());
    EXPECT_NEAR(cameraPosition().x, 2, 0.05f);
    EXPECT_NEAR(camera_->fieldOfView, 50, 0.3f);
    // With the 0.25 seconds before, this makes 0.55, just past the end of the blend.
    Run(0.3f);
    EXPECT_FALSE(rig_->blending());
    EXPECT_EQ(rig_->liveCamera(), v);
    EXPECT_NEAR(Distance(cameraPosition(), {4, 1.6f, 0}), 0, 1e-4f);
    EXPECT_FLOAT_EQ(camera_->fieldOfView, 40);

    v->priority = 0;  // the trigger was left
    Run(0.25f);
    EXPECT_NEAR(cameraPosition().x, 2, 0.05f);
    Run(0.3f);
    EXPECT_EQ(rig_->liveCamera(), nullptr);
    EXPECT_NEAR(Distance(cameraPosition(), {0, 1.6f, 0}), 0, 1e-4f);
    EXPECT_FLOAT_EQ(camera_->fieldOfView, 60);
}

TEST_F(CameraRigTest, ASwitchDuringABlendStartsFromWhereTheCameraIs) {
    VirtualCamera* a = Virtual("A", 10, {4, 1.6f, 0});
    Run(0.1f);  // the first choice is a cut
    ASSERT_NEAR(cameraPosition().x, 4, 1e-4f);
    VirtualCamera* b = Virtual("B", 20, {-4, 1.6f, 0});
    Run(0.25f);
    float midway = cameraPosition().x;
    EXPECT_NEAR(midway, 0, 0.05f);
    b->priority = 0;  // back toward A from the middle, with no jump
    Run(kDt);
    // One tick is a tenth of the new blend, and the eased curve starts slowly. Restarting from
    // either end instead of the middle would put the camera about 4 units away.
    EXPECT_NEAR(cameraPosition().x, midway, 0.2f);
    Run(0.5f);
    EXPECT_EQ(rig_->liveCamera(), a);
    EXPECT_NEAR(cameraPosition().x, 4, 1e-4f);
}

TEST_F(CameraRigTest, DestroyingTheLiveVirtualCameraReturnsToTheFollow) {
    VirtualCamera* v = Virtual("Cut", 10, {4, 1.6f, 0});
    Run(0.1f);
    world_->Destroy(&v->gameObject());
    // Longer than the blend time, so the result holds whether the return blends or cuts. `v` must
    // not be used after the destruction above.
    Run(0.6f);
    EXPECT_NEAR(Distance(cameraPosition(), {0, 1.6f, 0}), 0, 1e-4f);
}

TEST_F(CameraRigTest, ACameraWithoutARigStillFollows) {
    // With the rig off, the follow of the camera itself still has to move it within one tick.
    rig_->setEnabled(false);
    target_->transform().setPosition({-1, 2, 5});
    Run(kDt);
    EXPECT_NEAR(Distance(cameraPosition(), {-1, 2, 5}), 0, 1e-4f);
}

// Moves the camera's target in its Update and notes where the camera is at each frame step.
class ScreenPrompt : public Component {
public:
    GameObject* target = nullptr;
    Camera* camera = nullptr;
    Vec3 seenInLateUpdate, seenAfterCamera;
    void Update() override { target->transform().setPosition(target->transform().position() + Vec3{1, 0, 0}); }
    void LateUpdate() override { seenInLateUpdate = camera->transform().position(); }
    void AfterCameraUpdate() override { seenAfterCamera = camera->transform().position(); }
};

TEST_F(CameraRigTest, AfterCameraUpdateSeesTheCameraAtThisFramesPlace) {
    auto* prompt = world_->CreateObject("Prompt")->AddComponent<ScreenPrompt>();
    prompt->target = target_;
    prompt->camera = camera_;
    // Each frame moves the target, runs the late updates, moves the camera and then calls
    // AfterCameraUpdate. After three frames the target is at x = 3; the last late update still saw
    // the camera at 2, and the last step saw it at 3.
    Run(kDt * 3);
    Vec3 now = target_->transform().position();
    EXPECT_NEAR(Distance(prompt->seenAfterCamera, now), 0, 1e-4f) << "the camera already followed this frame's move";
    EXPECT_NEAR(Distance(prompt->seenInLateUpdate, now - Vec3{1, 0, 0}), 0, 1e-4f) << "late updates run before the rig";
}

TEST(VirtualCameraPose, FollowOffsetIsInTheTargetsAxesAndLookAtAims) {
    TypeRegistry registry;
    RegisterCoreTypes(registry);
    RegisterRenderTypes(registry);
    AssetStore assets;
    World world(registry, assets);
    GameObject* target = world.CreateObject("Target");
    target->transform().setPosition({0, 0, 0});
    target->transform().setRotation(Quat::Euler(0, 90, 0));  // facing +X
    GameObject* aim = world.CreateObject("Aim");
    aim->transform().setPosition({0, 0, 10});
    auto* v = world.CreateObject("V")->AddComponent<VirtualCamera>();
    v->follow = Handle<GameObject>(target);
    v->followOffset = {0, 1, -2};  // behind and above
    // No tick is needed: the pose is worked out from where the target stands at the time of the
    // call.
    CameraPose p = v->pose();
    // The turn of 90 degrees maps the target's backward axis to world -X, so two units behind and
    // one above give (-2, 1, 0).
    EXPECT_NEAR(Distance(p.position, {-2, 1, 0}), 0, 1e-4f);
    v->lookAt = Handle<GameObject>(aim);
    p = v->pose();
    Vec3 forward = p.rotation * Vec3::forward();
    // A dot product above 0.9999 allows an aiming error of about 0.8 degrees.
    EXPECT_GT(Dot(forward, (Vec3{0, 0, 10} - p.position).normalized()), 0.9999f);
}

}  // namespace
}  // namespace unseen
