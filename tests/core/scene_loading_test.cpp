/*
 * Checks how a World builds objects from JSON scenes and templates, and what it leaves standing
 * when a file is refused. The fixture writes an index and two good scenes to a temporary
 * directory, loads the index and points Probe's static journal at its own, so a test can read
 * which lifecycle calls ran and in what order. A test then writes or replaces a file, loads the
 * scene by name or build index, and inspects fields, references and the active scene. The error
 * cases load a good scene first, because what they check is that it survives the failed load.
 */
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "probe.h"
#include "tests/support/temp_dir.h"

namespace unseen::test {
namespace {

// The position in the list is the build index: one is 0, two is 1, bad is 2. The fixture does not
// write bad.json; a test that loads it supplies the contents first.
constexpr const char* kIndex = R"({"scenes": [{"name": "one", "file": "scenes/one.json"},
                                            {"name": "two", "file": "scenes/two.json"},
                                            {"name": "bad", "file": "scenes/bad.json"}]})";

// First refers to Second and to Second/Inner, which come later in the file, so references have to
// be resolved after the objects they name have been read. Second is inactive, which must not stop
// it from being found.
constexpr const char* kSceneOne = R"({"objects": [
  {"name": "Keeper", "components": [{"type": "Probe", "label": "keeper"}]},
  {"name": "First", "tag": "Player", "layer": 3, "position": [1, 2, 3],
   "components": [{"type": "Probe", "label": "first", "counter": 7, "other": "Second/Inner", "peer": "Second",
                   "list": ["Second", "First"]}]},
  {"name": "Second", "active": false, "components": [{"type": "Probe", "label": "second"}],
   "children": [{"name": "Inner"}]}
]})";

constexpr const char* kSceneTwo = R"({"objects": [{"name": "Only", "components": [{"type": "Probe", "label": "only"}]}]})";

class SceneLoadingTest : public ::testing::Test {
protected:
    // Initialisation follows the declaration order below: assets needs dir, and world needs
    // registry and assets.
    SceneLoadingTest() : assets(dir.path()), world(registry, assets) {
        RegisterProbeTypes(registry);
        // Set before a scene is loaded so that the first Awake is already recorded.
        Probe::journal = &journal;
        dir.write("scenes/index.json", kIndex);
        dir.write("scenes/one.json", kSceneOne);
        dir.write("scenes/two.json", kSceneTwo);
        std::string err;
        EXPECT_TRUE(world.sceneList().LoadFromFile(dir.file("scenes/index.json"), err)) << err;
    }
    // The pointer is static and would otherwise outlive the journal it points to. The body runs
    // before the members are destroyed, so it is already null while world is torn down.
    ~SceneLoadingTest() override { Probe::journal = nullptr; }

    TempDir dir;
    TypeRegistry registry;
    AssetStore assets;
    // Declared before world and so destroyed after it.
    Journal journal;
    World world;
};

TEST_F(SceneLoadingTest, FileFieldsAndReferencesAreRead) {
    ASSERT_TRUE(world.LoadSceneNow("one"));
    GameObject* first = world.FindObject("First");
    ASSERT_NE(first, nullptr);
    Probe* p = first->GetComponent<Probe>();
    EXPECT_EQ(p->counter, 7);
    EXPECT_EQ(first->tag(), "Player");
    EXPECT_EQ(first->layer(), 3);
    EXPECT_EQ(first->transform().position(), (Vec3{1, 2, 3}));
    GameObject* second = world.FindByPath("Second");
    ASSERT_NE(second, nullptr);
    // The same kind of path fills both kinds of reference: for other it yields the object itself,
    // for peer the Probe component on the object.
    EXPECT_EQ(p->other, second->FindChild("Inner"));
    EXPECT_EQ(p->peer, second->GetComponent<Probe>());
    // The list keeps the order of the file, ["Second", "First"], not the order in which the
    // objects were created.
    EXPECT_EQ(p->list, (std::vector<Handle<GameObject>>{second, first}));
    EXPECT_EQ(world.activeScene()->name(), "one");
    EXPECT_EQ(world.activeScene()->buildIndex(), 0);
}

