// Named calls from content: calls on objects themselves, on base types, and on components that live
// once per process.
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/log.h"
#include "engine/core/process_instance.h"
#include "engine/core/scripted_input.h"
#include "probe.h"
#include "tests/support/temp_dir.h"

namespace unseen::test {
namespace {

// Lives once per process like the progression store: the first copy is kept across loads, a later
// one removes its own object when it is created.
class Keeper : public Component {
public:
    // Sum of the AddCount arguments that reached this copy, which lets a test tell the instance
    // that got a call from a duplicate that did not.
    int count = 0;
    static Keeper* Instance() { return instance.get(); }
    void Awake() override {
        // A failed claim means another copy is already live. The early return matters: a duplicate
        // that went on to DontDestroyOnLoad would ask to be kept across loads although it is being
        // destroyed.
        if (!instance.ClaimFirst(this)) {
            world().Destroy(&gameObject());
            return;
        }
        world().DontDestroyOnLoad(&gameObject());
    }
    // Passes its own pointer so that a duplicate going away can be told from the live copy going
    // away. The tests below expect Instance() to stay unchanged after a duplicate is gone.
    void OnDestroy() override { instance.Release(this); }
    void AddCount(int n) { count += n; }
    static void Reflect(TypeBuilder<Keeper>& b) {
        // Registering the accessor lets a named call find the live copy by type instead of by the
        // object path in the call, so "Anything/Keeper.AddCount" works although no object is
        // called Anything.
        b.persistentSingleton(&Keeper::Instance).field("count", &Keeper::count).method("AddCount", &Keeper::AddCount);
    }
    // Static, so it outlives a single World and is shared by the tests of this process; the
    // fixture therefore resets it both before and after a test.
    inline static ProcessInstance<Keeper> instance;
};

// Looks the keeper up by type while it is created, as the game's components do.
class KeeperFinder : public Component {
public:
    // What the lookup returned during Awake, kept so that a test can compare it after the load has
    // finished.
    Keeper* found = nullptr;
    void Awake() override { found = world().FindFirstObjectOfType<Keeper>(); }
    static void Reflect(TypeBuilder<KeeperFinder>&) {}
};

class LoudProbe : public Probe {
public:
    // Adds no operation of its own: AddCount and the rest come from Probe, which has to be in the
    // registry before this class is registered.
    static void Reflect(TypeBuilder<LoudProbe>& b) { b.base<Probe>(); }
};

// One operation name for two argument kinds, as a resolution takes a choice index or a text.
class Resizer : public Component {
public:
    // The calls received, in order, with a prefix that tells which overload ran: index 5 gives
    // "int:5", text "640x360" gives "text:640x360".
    std::vector<std::string> calls;
    void Resize(int index) { calls.push_back("int:" + std::to_string(index)); }
    void Resize(const std::string& text) { calls.push_back("text:" + text); }
    static void Reflect(TypeBuilder<Resizer>& b) {
        // The casts are needed because &Resizer::Resize alone is ambiguous. Both overloads go in
        // under one name, which leaves the choice to the kind of argument at the call.
        b.method("Resize", static_cast<void (Resizer::*)(int)>(&Resizer::Resize))
            .method("Resize", static_cast<void (Resizer::*)(const std::string&)>(&Resizer::Resize));
    }
};

class SceneCallTest : public ::testing::Test {
protected:
    // Members are initialised in the order they are declared, not the order written here: dir must
    // come before assets, which takes its path, and registry and assets before world, which is
    // given both.
    SceneCallTest() : assets(dir.path()), world(registry, assets) {
        // Goes first because LoudProbe's base, Probe, must already be known when LoudProbe is
        // registered.
        RegisterProbeTypes(registry);
        registry.Component<Keeper>("Keeper");
        registry.Component<KeeperFinder>("KeeperFinder");
        registry.Component<LoudProbe>("LoudProbe");
        registry.Component<Resizer>("Resizer");
        Keeper::instance.Reset();
        // The index names level.json although that file does not exist yet. Loading the index
        // succeeds regardless, and a test writes the level just before loading it.
        dir.write("scenes/index.json", R"({"scenes": [{"name": "title", "file": "scenes/title.json"},
                                                     {"name": "level", "file": "scenes/level.json"}]})");
        dir.write("scenes/title.json", R"({"objects": [{"name": "Keeper", "components": [{"type": "Keeper"}]}]})");
        std::string err;
        EXPECT_TRUE(world.sceneList().LoadFromFile(dir.file("scenes/index.json"), err)) << err;
    }
    ~SceneCallTest() override {
        // Objects go while the fixture's members still exist, including a Keeper held across
        // loads, whose OnDestroy releases its claim. The Reset after it leaves the static slot
        // empty for the next test.
        world.DestroyAllObjects();
        Keeper::instance.Reset();
    }

