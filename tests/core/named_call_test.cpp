/*
 * Tests operations called by name, whether from scene events, scripted input, SendMessage or a
 * direct TypeInfo::Invoke. Most tests build a small scene from JSON, trigger the call and read the
 * result from the Probe's fields, not from a journal. Failure cases use a LogCapture to count or
 * search the messages. The last test goes the other way and reads the scene back through
 * World::Dump.
 */
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/scene_builder.h"
#include "engine/core/scripted_input.h"
#include "probe.h"

namespace unseen::test {
namespace {

class NamedCallTest : public ::testing::Test {
protected:
    NamedCallTest() : world(registry, assets) { RegisterProbeTypes(registry); }

    // Objects are built outside the world first and join its active scene only through Adopt,
    // after the build has succeeded. The ASSERT leaves this helper alone, not the calling test,
    // and needs the void return type.
    void build(const char* text) {
        SceneBuilder builder(world);
        std::vector<std::unique_ptr<GameObject>> built;
        std::vector<GameObject*> roots;
        std::string error;
        ASSERT_TRUE(builder.BuildFromJson(Json::parse(text), "test.json", built, roots, error)) << error;
        world.Adopt(built, roots, world.activeScene());
    }
    // The name must exist in the world, as the lookup result is used without a null check.
    Probe* probe(const char* name) { return world.FindObject(name)->GetComponent<Probe>(); }

    TypeRegistry registry;
    AssetStore assets;
    World world;
};

TEST_F(NamedCallTest, SceneEventCallsEachEntryWithItsArgument) {
    build(R"({"objects": [
      {"name": "T", "components": [{"type": "Probe"}]},
      {"name": "E", "components": [{"type": "EventHolder", "onFire": [
          {"target": "T", "component": "Probe", "method": "AddCount", "arg": 5},
          {"target": "T", "component": "Probe", "method": "SetSpeed", "arg": 3},
          {"target": "T", "component": "Probe", "method": "SetFlag", "arg": true},
          {"target": "T", "component": "Probe", "method": "Say", "arg": "hello"},
          {"target": "T", "component": "Probe", "method": "Bump"}]}]}]})");
    world.FindObject("E")->GetComponent<EventHolder>()->onFire.Invoke();
    Probe* t = probe("T");
    // AddCount adds 5 and Bump adds 1, so a total of 6 shows that both entries ran.
    EXPECT_EQ(t->counter, 6);
    EXPECT_FLOAT_EQ(t->speed, 3.0f) << "an integer argument serves a float operation";
    EXPECT_TRUE(t->flag);
    EXPECT_EQ(t->lastText, "hello");
}

TEST_F(NamedCallTest, EntriesWithoutArgumentTakeTheControlsValue) {
    build(R"({"objects": [
      {"name": "T", "components": [{"type": "Probe"}]},
      {"name": "E", "components": [{"type": "EventHolder", "onValue": [
          {"target": "T", "component": "Probe", "method": "SetSpeed"},
          {"target": "T", "component": "Probe", "method": "AddCount", "arg": 2}]}]}]})");
    // The entry without "arg" receives 0.25 from this call, while AddCount keeps its own 2.
    world.FindObject("E")->GetComponent<EventHolder>()->onValue.Invoke(CallArg(0.25f));
    EXPECT_FLOAT_EQ(probe("T")->speed, 0.25f);
    EXPECT_EQ(probe("T")->counter, 2);
}

TEST_F(NamedCallTest, UnknownOperationOrWrongArgumentLogsAndDoesNothing) {
    build(R"({"objects": [{"name": "T", "components": [{"type": "Probe"}]}]})");
    Probe* t = probe("T");
    const TypeInfo* type = t->typeInfo();
    ASSERT_NE(type, nullptr);
    LogCapture log;
    EXPECT_FALSE(type->Invoke(t, "Explode", CallArg()));
    EXPECT_FALSE(type->Invoke(t, "AddCount", CallArg("three")));
    // A number does not stand in for a bool, unlike the integer that serves a float operation.
    EXPECT_FALSE(type->Invoke(t, "SetFlag", CallArg(1)));
    // One error for each refused call: an unknown name, a text for an int and an int for a bool.
    EXPECT_EQ(log.count(LogLevel::Error), 3);
    EXPECT_EQ(t->counter, 0);
    EXPECT_FALSE(t->flag);
}