TEST_F(SceneLoadingTest, ReplacementDestroysOldSceneAndKeepsSurvivors) {
    ASSERT_TRUE(world.LoadSceneNow("one"));
    world.DontDestroyOnLoad(world.FindObject("Keeper"));
    world.Tick(0.016f);
    // Drops the lines from creating scene one and from the first frame, so that what remains comes
    // from the replacement alone.
    journal.clear();
    ASSERT_TRUE(world.LoadSceneNow("1"));  // by build index
    EXPECT_NE(world.FindObject("Keeper"), nullptr);
    EXPECT_EQ(world.FindObject("First"), nullptr);
    // Old components go before the new ones are created; an inactive object never woke, so it gets no calls.
    std::vector<std::string> expected{"first.OnDisable", "first.OnDestroy", "only.Awake", "only.OnEnable"};
    // Keeper adds no line, since it was kept, and neither does Second, which was inactive.
    EXPECT_EQ(journal.lines, expected);
}

TEST_F(SceneLoadingTest, EnumerationsAreReadByNameOrNumberAndDumpedByName) {
    dir.write("scenes/bad.json", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "mood": "Angry"}]},
                                                 {"name": "B", "components": [{"type": "Probe", "mood": 3}]}]})");
    ASSERT_TRUE(world.LoadSceneNow("bad"));
    // The name "Angry" and the number 3 are two spellings of one value, so A and B must end up
    // equal.
    EXPECT_EQ(world.FindObject("A")->GetComponent<Probe>()->mood, Mood::Angry);
    EXPECT_EQ(world.FindObject("B")->GetComponent<Probe>()->mood, Mood::Angry);
    // Read back from A. The dump gives the name and not the number, in the spelling the loader
    // accepts.
    EXPECT_EQ(world.Dump()["objects"][0]["components"]["Probe"]["mood"], "Angry");
}

TEST_F(SceneLoadingTest, ReferencesReachObjectsKeptAcrossLoads) {
    ASSERT_TRUE(world.LoadSceneNow("one"));
    world.DontDestroyOnLoad(world.FindObject("Keeper"));
    // Keeper is not in this file; the reference has to be found among the objects that outlive the
    // load. The error case below that names First shows the other side: an object about to be
    // destroyed is no valid target.
    dir.write("scenes/bad.json", R"({"objects": [{"name": "X", "components": [{"type": "Probe", "peer": "Keeper"}]}]})");
    ASSERT_TRUE(world.LoadSceneNow("bad"));
    EXPECT_EQ(world.FindObject("X")->GetComponent<Probe>()->peer, world.FindObject("Keeper")->GetComponent<Probe>());
}

TEST_F(SceneLoadingTest, DeferredLoadHappensAtEndOfFrame) {
    ASSERT_TRUE(world.LoadSceneNow("one"));
    world.LoadScene("two");
    // LoadScene has merely noted the request, so code running in the current frame still sees the
    // old scene; the switch comes during Tick.
    EXPECT_EQ(world.activeScene()->name(), "one");
    world.Tick(0.016f);
    EXPECT_EQ(world.activeScene()->name(), "two");
}

// One refused scene: name becomes the test's suffix, scene is the whole text of bad.json, and
// mustMention lists fragments that must all occur in the error, in no particular order.
struct BadCase {
    const char* name;
    const char* scene;
    std::vector<const char*> mustMention;
};

// Inherits the fixture so that scene one is available as the good scene that has to stay.
class SceneErrorTest : public SceneLoadingTest, public ::testing::WithParamInterface<BadCase> {};