    // Takes the objects as comma-separated JSON without the surrounding brackets. The file is
    // replaced on each call, so one test can write and load "level" several times.
    void writeLevel(const std::string& objects) { dir.write("scenes/level.json", R"({"objects": [)" + objects + "]}"); }
    // Needs a loaded scene with an object named E; the result of FindObject is used without a null
    // check, so call it after a load that is known to have succeeded.
    EventHolder* holder() { return world.FindObject("E")->GetComponent<EventHolder>(); }

    TempDir dir;
    TypeRegistry registry;
    AssetStore assets;
    World world;
};

// A single object without a trailing comma, so it can stand alone in writeLevel or follow another
// object. One Invoke adds 2 to the Keeper that is reached.
constexpr const char* kEventToKeeper =
    R"({"name": "E", "components": [{"type": "EventHolder", "onFire": [
         {"target": "Keeper", "component": "Keeper", "method": "AddCount", "arg": 2}]}]})";

TEST_F(SceneCallTest, SetActiveSwitchesTheTargetObject) {
    writeLevel(R"({"name": "Door", "children": [{"name": "Panel", "components": [{"type": "Probe"}]}]},
                  {"name": "E", "components": [{"type": "EventHolder",
                     "onFire": [{"target": "Door/Panel", "component": "GameObject", "method": "SetActive", "arg": false}],
                     "onValue": [{"target": "Door/Panel", "component": "GameObject", "method": "SetActive"}]}]})");
    ASSERT_TRUE(world.LoadSceneNow("level"));
    // Looked up while the panel is still active; the pointer stays good because SetActive(false)
    // switches the object off without destroying it.
    GameObject* panel = world.FindByPath("Door/Panel");
    holder()->onFire.Invoke();
    EXPECT_FALSE(panel->activeSelf());
    holder()->onValue.Invoke(CallArg(true));
    EXPECT_TRUE(panel->activeInHierarchy()) << "an entry without \"arg\" takes the control's bool";
}

TEST_F(SceneCallTest, SetActiveIsCheckedLikeAnyOperation) {
    struct Case {
        const char* call;
        const char* mentions;
    } cases[] = {
        {R"({"target": "Door", "component": "GameObject", "method": "SetActive", "arg": 1})", "a bool"},
        {R"({"target": "Door", "component": "GameObject", "method": "Destroy"})", "GameObject.Destroy"},
        {R"({"target": "Nowhere", "component": "GameObject", "method": "SetActive", "arg": true})", "Nowhere"},
    };
    // Each call is placed in an otherwise valid level, so the refusal comes from the call itself.
    // The number 1 is not accepted for a bool, an operation GameObject does not offer is named in
    // full, and a missing target is reported by its name.
    for (const Case& c : cases) {
        writeLevel(std::string(R"({"name": "Door"}, {"name": "E", "components": [{"type": "EventHolder", "onFire": [)") +
                   c.call + "]}]}");
        std::string error;
        LogCapture log;
        EXPECT_FALSE(world.LoadSceneNow("level", &error)) << c.call;
        EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
    }
    writeLevel(R"({"name": "Door", "components": [{"type": "GameObject"}]})");
    LogCapture log;
    EXPECT_FALSE(world.LoadSceneNow("level")) << "GameObject is no component a scene can add";
}

TEST_F(SceneCallTest, CallOnABaseTypeReachesTheDerivedComponent) {
    writeLevel(R"({"name": "T", "components": [{"type": "Quiet"}, {"type": "LoudProbe"}]},
                  {"name": "E", "components": [{"type": "EventHolder", "onFire": [
                     {"target": "T", "component": "Probe", "method": "AddCount", "arg": 3}]}]})");
    ASSERT_TRUE(world.LoadSceneNow("level"));
    holder()->onFire.Invoke();
    // AddCount is declared on Probe and the event names Probe, yet T has just a LoudProbe of that
    // kind, so the 3 must land there.
    EXPECT_EQ(world.FindObject("T")->GetComponent<LoudProbe>()->counter, 3);
    // The other way round is no match: a Probe is not a LoudProbe.
    writeLevel(R"({"name": "T", "components": [{"type": "Probe"}]},
                  {"name": "E", "components": [{"type": "EventHolder", "onFire": [
                     {"target": "T", "component": "LoudProbe", "method": "Bump"}]}]})");
    LogCapture log;
    std::string error;
    EXPECT_FALSE(world.LoadSceneNow("level", &error));
    EXPECT_NE(error.find("has no LoudProbe"), std::string::npos) << error;
}

