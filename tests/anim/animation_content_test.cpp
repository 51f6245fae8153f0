// The game's animation content: every controller loads cleanly with the parameters game code sets,
// and each does what its users expect.
#include <gtest/gtest.h>

#include <filesystem>

#include "anim_fixture.h"
#include "engine/core/log.h"

namespace unseen::test {
namespace {

// Stand-ins with the names and fields the content keys: the UI image's colour (inherited from a
// registered base class, as the UI's is) and the player's footstep operation.
class GraphicStandIn : public Component {
public:
    // Opaque black at the start, so an alpha of 0 in the fade test must have come from the
    // animator.
    Color color{0, 0, 0, 1};
    static void Reflect(TypeBuilder<GraphicStandIn>& b) { b.field("color", &GraphicStandIn::color); }
};

class ImageStandIn : public GraphicStandIn {
public:
    bool preserveAspect = false;
    static void Reflect(TypeBuilder<ImageStandIn>& b) {
        // ImageStandIn declares no colour of its own; the base link is what lets a curve keyed on
        // an Image's "color" reach the inherited field.
        b.base<GraphicStandIn>().field("preserveAspect", &ImageStandIn::preserveAspect);
    }
};

class StepCounter : public Component {
public:
    int steps = 0;
    // Animation events call an operation by its registered name, so the string has to match the
    // one in the player's clips.
    static void Reflect(TypeBuilder<StepCounter>& b) { b.method("PlayStepSound", &StepCounter::PlayStepSound); }
    void PlayStepSound() { ++steps; }
};

class ContentTest : public AnimTest {
protected:
    // The base constructor has already built the registry and the world. The names must be
    // registered before LoadObjects builds a scene that mentions them.
    ContentTest() {
        registry.Component<GraphicStandIn>("Graphic");
        registry.Component<ImageStandIn>("Image");
        registry.Component<StepCounter>("StepCounter");
        // The real animation files, under the scratch content folder the scenes are written to.
        std::filesystem::copy(std::string(UNSEEN_TEST_CONTENT_DIR) + "/animations", dir.file("animations"),
                              std::filesystem::copy_options::recursive);
    }

    // Takes one or more scene objects as JSON text, separated by commas and without the
    // surrounding brackets, and loads them as the whole scene.
    void LoadObjects(const std::string& objectsJson) {
        dir.write("scenes/content.json", R"({"objects": [)" + objectsJson + "]}");
        world.sceneList().Add({"content", "scenes/content.json"});
        std::string error;
        ASSERT_TRUE(world.LoadSceneNow("content", &error)) << error;
    }
};

struct ControllerCase {
    const char* file;
    std::vector<std::pair<const char*, AnimatorParameterType>> parameters;  // what game code sets
};

class ControllerContentTest : public ContentTest, public ::testing::WithParamInterface<ControllerCase> {};

// Loads the controller straight from the asset store, with no scene or animator. The log capture
// is opened first so that errors reported during the load are counted.
TEST_P(ControllerContentTest, LoadsCleanlyWithTheParametersTheGameSets) {
    LogCapture log;
    std::string error;
    auto controller = assets.Load<AnimatorController>(std::string("animations/") + GetParam().file, error);
    ASSERT_NE(controller, nullptr) << error;
    EXPECT_TRUE(controller->valid);
    for (auto [name, type] : GetParam().parameters) {
        int index = controller->FindParameter(name);
        // A missing parameter gives a negative index, so the test must stop here before the index
        // is used on the next line.
        ASSERT_GE(index, 0) << name;
        EXPECT_EQ(controller->parameters[index].type, type) << name;
    }
    // A blended state holds several motions, so the check goes through each motion's clip and
    // names the file that failed.
    for (const AnimatorState& s : controller->states)
        for (const StateMotion& m : s.motions) EXPECT_TRUE(m.clip->valid) << m.clip->path();
    EXPECT_EQ(log.count(LogLevel::Error), 0);
}

// One case per controller file. A parameter that game code starts to set belongs in its
// controller's list here, so that a rename in the content fails this test.
INSTANTIATE_TEST_SUITE_P(
    Content, ControllerContentTest,
    ::testing::Values(
        ControllerCase{"player.controller.json",
                       {{"Speed", AnimatorParameterType::Float}, {"ReduceMotion", AnimatorParameterType::Bool}}},
        ControllerCase{"screen_transition.controller.json", {{"IsTransitioning", AnimatorParameterType::Bool}}},
        ControllerCase{"enemy.controller.json",
                       {{"Movement", AnimatorParameterType::Float},
                        {"AngryChasing", AnimatorParameterType::Bool},
                        {"Jittering", AnimatorParameterType::Float}}},
        ControllerCase{"notification.controller.json", {{"PopIn", AnimatorParameterType::Trigger}}}));

// The pivot height 1.375 is exact in binary, so the standing pose can be compared closely with the
// value written here.
constexpr const char* kPlayer = R"({"name": "Player", "components": [
    {"type": "StepCounter"}, {"type": "Animator", "controller": "animations/player.controller.json"}],
  "children": [{"name": "CameraTarget", "position": [0, 1.375, 0]}]})";