TEST_P(SceneErrorTest, RefusedWithOneErrorAndLoadedSceneStays) {
    ASSERT_TRUE(world.LoadSceneNow("one"));
    dir.write("scenes/bad.json", GetParam().scene);
    // Scene one's own Awake and OnEnable lines are removed here. An empty journal afterwards then
    // shows two things: nothing from the bad scene woke, and nothing in scene one was disabled or
    // destroyed.
    journal.clear();
    LogCapture log;
    std::string error;
    EXPECT_FALSE(world.LoadSceneNow("bad", &error));
    // A refusal is logged once, not once more at each level it passes through.
    EXPECT_EQ(log.count(LogLevel::Error), 1);
    for (const char* fragment : GetParam().mustMention) EXPECT_NE(error.find(fragment), std::string::npos) << error;
    EXPECT_EQ(world.activeScene()->name(), "one");
    EXPECT_NE(world.FindObject("First"), nullptr);
    EXPECT_TRUE(journal.lines.empty()) << "nothing of the bad scene ran";
}

// Most fragments name both the object and the offending key or value, so a content author can find
// the spot; a nested object is given by its path, as in 'X/Y'. Names of enumeration values are
// case-sensitive, and the error for "angry" lists the accepted spellings. The function at the end
// supplies the test names, which GoogleTest requires to be unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, SceneErrorTest,
    ::testing::Values(
        BadCase{"InvalidJson", "{\"objects\": [", {"scenes/bad.json", "invalid JSON"}},
        BadCase{"UnknownType", R"({"objects": [{"name": "X", "components": [{"type": "Nope"}]}]})",
                {"scenes/bad.json", "'X'", "Nope"}},
        BadCase{"UnknownField", R"({"objects": [{"name": "X", "components": [{"type": "Probe", "colour": 1}]}]})",
                {"'X'", "Probe", "colour"}},
        BadCase{"WrongFieldType", R"({"objects": [{"name": "X", "components": [{"type": "Probe", "counter": "seven"}]}]})",
                {"'X'", "counter", "integer"}},
        BadCase{"DanglingReference",
                R"({"objects": [{"name": "X", "children": [{"name": "Y", "components": [{"type": "Probe", "other": "Missing"}]}]}]})",
                {"'X/Y'", "other", "Missing"}},
        BadCase{"NameOnlyInTheOutgoingScene",
                R"({"objects": [{"name": "X", "components": [{"type": "Probe", "other": "First"}]}]})",
                {"'X'", "other", "'First'"}},
        BadCase{"UnknownEnumerationName",
                R"({"objects": [{"name": "X", "components": [{"type": "Probe", "mood": "angry"}]}]})",
                {"'X'", "mood", "\"Calm\", \"Angry\"", "\"angry\""}},
        BadCase{"LayerOutOfRange", R"({"objects": [{"name": "X", "layer": 40}]})", {"'X'", "layer"}},
        BadCase{"UnknownOperation",
                R"({"objects": [{"name": "X", "components": [{"type": "Probe"}, {"type": "EventHolder", "onFire": [{"target": "X", "component": "Probe", "method": "Explode"}]}]}]})",
                {"onFire", "Explode"}}),
    [](const auto& info) { return std::string(info.param.name); });

// References name objects by their path as the file spells it; the object found is the first one
// read whose whole path matches, wherever repeated or empty names put it.
TEST_F(SceneLoadingTest, ReferencesFindTheFirstObjectReadWithTheWholePath) {
    // A name of 1,048,576 characters, used both as a root and as the first part of a path, so the
    // match has to hold for the whole path whatever its length.
    const std::string longName(1 << 20, 'L');
    dir.write("scenes/two.json", R"({"objects": [
      {"name": "A", "children": [{"name": "C"}]},
      {"name": "A", "children": [{"name": "B", "children": [{"name": "Deep"}]}, {"name": "B"}]},
      {"name": "", "children": [{"name": "UnderNameless"}]},
      {"name": "UnderNameless"},
      {"name": "A/B"},
      {"name": ")" + longName + R"(", "children": [{"name": "Child"}]},
      {"name": "Refs", "components": [{"type": "Probe", "other": "A/B",
        "list": ["A/B/Deep", "A/C", "UnderNameless", ")" + longName + R"(/Child", "A", "A/B"]}]}
    ]})");
    ASSERT_TRUE(world.LoadSceneNow("two"));
    const std::vector<GameObject*>& roots = world.activeScene()->roots();
    // Stops the test here if the count is wrong, because the checks below index the roots by their
    // place in the file, with Refs at 6.
    ASSERT_EQ(roots.size(), 7u);
    Probe* refs = roots[6]->GetComponent<Probe>();
    GameObject* secondA = roots[1];
    // "A/B" fits three objects: two children named B under the second A, and the root whose own
    // name contains the slash. The first child is read earliest and wins.
    EXPECT_EQ(refs->other, secondA->children()[0]) << "the first A has no B: the second A's first B";
    EXPECT_EQ(refs->list, (std::vector<Handle<GameObject>>{
                              secondA->children()[0]->children()[0],
                              roots[0]->children()[0],
                              roots[2]->children()[0],  // a nameless parent's child goes by its own name, read first
                              roots[5]->children()[0],
                              roots[0],
                              secondA->children()[0],  // before the root named "A/B"
                          }));
}