TEST_F(SceneCallTest, AnUnregisteredComponentClassIsSeenAsItsNearestRegisteredBase) {
    // A local class that is not given to any registry, so its type information has to come from
    // LoudProbe. AddCount is then found one step further up, in Probe.
    class Unlisted : public LoudProbe {};
    GameObject* o = world.CreateObject("U");
    auto* c = o->AddComponent<Unlisted>();
    ASSERT_NE(c->typeInfo(), nullptr);
    EXPECT_EQ(c->typeInfo()->name, "LoudProbe");
    EXPECT_TRUE(o->SendMessage("AddCount", CallArg(4)));
    EXPECT_EQ(c->counter, 4);
}

TEST_F(SceneCallTest, RegisteringAClassWhoseBaseIsNotRegisteredIsAnError) {
    TypeRegistry fresh;
    // Without Probe in the registry the base cannot be resolved. The same registration succeeds
    // below once Probe is there, so the failed attempt must not leave the name taken.
    EXPECT_THROW(fresh.Component<LoudProbe>("LoudProbe"), std::logic_error);
    fresh.Component<Probe>("Probe");
    fresh.Component<LoudProbe>("LoudProbe");
    ASSERT_NE(fresh.find("LoudProbe"), nullptr);
    EXPECT_NE(fresh.find("LoudProbe")->findMethod("AddCount"), nullptr) << "the base's operations are inherited";
}

TEST_F(SceneCallTest, EventToAPersistentSingletonReachesTheLiveInstanceWhenTheSceneCopyRemovesItself) {
    ASSERT_TRUE(world.LoadSceneNow("title"));
    Keeper* live = Keeper::Instance();
    ASSERT_NE(live, nullptr);
    // The level brings a second Keeper with the same object name as the live one, so a lookup by
    // name during loading could pick the copy that is about to go.
    writeLevel(std::string(R"({"name": "Keeper", "components": [{"type": "Keeper"}]}, )") + kEventToKeeper);
    LogCapture log;
    ASSERT_TRUE(world.LoadSceneNow("level"));
    EXPECT_EQ(Keeper::Instance(), live);
    EXPECT_EQ(world.FindObjectsOfType<Keeper>().size(), 1u) << "the level's own copy removed itself";
    holder()->onFire.Invoke();
    EXPECT_EQ(live->count, 2);
    // The streamed text is evaluated just when the comparison fails, and then at least one line
    // was logged, so front() is not called on an empty list.
    EXPECT_EQ(log.count(LogLevel::Warning), 0) << log.lines().front().text;
}

TEST_F(SceneCallTest, LevelStartedDirectlyUsesItsOwnCopyAsTheLiveInstance) {
    // No title scene was loaded first, so the level's Keeper wins the claim in Awake and the event
    // must reach it.
    writeLevel(std::string(R"({"name": "Keeper", "components": [{"type": "Keeper"}]}, )") + kEventToKeeper);
    ASSERT_TRUE(world.LoadSceneNow("level"));
    ASSERT_NE(Keeper::Instance(), nullptr);
    holder()->onFire.Invoke();
    EXPECT_EQ(Keeper::Instance()->count, 2);
}

TEST_F(SceneCallTest, LevelWithoutACopyLoadsAndItsCallsWaitForAnInstance) {
    writeLevel(kEventToKeeper);
    LogCapture log;
    ASSERT_TRUE(world.LoadSceneNow("level")) << "the target need not be in the level";
    holder()->onFire.Invoke();
    EXPECT_TRUE(log.contains(LogLevel::Warning, "Keeper/Keeper.AddCount")) << "no instance yet: skipped";
    // An instance made later (the title scene's object kept across loads) is reached by the same call.
    world.CreateObject("Keeper")->AddComponent<Keeper>();
    // The count ends at 2 and not 4: the first Invoke was dropped with a warning, not stored for
    // later delivery.
    holder()->onFire.Invoke();
    ASSERT_NE(Keeper::Instance(), nullptr);
    EXPECT_EQ(Keeper::Instance()->count, 2);
}