TEST_F(ContentTest, PlayerWalkBobsTheCameraPivotAndStepsTwicePerCycle) {
    LoadObjects(kPlayer);
    GameObject* player = world.FindObject("Player");
    Transform& pivot = player->FindChild("CameraTarget")->transform();
    Animator& a = animatorOf(player);
    Run(1.0f);
    EXPECT_EQ(player->GetComponent<StepCounter>()->steps, 0) << "standing still makes no footfalls";
    EXPECT_FLOAT_EQ(pivot.localPosition().y, 1.375f);
    a.SetFloat("Speed", 0.5f);
    // Starts above any height the pivot can reach here, so the first frame replaces it.
    float lowest = 10;
    for (int i = 0; i < 32; ++i) {  // 4 s of walking
        world.Tick(kFrame);
        lowest = std::min(lowest, pivot.localPosition().y);
    }
    int steps = player->GetComponent<StepCounter>()->steps;
    // Two footfalls a second make 8 in 4 s; 7 is accepted because one that falls due right at the
    // end may not have fired yet.
    EXPECT_GE(steps, 7);
    EXPECT_LE(steps, 8);
    // Together the two bounds put the lowest point of the bob between 1.275 and 1.355.
    EXPECT_LT(lowest, 1.375f - 0.02f);
    EXPECT_GT(lowest, 1.375f - 0.1f) << "a slight bob, not a lurch";
    a.SetFloat("Speed", 0);
    Run(1.0f);
    EXPECT_NEAR(pivot.localPosition().y, 1.375f, 1e-5f) << "standing returns the pivot to where the scene put it";
}

TEST_F(ContentTest, PlayerWithReducedMotionStepsWithoutBobbing) {
    LoadObjects(kPlayer);
    GameObject* player = world.FindObject("Player");
    Transform& pivot = player->FindChild("CameraTarget")->transform();
    Animator& a = animatorOf(player);
    // Set before the first tick, so no frame of the ordinary bobbing walk can lower the minimum
    // taken below.
    a.SetBool("ReduceMotion", true);
    a.SetFloat("Speed", 1.0f);
    float lowest = 10;
    for (int i = 0; i < 32; ++i) {
        world.Tick(kFrame);
        lowest = std::min(lowest, pivot.localPosition().y);
    }
    // The same 4 s as in the walking test, where 8 steps are the most allowed.
    EXPECT_GE(player->GetComponent<StepCounter>()->steps, 8) << "sprinting steps faster than walking";
    EXPECT_NEAR(lowest, 1.375f, 1e-5f);
}