TEST_F(SceneLoadingTest, UnknownSceneIsAnError) {
    // The name is not in the index, so there is no file to open; the error still has to say which
    // name was asked for.
    LogCapture log;
    EXPECT_FALSE(world.LoadSceneNow("nowhere"));
    EXPECT_TRUE(log.contains(LogLevel::Error, "nowhere"));
}

TEST_F(SceneLoadingTest, TemplatesInstantiateWithoutParentAndRejectEscapingNames) {
    dir.write("templates/crate.json", R"({"object": {"name": "Crate", "components": [{"type": "Probe", "label": "crate"}],
                                          "children": [{"name": "Lid"}]}})");
    ASSERT_TRUE(world.LoadSceneNow("two"));
    // The template is asked for by bare name, without folder or extension. Position and rotation
    // come from the call, and without a parent the object becomes a root.
    GameObject* crate = world.Instantiate("crate", {0, 1, 0}, Quat::Euler(0, 90, 0));
    ASSERT_NE(crate, nullptr);
    EXPECT_EQ(crate->parent(), nullptr);
    EXPECT_EQ(crate->transform().position(), (Vec3{0, 1, 0}));
    EXPECT_NE(crate->FindChild("Lid"), nullptr);
    LogCapture log;
    // Leads out of the templates folder to a scene file that the fixture really did write, so the
    // null result comes from rejecting the name and not from a missing file.
    EXPECT_EQ(world.Instantiate("../scenes/one", {}, {}), nullptr);
    EXPECT_EQ(log.count(LogLevel::Error), 1);
}

// A template names its own objects with "~" paths, wherever a scene places it and under whatever
// name; a host lays keys over any object of it through "overrides".
constexpr const char* kPanelTemplate = R"({"object": {"name": "Panel",
    "components": [{"type": "Probe", "label": "panel", "other": "~/Body/Knob", "peer": "~"},
                   {"type": "EventHolder", "onFire": [{"target": "~/Body/Knob", "component": "Probe", "method": "Bump"}]}],
    "children": [{"name": "Body", "children": [{"name": "Knob", "components": [{"type": "Probe", "label": "knob"}]}]}]}})";

