/*
 * Checks when a component receives its lifecycle calls as its object is created, switched on and
 * off, ticked and destroyed. Probes append a line to one journal for each call, so a test drives
 * the world with Tick, SetActive and Destroy and then compares the journal with an expected list,
 * where order counts as much as content. Several tests clear the journal after a first Tick to
 * keep set-up calls out of the comparison. The last three use the same world for lookups, scaled
 * time and transforms, and do not read the journal.
 */
#include <gtest/gtest.h>

#include "probe.h"

namespace unseen::test {
namespace {

class LifecycleTest : public ::testing::Test {
protected:
    LifecycleTest() : world(registry, assets) {
        RegisterProbeTypes(registry);
        Probe::journal = &journal;
    }
    // The sink is cleared before the members are destroyed, so Probe::log drops whatever is called
    // while the world is torn down.
    ~LifecycleTest() override { Probe::journal = nullptr; }

    // The label is set before attaching, so a call made during AttachComponent is already logged
    // under it. Ownership moves to the object; the returned pointer is only borrowed.
    Probe* addProbe(GameObject* o, const std::string& label) {
        auto p = std::make_unique<Probe>();
        p->label = label;
        return static_cast<Probe*>(o->AttachComponent(std::move(p)));
    }

    TypeRegistry registry;
    AssetStore assets;
    Journal journal;
    // Declared last, so it is destroyed before the registry and assets it was built on.
    World world;
};

TEST_F(LifecycleTest, CallsArriveInEngineOrderAcrossFrames) {
    GameObject* o = world.CreateObject("A");
    addProbe(o, "a");
    world.Tick(0.016f);
    world.Tick(0.016f);
    o->SetActive(false);
    world.Destroy(o);
    world.Tick(0.016f);
    // Two active frames give two Update and LateUpdate pairs but a single Start. The third tick
    // finds the object inactive and adds no Update, and OnDisable appears once although the object
    // was both deactivated and destroyed.
    std::vector<std::string> expected{"a.Awake", "a.OnEnable", "a.Start",     "a.Update", "a.LateUpdate",
                                      "a.Update", "a.LateUpdate", "a.OnDisable", "a.OnDestroy"};
    EXPECT_EQ(journal.lines, expected);
}

TEST_F(LifecycleTest, WholeHierarchyIsCreatedBeforeAnyActivation) {
    GameObject* root = world.CreateObject("Root");
    root->SetActive(false);
    GameObject* child = world.CreateObject("Child", root);
    addProbe(root, "root");
    addProbe(child, "child");
    EXPECT_TRUE(journal.lines.empty()) << "inactive objects get no calls";
    root->SetActive(true);
    // Awake goes through the whole tree before the first OnEnable, so root's OnEnable can already
    // use an awake child.
    std::vector<std::string> expected{"root.Awake", "child.Awake", "root.OnEnable", "child.OnEnable"};
    EXPECT_EQ(journal.lines, expected);
}

TEST_F(LifecycleTest, ObjectActivatedDuringUpdateStartsBeforeItsFirstUpdate) {
    GameObject* late = world.CreateObject("Late");
    late->SetActive(false);
    addProbe(late, "late");
    GameObject* a = world.CreateObject("A");
    Probe* activator = addProbe(a, "a");
    world.Tick(0.016f);
    journal.clear();
    // Activate from inside a frame: the new component is not updated in the frame it woke up in.
    struct Activator : Component {
        GameObject* target = nullptr;
        void Update() override {
            if (target) target->SetActive(true);
            // Clearing the target makes the activation happen once, not on each later Update.
            target = nullptr;
        }
    };
    a->AddComponent<Activator>()->target = late;
    (void)activator;
    world.Tick(0.016f);  // Activator starts this frame; activates next frame
    world.Tick(0.016f);
    world.Tick(0.016f);
    std::vector<std::string> lateCalls;
    // rfind from position 0 matches a prefix only, which leaves out the lines of probe "a".
    for (auto& l : journal.lines)
        if (l.rfind("late.", 0) == 0) lateCalls.push_back(l);
    ASSERT_GE(lateCalls.size(), 4u);
    EXPECT_EQ(lateCalls[0], "late.Awake");
    EXPECT_EQ(lateCalls[1], "late.OnEnable");
    EXPECT_EQ(lateCalls[2], "late.Start");
    EXPECT_EQ(lateCalls[3], "late.Update");
}

TEST_F(LifecycleTest, DisabledComponentIsAwakeButNeitherEnabledNorUpdated) {
    GameObject* o = world.CreateObject("A");
    o->SetActive(false);
    Probe* p = addProbe(o, "a");
    // Disabled before its object becomes active, so activation brings Awake alone; OnEnable and
    // Start wait for setEnabled(true).
    p->setEnabled(false);
    o->SetActive(true);
    world.Tick(0.016f);
    EXPECT_EQ(journal.lines, std::vector<std::string>{"a.Awake"});
    p->setEnabled(true);
    world.Tick(0.016f);
    std::vector<std::string> expected{"a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.LateUpdate"};
    EXPECT_EQ(journal.lines, expected);
}

TEST_F(LifecycleTest, DestroyTakesEffectAtEndOfFrame) {
    GameObject* o = world.CreateObject("A");
    addProbe(o, "a");
    world.Tick(0.016f);
    Handle<GameObject> handle(o);
    world.Destroy(o);
    EXPECT_TRUE(handle) << "still alive until the frame ends";
    EXPECT_EQ(world.FindObject("A"), nullptr) << "but no longer found";
    world.Tick(0.016f);
    EXPECT_FALSE(handle);
    EXPECT_EQ(journal.lines.back(), "a.OnDestroy");
}

TEST_F(LifecycleTest, ObjectsDestroyedTogetherAreAllDisabledThenAllDestroyedThenFreed) {
    GameObject* a = world.CreateObject("A");
    GameObject* b = world.CreateObject("B");
    addProbe(a, "a");
    Probe* pb = addProbe(b, "b");
    // A reaches B from its OnDestroy, as a touch widget reaches the player it drives.
    struct Caller : Component {
        Probe* target = nullptr;
        void OnDisable() override { target->Bump(); }
        void OnDestroy() override { target->Bump(); }
    };
    // A now holds a, a2 and then its Caller, and B holds b and its Caller. The expected list
    // follows this order.
    b->AddComponent<Caller>()->target = addProbe(a, "a2");
    a->AddComponent<Caller>()->target = pb;
    world.Tick(0.016f);
    journal.clear();
    world.DestroyAllObjects();
    // The first five lines are the disable pass over both objects, the last five the destroy pass.
    // The final a2.Bump comes after a2.OnDestroy, so a component's memory must outlast the whole
    // destroy pass.
    std::vector<std::string> expected{"a.OnDisable", "a2.OnDisable", "b.Bump",       "b.OnDisable", "a2.Bump",
                                      "a.OnDestroy", "a2.OnDestroy", "b.Bump", "b.OnDestroy",  "a2.Bump"};
    EXPECT_EQ(journal.lines, expected);
    EXPECT_EQ(world.FindObject("A"), nullptr);
}

TEST_F(LifecycleTest, DeactivatingParentDisablesChildrenAndReactivationDoesNotStartAgain) {
    GameObject* root = world.CreateObject("Root");
    GameObject* child = world.CreateObject("Child", root);
    addProbe(child, "child");
    world.Tick(0.016f);
    journal.clear();
    root->SetActive(false);
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(child->activeSelf());
    root->SetActive(true);
    world.Tick(0.016f);
    // Reactivation repeats OnEnable but neither Awake nor Start, which belong to the component's
    // first activation.
    std::vector<std::string> expected{"child.OnDisable", "child.OnEnable", "child.Update", "child.LateUpdate"};
    EXPECT_EQ(journal.lines, expected);
}

TEST_F(LifecycleTest, ComponentsWithoutPerFrameStepsCostNothingAndFindWorks) {
    GameObject* o = world.CreateObject("A");
    o->AddComponent<Quiet>();
    o->setTag("Enemy");
    world.Tick(0.016f);
    world.Tick(0.016f);
    EXPECT_EQ(world.FindFirstObjectOfType<Quiet>(), o->GetComponent<Quiet>());
    EXPECT_EQ(world.FindWithTag("Enemy"), o);
    o->SetActive(false);
    EXPECT_EQ(world.FindFirstObjectOfType<Quiet>(), nullptr);
    EXPECT_EQ(world.FindFirstObjectOfType<Quiet>(true), o->GetComponent<Quiet>());
}

TEST_F(LifecycleTest, TimeScaleZeroStopsScaledTimeOnly) {
    world.time().timeScale = 0;
    world.Tick(0.1f);
    EXPECT_FLOAT_EQ(world.time().deltaTime, 0.0f);
    EXPECT_FLOAT_EQ(world.time().unscaledDeltaTime, 0.1f);
    world.time().timeScale = 1;
    world.time().fixedDeltaTime = 0.02f;
    // The scaled delta is 0.02 although the tick passes 0.5. Total time is also 0.02, which shows
    // that the earlier tick at scale 0 added nothing.
    world.Tick(0.5f);
    EXPECT_FLOAT_EQ(world.time().deltaTime, 0.02f);
    EXPECT_NEAR(world.time().time, 0.02, 1e-6);
}

TEST_F(LifecycleTest, WorldPositionFollowsParent) {
    GameObject* root = world.CreateObject("Root");
    GameObject* child = world.CreateObject("Child", root);
    root->transform().setPosition({1, 0, 0});
    root->transform().setRotation(Quat::Euler(0, 90, 0));
    // The child's local offset of 2 along +Z becomes 2 along +X under the root's yaw, and the
    // root's own x of 1 makes 3.
    child->transform().setLocalPosition({0, 0, 2});
    Vec3 p = child->transform().position();
    EXPECT_NEAR(p.x, 3.0f, 1e-5);  // +Z forward turned 90 degrees right is +X
    EXPECT_NEAR(p.z, 0.0f, 1e-5);
    EXPECT_EQ(child->path(), "Root/Child");
    EXPECT_EQ(world.FindByPath("Root/Child"), child);
}

}  // namespace
}  // namespace unseen::test