TEST_F(ContentTest, ScreenTransitionFadesTheImageInAndOut) {
    // updateMode 1 makes the animator run on unscaled time, which the paused part of this test
    // depends on.
    LoadObjects(R"({"name": "Transition", "components": [{"type": "Image"},
        {"type": "Animator", "controller": "animations/screen_transition.controller.json", "updateMode": 1}]})");
    GameObject* layer = world.FindObject("Transition");
    auto& image = *layer->GetComponent<ImageStandIn>();
    Animator& a = animatorOf(layer);
    a.SetBool("IsTransitioning", false);
    world.Tick(kFrame);
    EXPECT_FLOAT_EQ(image.color.a, 0.0f);
    a.SetBool("IsTransitioning", true);
    world.time().timeScale = 0;  // a load from the pause menu
    Run(1.0f);
    EXPECT_FLOAT_EQ(image.color.a, 1.0f) << "the fade runs in real time and holds black";
    EXPECT_FLOAT_EQ(image.color.r, 0.0f);
    a.SetBool("IsTransitioning", false);
    // timeScale is still 0 here, so fading out has to run in real time as well.
    Run(1.0f);
    EXPECT_FLOAT_EQ(image.color.a, 0.0f);
}

TEST_F(ContentTest, NotificationPopsInOnItsTriggerAndGoesAgain) {
    LoadObjects(R"({"name": "Notification", "components": [
        {"type": "Animator", "controller": "animations/notification.controller.json"}]})");
    GameObject* panel = world.FindObject("Notification");
    Animator& a = animatorOf(panel);
    world.Tick(kFrame);
    // The scene gives the panel no scale, so the 0 comes from the controller's starting state.
    EXPECT_EQ(panel->transform().localScale().x, 0.0f);
    a.SetTrigger("PopIn");
    Run(1.0f);
    EXPECT_FLOAT_EQ(panel->transform().localScale().x, 1.0f);
    a.SetTrigger("PopIn");  // a second message restarts the pop
    world.Tick(kFrame);
    // The panel stood at full size before this frame; anything smaller shows that the trigger
    // restarted the pop and was not swallowed by the state already playing.
    EXPECT_LT(panel->transform().localScale().x, 1.0f);
    // No parameter is set from here on: the panel has to hide by itself once its time is up.
    Run(4.0f);
    EXPECT_EQ(panel->transform().localScale().x, 0.0f);
    EXPECT_EQ(a.currentStateName(), "Hidden");
}

TEST_F(ContentTest, EnemyRunsOnAngryChaseWalksOnMovementAndJittersItsHead) {
    // The child names and their nesting under Body are the paths by which the enemy's clips find
    // their targets, so they have to match the content.
    LoadObjects(R"({"name": "Enemy", "components": [{"type": "Animator", "controller": "animations/enemy.controller.json"}],
        "children": [{"name": "Body", "position": [0, 1, 0], "children": [{"name": "Head", "position": [0, 0.7, 0]},
          {"name": "ArmL"}, {"name": "ArmR"}, {"name": "LegL"}, {"name": "LegR"}]}]})");
    GameObject* enemy = world.FindObject("Enemy");
    Transform& head = enemy->FindChild("Body/Head")->transform();
    Animator& a = animatorOf(enemy);
    LogCapture log;
    a.SetFloat("Jittering", 1);
    Quat before = head.localRotation();
    world.Tick(kFrame);
    Quat jitterA = head.localRotation();
    // A second frame is needed because a head turned once and then held would pass the first
    // comparison but not the one between the two frames.
    world.Tick(kFrame);
    EXPECT_GT(AngleBetween(before, jitterA), 3.0f);
    EXPECT_GT(AngleBetween(jitterA, head.localRotation()), 3.0f) << "the head jumps from frame to frame";
    a.SetFloat("Jittering", 0);
    a.SetFloat("Movement", 0.8f);
    // Four frames, enough for the change of state to be over before the name is read.
    Run(0.5f);
    EXPECT_EQ(a.currentStateName(), "Walk");
    // Movement stays at 0.8, so this also shows that the chase wins over walking.
    a.SetBool("AngryChasing", true);
    Run(0.5f);
    EXPECT_EQ(a.currentStateName(), "Run");
    a.SetBool("AngryChasing", false);
    // Movement at 0.8 was enough for Walk earlier, so both parameters are cleared to reach Idle.
    a.SetFloat("Movement", 0);
    Run(1.0f);
    EXPECT_EQ(a.currentStateName(), "Idle");
    // A curve without its target and an event without a receiver each log a warning, so zero means
    // neither turned up while these states played.
    EXPECT_EQ(log.count(LogLevel::Warning), 0);
}

}  // namespace
}  // namespace unseen::test