TEST_F(SceneCallTest, FindByTypeDuringCreationReturnsTheLiveInstanceNotTheDuplicate) {
    ASSERT_TRUE(world.LoadSceneNow("title"));
    Keeper* live = Keeper::Instance();
    // The finder is created before the duplicate removes itself.
    writeLevel(R"({"name": "Finder", "components": [{"type": "KeeperFinder"}]},
                  {"name": "Keeper", "components": [{"type": "Keeper"}]})");
    ASSERT_TRUE(world.LoadSceneNow("level"));
    EXPECT_EQ(world.FindObject("Finder")->GetComponent<KeeperFinder>()->found, live);
    // Runs a whole frame after the load to show that the live instance is still the same one once
    // the duplicate is gone.
    world.Tick(0.016f);
    EXPECT_EQ(Keeper::Instance(), live);
}

TEST_F(SceneCallTest, ScriptedCallsFollowTheSameRules) {
    ASSERT_TRUE(world.LoadSceneNow("title"));
    writeLevel(R"({"name": "Lamp"})");
    ASSERT_TRUE(world.LoadSceneNow("level"));
    ScriptedInput script;
    // A scripted call is written as object path, slash, component, dot, method. The Lamp path must
    // exist, while the path before Keeper plays no part because Keeper is a persistent singleton.
    ASSERT_TRUE(script.LoadFromJson(Json::parse(R"({"events": [
        {"frame": 1, "call": "Lamp/GameObject.SetActive", "arg": false},
        {"frame": 1, "call": "Anything/Keeper.AddCount", "arg": 5}]})"), "script.json"));
    world.AddSystem(FramePhase::Input, &script);
    world.Tick(0.016f);
    // The world was handed a pointer to a local, so it must be taken out before script leaves
    // scope; the fixture's world lives longer.
    world.RemoveSystem(&script);
    EXPECT_FALSE(world.FindByPath("Lamp")->activeSelf());
    EXPECT_EQ(Keeper::Instance()->count, 5);
}

TEST_F(SceneCallTest, AnOverloadedOperationTakesTheOverloadItsArgumentFits) {
    writeLevel(R"({"name": "Screen", "components": [{"type": "Resizer"}]},
                  {"name": "E", "components": [{"type": "EventHolder", "onFire": [
                     {"target": "Screen", "component": "Resizer", "method": "Resize", "arg": "1920x1080"},
                     {"target": "Screen", "component": "Resizer", "method": "Resize", "arg": 5}],
                   "onValue": [{"target": "Screen", "component": "Resizer", "method": "Resize"}]}]})");
    ASSERT_TRUE(world.LoadSceneNow("level"));
    // Both entries run in file order and each takes its own overload, giving "text:1920x1080" and
    // then "int:5".
    holder()->onFire.Invoke();
    holder()->onValue.Invoke(CallArg(2));                    // a dropdown's index
    holder()->onValue.Invoke(CallArg(std::string("640x360")));  // a control that passes text
    Resizer* r = world.FindObject("Screen")->GetComponent<Resizer>();
    EXPECT_EQ(r->calls, (std::vector<std::string>{"text:1920x1080", "int:5", "int:2", "text:640x360"}));

    ScriptedInput script;
    ASSERT_TRUE(script.LoadFromJson(Json::parse(R"({"events": [{"frame": 1, "call": "Screen/Resizer.Resize", "arg": "800x600"}]})"),
                                    "script.json"));
    world.AddSystem(FramePhase::Input, &script);
    world.Tick(0.016f);
    world.RemoveSystem(&script);
    EXPECT_EQ(r->calls.back(), "text:800x600");

    writeLevel(R"({"name": "Screen", "components": [{"type": "Resizer"}]},
                  {"name": "E", "components": [{"type": "EventHolder", "onFire": [
                     {"target": "Screen", "component": "Resizer", "method": "Resize", "arg": true}]}]})");
    LogCapture log;
    std::string error;
    // C++ itself would convert true to int; the named call does not, and the scene is refused at
    // load time instead of when the event fires.
    EXPECT_FALSE(world.LoadSceneNow("level", &error)) << "no overload takes a bool";
    EXPECT_NE(error.find("Resize takes"), std::string::npos) << error;
}

}  // namespace
}  // namespace unseen::test