TEST_F(NamedCallTest, EventWhoseTargetWasDestroyedSkipsIt) {
    build(R"({"objects": [
      {"name": "T", "components": [{"type": "Probe"}]},
      {"name": "E", "components": [{"type": "EventHolder", "onFire": [{"target": "T", "component": "Probe", "method": "Bump"}]}]}]})");
    EventHolder* e = world.FindObject("E")->GetComponent<EventHolder>();
    world.Destroy(world.FindObject("T"));
    // Carries out the pending destruction without running a frame, so the event is invoked after
    // its target has gone.
    world.FlushDestroyed();
    LogCapture log;
    e->onFire.Invoke();
    // The warning names object, component and operation, which lets a reader find the dead entry
    // in the scene.
    EXPECT_TRUE(log.contains(LogLevel::Warning, "T/Probe.Bump"));
}

TEST_F(NamedCallTest, ScriptedCallsRunOnTheirFrame) {
    build(R"({"objects": [{"name": "Root", "children": [{"name": "T", "components": [{"type": "Probe"}]}]}]})");
    ScriptedInput script;
    // The events are deliberately not sorted by frame, so each must run by its number and not by
    // its place in the list. Frame 1 is the first Tick.
    ASSERT_TRUE(script.LoadFromJson(Json::parse(R"({"events": [
        {"frame": 2, "call": "Root/T/Probe.AddCount", "arg": 4},
        {"frame": 1, "key": "w", "down": true},
        {"frame": 3, "call": "T/Probe.Bump"}]})"), "script.json"));
    world.AddSystem(FramePhase::Input, &script);
    Probe* t = world.FindByPath("Root/T")->GetComponent<Probe>();
    world.Tick(0.016f);
    EXPECT_EQ(t->counter, 0);
    world.Tick(0.016f);
    EXPECT_EQ(t->counter, 4);
    world.Tick(0.016f);
    EXPECT_EQ(t->counter, 5) << "a bare object name is looked up too";
    ASSERT_EQ(script.unhandled().size(), 1u) << "device events wait for a sink";
    EXPECT_EQ(script.unhandled()[0].control, "w");
    // The world was given a pointer to a local object, so the script is removed before it goes out
    // of scope.
    world.RemoveSystem(&script);
}

TEST_F(NamedCallTest, MalformedScriptIsRefusedNamingTheEvent) {
    ScriptedInput script;
    LogCapture log;
    // The first event has a key but no "down" state, and the second has neither a key nor a call.
    // A single error is logged, for index 0.
    EXPECT_FALSE(script.LoadFromJson(Json::parse(R"({"events": [{"frame": 1, "key": "w"}, {"frame": 2}]})"), "bad.json"));
    ASSERT_EQ(log.count(LogLevel::Error), 1);
    EXPECT_TRUE(log.contains("bad.json: event [0]"));
}

TEST_F(NamedCallTest, SendMessageReachesEveryComponentWithTheOperation) {
    build(R"({"objects": [{"name": "T", "components": [{"type": "Probe"}, {"type": "Probe"}, {"type": "Quiet"}]}]})");
    GameObject* t = world.FindObject("T");
    // True means that at least one component took the call. Quiet has no AddCount and does not
    // spoil the result; with no taker at all, as for OnNothing, the answer is false.
    EXPECT_TRUE(t->SendMessage("AddCount", CallArg(2)));
    EXPECT_FALSE(t->SendMessage("OnNothing"));
    for (Probe* p : t->GetComponents<Probe>()) EXPECT_EQ(p->counter, 2);
}

TEST_F(NamedCallTest, DumpListsObjectsWithFields) {
    build(R"({"objects": [{"name": "T", "tag": "Enemy", "position": [1, 0, 0],
               "components": [{"type": "Probe", "counter": 3}, {"type": "Probe"}],
               "children": [{"name": "C", "active": false}]}]})");
    world.Tick(0.5f);
    OrderedJson d = world.Dump();
    EXPECT_EQ(d["frame"], 1);
    // The tree is flattened into one list with the parent before its child. Hierarchy survives
    // only in the path, here "T/C", and inactive objects are listed too.
    ASSERT_EQ(d["objects"].size(), 2u);
    const auto& t = d["objects"][0];
    EXPECT_EQ(t["path"], "T");
    EXPECT_EQ(t["tag"], "Enemy");
    EXPECT_EQ(t["position"][0], 1.0f);
    ASSERT_TRUE(t["components"]["Probe"].is_array()) << "two of one type become a list";
    EXPECT_EQ(t["components"]["Probe"][0]["counter"], 3);
    EXPECT_EQ(d["objects"][1]["path"], "T/C");
    EXPECT_EQ(d["objects"][1]["activeInHierarchy"], false);
}

}  // namespace
}  // namespace unseen::test