TEST_F(SceneLoadingTest, TemplatePathsNameTheTemplatesOwnObjectsWhereverItIsPlaced) {
    dir.write("templates/panel.json", kPanelTemplate);
    // Three placements of one template: two renamed below Menu and one at the root under the
    // template's own name, so a path that relied on the name Panel would fail for the first two.
    dir.write("scenes/one.json", R"({"objects": [
      {"name": "Menu", "children": [{"name": "Left", "template": "panel"}, {"name": "Right", "template": "panel"}]},
      {"name": "Panel", "template": "panel"}]})");
    ASSERT_TRUE(world.LoadSceneNow("one"));
    for (const char* root : {"Menu/Left", "Menu/Right", "Panel"}) {
        GameObject* panel = world.FindByPath(root);
        ASSERT_NE(panel, nullptr) << root;
        Probe* p = panel->GetComponent<Probe>();
        EXPECT_EQ(p->other, world.FindByPath(std::string(root) + "/Body/Knob")) << root;
        // A bare "~" is the template's root object, so peer leads back to the Probe that holds it.
        EXPECT_EQ(p->peer, p) << root;
        panel->GetComponent<EventHolder>()->onFire.Invoke();
        // Checked after each panel's own event. If "~" led to Menu/Left from everywhere, the knob
        // in Menu/Right would still read 0 here.
        EXPECT_EQ(world.FindByPath(std::string(root) + "/Body/Knob")->GetComponent<Probe>()->counter, 1) << root;
    }
    GameObject* made = world.Instantiate("panel", {}, {});
    ASSERT_NE(made, nullptr);
    // References inside a template must also be filled when it is created at run time, with no
    // scene file around it.
    EXPECT_NE(made->GetComponent<Probe>()->other, nullptr);

    // Solo is written out in the scene and does not come from a template, so "~" has no root to
    // stand for and the load is refused.
    dir.write("scenes/one.json", R"({"objects": [{"name": "Solo", "components": [{"type": "Probe", "other": "~/Knob"}]}]})");
    std::string error;
    LogCapture log;
    EXPECT_FALSE(world.LoadSceneNow("one", &error));
    EXPECT_NE(error.find("not one"), std::string::npos) << error;
}

TEST_F(SceneLoadingTest, OverridesLayKeysOverTheTemplatesObjects) {
    dir.write("templates/panel.json", kPanelTemplate);
    // The key "" addresses the template's root, and other keys are paths below it without "~".
    // Components are matched by type: naming Probe changes the keys given on the existing one,
    // while entries under children are added to the object.
    dir.write("scenes/one.json", R"({"objects": [{"name": "Target", "components": [{"type": "Probe", "label": "target"}]},
      {"name": "Host", "template": "panel", "overrides": {
        "": {"components": [{"type": "EventHolder", "onFire": [{"target": "Target", "component": "Probe", "method": "Bump"}]}]},
        "Body/Knob": {"active": false, "components": [{"type": "Probe", "label": "turned", "counter": 4}],
                      "children": [{"name": "Added"}]}}}]})");
    ASSERT_TRUE(world.LoadSceneNow("one"));
    GameObject* knob = world.FindByPath("Host/Body/Knob");
    ASSERT_NE(knob, nullptr);
    EXPECT_FALSE(knob->activeSelf());
    EXPECT_EQ(knob->GetComponent<Probe>()->label, "turned");
    EXPECT_EQ(knob->GetComponent<Probe>()->counter, 4);
    EXPECT_EQ(knob->GetComponents<Probe>().size(), 1u) << "laid over, not added";
    EXPECT_NE(world.FindByPath("Host/Body/Knob/Added"), nullptr);
    world.FindByPath("Host")->GetComponent<EventHolder>()->onFire.Invoke();
    // The template's onFire would have bumped the knob. A count of 1 on Target shows that the
    // host's list was used.
    EXPECT_EQ(world.FindByPath("Target")->GetComponent<Probe>()->counter, 1) << "the host's event replaced the template's";

    struct Case {
        const char* overrides;
        const char* mentions;
    } cases[] = {
        {R"({"Body/Nope": {"active": false}})", "no object 'Nope'"},
        {R"({"Body": {"components": [{"type": "Quiet"}]}})", "no component 'Quiet'"},
        {R"({"Body": {"name": "Renamed"}})", "cannot be overridden"},
        {R"([1])", "expected an object"},
    };
    // The four refusals cover a path that leads nowhere, a component the addressed object lacks, a
    // key that may not be changed, and overrides that are not an object at all.
    for (const Case& c : cases) {
        dir.write("scenes/two.json", std::string(R"({"objects": [{"name": "Host", "template": "panel", "overrides": )") +
                                         c.overrides + "}]}");
        std::string error;
        LogCapture log;
        EXPECT_FALSE(world.LoadSceneNow("two", &error)) << c.overrides;
        EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
        // The mistake is in the scene that places the template, so that file must be named in the
        // error.
        EXPECT_NE(error.find("scenes/two.json"), std::string::npos) << "names the file: " << error;
    }
}

}  // namespace
}  // namespace unseen::test
