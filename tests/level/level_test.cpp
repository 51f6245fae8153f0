// The game's level as it ships: it loads with every module installed and says nothing but
// information, every mesh and texture it names reads, its navigation mesh joins the player's
// start to every place the story sends the player, and its staging is docs/level-story.md's: every
// entry node has its trigger, every object the dialogue calls starts on or off as written, the
// objectives, enemy spots and notices are the document's, and every interactable shows its prompt
// without overlapping another (the player would stand in two and interact with neither). Rooms
// seen through an opening are never skipped by the renderer; rooms behind walls are, and so is the
// yard behind the house seen from before it.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/modules.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/dialogue/dialogue_runtime.h"
#include "engine/nav/navigation_server.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/primitive_colliders.h"
#include "engine/platform/module_context.h"
#include "engine/render/mesh_data.h"
#include "engine/render/camera_view.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/portal_visibility.h"
#include "engine/render/render_culling.h"
#include "engine/render/render_scene.h"
#include "engine/render/visibility_zone.h"
#include "engine/render/texture.h"
#include "game/enemy/EnemyHandler.h"
#include "game/settings/LocalizedText.h"
#include "game/story/EventTrigger.h"
#include "game/story/ObjectiveManager.h"
#include "tests/level/story_document.h"
#include "tests/support/temp_dir.h"

namespace unseen::test {
namespace {

// The tests share one loaded level and only read from it. A test that ticked the world, switched
// an object or started a conversation would change what the tests after it see, and the result
// would then depend on the order they run in.
class LevelScene : public ::testing::Test {
protected:
    // Loading the whole level is done once for the suite, not once for each test. A failed load
    // raises nothing here; it is kept in Loaded::loaded, which is why the tests begin by asserting
    // it before they touch the world.
    static void SetUpTestSuite() {
        shared() = std::make_unique<Loaded>();
    }
    // Destroys the level when the suite ends, so the world is not left to static destruction at
    // process exit.
    static void TearDownTestSuite() { shared().reset(); }

    // The order of the fields matters: the world is built from the registry and the assets, and
    // the module context from the world. Members are destroyed in reverse order, so what the world
    // was built from outlives it.
    struct Loaded {
        TempDir data;
        TypeRegistry registry;
        AssetStore assets{UNSEEN_TEST_CONTENT_DIR};
        std::unique_ptr<World> world;
        std::unique_ptr<ModuleContext> modules;
        std::vector<LogLine> lines;
        bool loaded = false;
        // The capture is opened first, so that lines logged by type registration, module
        // installation, loading and the first frames are all recorded. They are copied out at the
        // end because the capture is local to this constructor.
        Loaded() {
            LogCapture capture;
            RegisterAllTypes(registry);
            AppConfig config;
            config.headless = true;
            // Data and settings both go to a temporary directory of this suite, so the run does
            // not depend on what an earlier run or a player left behind.
            config.dataDir = config.configDir = data.path();
            config.contentDir = UNSEEN_TEST_CONTENT_DIR;
            world = std::make_unique<World>(registry, assets);
            // The fixed step is the same 1/60 s that is passed to Tick below.
            world->time().fixedDeltaTime = 1.0f / 60.0f;
            modules = std::make_unique<ModuleContext>(*world, config);
            std::string error;
            // Without the scene list there is nothing to load: the constructor stops with loaded
            // still false and no lines captured. The world and the modules already exist by now,
            // so the destructor has both to shut down.
            if (!world->sceneList().LoadFromFile(assets.fullPath("scenes/index.json"), error)) return;
            // The modules are installed before the scene is loaded, so its objects come to life in
            // a world that already has them.
            InstallModules(*modules);
            loaded = world->LoadSceneNow("level", &error);
            // Thirty ticks of 1/60 s are half a second of play. This is long enough for a contact
            // trigger around the player's start to fire, which the entry node test relies on when
            // it finds such a trigger gone.
            for (int i = 0; i < 30; ++i) world->Tick(1.0f / 60.0f);
            lines = capture.lines();
        }
        // A destructor's body runs before the members are destroyed, so the shutdown still has the
        // registry, the assets and the temporary directory at hand.
        ~Loaded() { ShutDown(modules, world); }
    };
    // The one holder of the level. It is null before the suite is set up and again after it is
    // torn down, so world() may be called only from within a test.
    static std::unique_ptr<Loaded>& shared() {
        static std::unique_ptr<Loaded> s;
        return s;
    }
    World& world() { return *shared()->world; }
    // An object by path, or by name anywhere (switched on or off).
    GameObject* object(const std::string& nameOrPath) {
        // A slash in the text decides the kind of lookup: "Level/Yard/FrontGate" is followed as a
        // path, while "Enemy" is searched for among all objects. The search keeps the first match
        // in the world's order, so an object looked up by bare name needs a unique name. Null
        // comes back when there is no match.
        if (nameOrPath.find('/') != std::string::npos) return world().FindByPath(nameOrPath, true);
        GameObject* found = nullptr;
        world().ForEachObject([&](GameObject& o) {
            if (!found && o.name() == nameOrPath) found = &o;
        });
        return found;
    }
    // The document is read and parsed on first use and kept for the rest of the process.
    static const StoryDocument& doc() {
        static const StoryDocument d = ReadStoryDocument();
        return d;
    }
    // A missing spot is recorded as a failure but does not stop the test. The origin is returned
    // in its place, so further failures that mention the same spot may be mere consequences of the
    // first.
    Vec3 spot(const std::string& name) {
        GameObject* o = world().FindByPath("Level/Spots/" + name);
        EXPECT_NE(o, nullptr) << name;
        return o ? o->transform().position() : Vec3{};
    }
};

TEST_F(LevelScene, LoadsAndRunsWithoutWarningsOrErrors) {
    ASSERT_TRUE(shared()->loaded);
    for (const LogLine& line : shared()->lines)
        EXPECT_EQ(line.level, LogLevel::Info) << LogLevelName(line.level) << ": " << line.text;
    ASSERT_NE(world().FindWithTag("Player"), nullptr);
    // Only the horizontal distance is compared, since the player's own height need not equal that
    // of the marker on the ground. The margin of 0.2 allows for a little movement during the ticks
    // already run.
    Vec3 start = spot("PlayerStart");
    Vec3 player = world().FindWithTag("Player")->transform().position();
    EXPECT_LT(std::hypot(player.x - start.x, player.z - start.z), 0.2f) << "the player starts at Spots/PlayerStart";
}

TEST_F(LevelScene, EveryMeshAndTextureItNamesReads) {
    ASSERT_TRUE(shared()->loaded);
    int meshes = 0;
    // Renderers on objects that are switched off are included, because the story may switch them
    // on later and a missing file would show only then.
    for (MeshRenderer* r : world().FindObjectsOfType<MeshRenderer>(true)) {
        std::string error;
        // Primitive meshes are known by name and have no file to read, so they are left out of
        // both the load and the count.
        if (!IsPrimitiveMeshName(r->mesh)) {
            ++meshes;
            EXPECT_TRUE(MeshAsset::Load(shared()->assets.fullPath(r->mesh), error)) << r->gameObject().path() << ": " << error;
        }
        if (r->albedoTexture)
            EXPECT_TRUE(Texture::Load(shared()->assets.fullPath(r->albedoTexture->path()), error))
                << r->gameObject().path() << ": " << error;
    }
    // Guards against a hollow pass: with no renderers found, the loop above would check nothing
    // and succeed.
    EXPECT_GT(meshes, 100) << "the level is built of generated meshes";
}

// The spot is a name under Level/Spots, and the second text is used only in failure messages.
struct Place {
    const char* spot;
    const char* where;
};

// Every room, the upper floor, the yard and each outbuilding.
const Place kPlaces[] = {
    {"HallFoot", "the hall"},           {"AtLivingRoom", "the living room"},   {"AtStudy", "the study"},
    {"AtDiningRoom", "the dining room"},  {"AtKitchen", "the kitchen"},          {"StairsTop", "the top of the stairs"},
    {"UpperLanding", "the upper landing"}, {"AtChildRoom", "the child's room"}, {"AtMasterBedroom", "the master bedroom"},
    {"AtGuestRoom", "the guest room"},    {"AtAtticRoom", "the attic room"},     {"BackPorch", "the back yard"},
    {"AtWell", "the well"},               {"Orchard", "the orchard"},          {"EastYard", "the east yard"},
    {"Neighbour", "the neighbour's fence"}, {"ShedInside", "inside the shed"}, {"BarnInside", "inside the barn"},
    {"Caretaker", "the caretaker in the barn"}, {"GreenhouseInside", "inside the greenhouse"}, {"Road", "the lane"},
};

// Each path is asked for from the player's start, so a place that is walkable in itself but cut
// off from the start fails too.
TEST_F(LevelScene, NavigationMeshJoinsTheStartToEveryPlace) {
    ASSERT_TRUE(shared()->loaded);
    auto* nav = world().services().Get<NavigationServer>();
    ASSERT_TRUE(nav && nav->hasNavMesh());
    Vec3 start = spot("PlayerStart");
    for (const Place& p : kPlaces) {
        Vec3 goal = spot(p.spot);
        NavMeshPath path;
        ASSERT_TRUE(nav->CalculatePath(start, goal, path)) << p.where;
        EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete) << p.where;
        // A complete status is not enough, because a path may end at the walkable point nearest to
        // a goal that lies off the mesh. The last corner is therefore compared with the goal
        // itself: 0.3 across the ground, and 0.5 in height, so that a path ending on the floor
        // below a room upstairs is noticed.
        Vec3 end = path.corners.back();
        EXPECT_LT(std::hypot(end.x - goal.x, end.z - goal.z), 0.3f) << p.where << " is off the walkable area; the path ends at " << end.x << ", " << end.z;
        EXPECT_LT(std::fabs(end.y - goal.y), 0.5f) << p.where << " is on another floor than its path ends";
    }
}

// Only the state of the doors is read here. That paths lead through them is shown by the
// navigation test above, whose goals include the attic room and the inside of the shed.
TEST_F(LevelScene, ClosedDoorsBlockThePlayerButNotThePath) {
    ASSERT_TRUE(shared()->loaded);
    for (const char* door : {"Level/House/Doors/AtticDoor", "Level/Shed/Doors/ShedDoor", "Level/Yard/FrontGate"}) {
        GameObject* closed = world().FindByPath(std::string(door) + "/Closed");
        GameObject* open = world().FindByPath(std::string(door) + "/Open");
        ASSERT_TRUE(closed && open) << door;
        EXPECT_TRUE(closed->activeSelf()) << door;
        EXPECT_FALSE(open->activeSelf()) << door;
    }
    // These two start with their closed half switched off, so the player can walk through the
    // house from the first moment; the sight test below also looks through both.
    for (const char* door : {"Level/House/Doors/FrontDoor", "Level/House/Doors/BackDoor"}) {
        GameObject* closed = world().FindByPath(std::string(door) + "/Closed");
        ASSERT_NE(closed, nullptr) << door;
        EXPECT_FALSE(closed->activeSelf()) << door << " stands open at the start";
    }
}

TEST_F(LevelScene, EveryEntryNodeIsStartedByItsDocumentedTrigger) {
    ASSERT_TRUE(shared()->loaded);
    ASSERT_FALSE(doc().entryRows.empty());
    for (const StoryDocument::Entry& e : doc().entryRows) {
        // The word is searched for in the whole cell, so a row whose notes contain "after"
        // anywhere is left out of this check.
        if (e.trigger.empty() || e.how.find("after") != std::string::npos) continue;  // reached by an override
        SCOPED_TRACE("node " + std::to_string(e.node) + ": " + e.trigger);
        // A cell may name several triggers, each with notes in brackets. For "`A` (interact) or
        // `B` (contact, once)" this keeps "`A` (interact", so that the notes of B are not demanded
        // of A. A cell without a bracket is kept whole.
        const std::string first = e.how.substr(0, e.how.find(')'));  // the first trigger's own notes
        GameObject* o = object(e.trigger);
        // A missing trigger is accepted only when the notes say both that it fires once on contact
        // and that it is at the player's start. Any other missing object fails at the assertion
        // below.
        if (!o && first.find("contact, once") != std::string::npos && first.find("PlayerStart") != std::string::npos) {
            // The player starts inside it: it has begun its conversation and gone.
            EXPECT_TRUE(DialogueRuntime::Instance().isActive());
            continue;
        }
        ASSERT_NE(o, nullptr);
        auto* t = o->GetComponent<EventTrigger>();
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->dialogueID, e.node);
        EXPECT_TRUE(t->activateDialogue);
        // The tag is also what the prompt test selects interactables by, so a trigger without it
        // would escape that test as well.
        if (first.find("interact") != std::string::npos) {
            EXPECT_EQ(o->tag(), EventTrigger::kInteractableTag);
            EXPECT_TRUE(t->disableMovement);
        }
        if (first.find("contact, once") != std::string::npos) EXPECT_TRUE(t->activateAndDestroyOnCollision);
        // The space belongs to the search: "off at the start" matches, a word such as "offer" does
        // not. A trigger whose notes say nothing of the kind is expected to be on.
        EXPECT_EQ(o->activeSelf(), first.find("off ") == std::string::npos) << "on or off at the start";
    }
}

TEST_F(LevelScene, ObjectsTheDialogueCallsStartOnOrOffAsDocumented) {
    ASSERT_TRUE(shared()->loaded);
    for (const auto& [name, state] : doc().startState) {
        // An object with several rows has their texts joined, so the phrase may stand in any one
        // of them. Objects with neither phrase make no claim about their start and are skipped.
        const bool on = state.find("on at the start") != std::string::npos, off = state.find("off at the start") != std::string::npos;
        if (!on && !off) continue;
        GameObject* o = object(name);
        ASSERT_NE(o, nullptr) << name;
        EXPECT_EQ(o->activeSelf(), on) << name << ": " << state;
    }
}

TEST_F(LevelScene, ObjectivesEnemySpotsAndNoticesAreTheDocuments) {
    ASSERT_TRUE(shared()->loaded);
    GameObject* story = object("Story");
    ASSERT_NE(story, nullptr);
    auto* objectives = story->GetComponent<ObjectiveManager>();
    ASSERT_NE(objectives, nullptr);
    std::vector<std::string> order;
    for (const Objective& o : objectives->objectives) {
        order.push_back(o.name);
        SCOPED_TRACE(o.name);
        EXPECT_EQ(o.notifyProgress, doc().notifyingObjectives.contains(o.name));
        // Sub-objectives are compared as sets, so their order is free, whereas the order of the
        // objectives themselves is compared below. An objective the document lacks makes at()
        // throw, which the test framework reports as a failure.
        std::set<std::string> subs;
        for (const SubObjective& sub : o.subObjectives) subs.insert(sub.name);
        EXPECT_EQ(subs, doc().objectives.at(o.name));
        auto wanted = doc().objectsToEnable.find(o.name);
        if (wanted == doc().objectsToEnable.end()) continue;
        // The check runs one way: each object the document names must be in the objective's list,
        // by name or by full path, but the list may hold more. Empty handles are passed over.
        for (const std::string& name : wanted->second) {
            bool listed = false;
            for (const Handle<GameObject>& h : o.objectsToEnable)
                listed = listed || (h && (h->name() == name || h->path() == name));
            EXPECT_TRUE(listed) << name << " is not switched on by it";
        }
    }
    EXPECT_EQ(order, doc().objectiveOrder);

    GameObject* enemy = object("Enemy");
    ASSERT_NE(enemy, nullptr);
    auto* handler = enemy->GetComponent<EnemyHandler>();
    ASSERT_NE(handler, nullptr);
    // The loop below indexes the list with the document's numbers. Equal sizes keep that in range
    // as long as the document counts from 0 without gaps.
    ASSERT_EQ(handler->enemyPositions.size(), doc().enemySpots.size());
    for (const auto& [index, spotName] : doc().enemySpots) {
        const Handle<GameObject>& at = handler->enemyPositions[index].transform;
        EXPECT_TRUE(at && at->name() == spotName) << index << " should be " << spotName;
    }

    for (const auto& [name, text] : doc().notifications) {
        GameObject* o = object(name);
        ASSERT_NE(o, nullptr) << name;
        auto* localized = o->GetComponent<LocalizedText>();
        ASSERT_NE(localized, nullptr) << name;
        EXPECT_EQ(localized->category + "." + localized->key, text) << name;
    }
}

// The prompt an interactable shows, by its name (docs/level-story.md's "Prompts").
std::string PromptFor(const std::string& name) {
    // The first matching prefix wins, so the three doors must stand before the general "Use_":
    // "Use_ShedDoor" gives "Open", and any other name beginning with "Use_" gives "Use". A name
    // that matches none falls through to "Inspect".
    const std::pair<const char*, const char*> kinds[] = {
        {"Talk_", "Talk"}, {"Pickup_", "PickUp"}, {"Read_", "Read"}, {"Use_FrontGate", "Open"}, {"Use_ShedDoor", "Open"},
        {"Use_AtticDoor", "Open"}, {"Use_", "Use"}};
    for (const auto& [prefix, prompt] : kinds)
        if (name.rfind(prefix, 0) == 0) return prompt;
    return "Inspect";
}

TEST_F(LevelScene, InteractablesShowTheirPromptAndNeverOverlap) {
    ASSERT_TRUE(shared()->loaded);
    auto* capsule = world().FindWithTag("Player")->GetComponent<CharacterController>();
    ASSERT_NE(capsule, nullptr);
    struct Volume {
        std::string name;
        Vec3 at, half;
    };
    std::vector<Volume> volumes;
    for (EventTrigger* t : world().FindObjectsOfType<EventTrigger>(true)) {
        GameObject& o = t->gameObject();
        if (!o.CompareTag(EventTrigger::kInteractableTag)) continue;
        const std::string name = o.name();
        GameObject* prompt = t->interactivePopUp.get();
        EXPECT_TRUE(prompt && prompt->name() == PromptFor(name)) << name << " shows " << (prompt ? prompt->path() : "no prompt");
        auto* box = o.GetComponent<BoxCollider>();
        ASSERT_NE(box, nullptr) << name;
        // The box is kept as a centre and half its size along the world's axes. This assumes the
        // interactable is neither rotated nor scaled.
        volumes.push_back({name, o.transform().position() + box->center, box->size * 0.5f});
    }
    ASSERT_GT(volumes.size(), 40u);
    // Two volumes overlap for the player when its capsule can touch both: closer than the capsule's
    // width on every axis. Alternatives at one place (a locked and an open door) are never on together.
    const float width = 2 * capsule->radius;
    for (size_t i = 0; i < volumes.size(); ++i)
        for (size_t j = i + 1; j < volumes.size(); ++j) {
            const Volume &a = volumes[i], &b = volumes[j];
            const Vec3 d = a.at - b.at;
            if (d.magnitude() < 1e-3f) continue;
            // One axis with enough distance is enough to be apart. With a capsule radius of 0.3
            // the width is 0.6, so two boxes with half sizes of 0.5 need 1.6 between their centres
            // on x or z; at 1.5 they still overlap. Height is compared without the width.
            const bool apart = std::fabs(d.x) >= a.half.x + b.half.x + width || std::fabs(d.y) >= a.half.y + b.half.y ||
                               std::fabs(d.z) >= a.half.z + b.half.z + width;
            EXPECT_TRUE(apart) << a.name << " and " << b.name << " overlap for the player";
        }
}

struct Sight {
    const char* spot;  // the eye 1.6 m above it, looking at the mesh's middle
    const char* mesh;
    bool shows;
    const char* why;
};

// Rows that must show and rows that must not are both needed: visibility that hid nothing would
// pass the first kind, and visibility that hid everything would pass the second.
const Sight kSights[] = {
    {"FrontPorch", "Level/House/Ground/Hall/Furniture", true, "through the open front door"},
    {"PlayerStart", "Level/House/Ground/LivingRoom/Furniture", true, "through the living room's front window"},
    {"BackPorch", "Level/House/Ground/Kitchen/Furniture", true, "through the kitchen's back window"},
    {"HallFoot", "Level/House/Ground/LivingRoom/Furniture", true, "through the living room's doorway"},
    {"AtStudy", "Level/House/Ground/Hall/Walls", true, "through the study's doorway"},
    {"StairsFoot", "Level/House/Upper/UpperHall/Walls", true, "up the stairwell"},
    {"UpperLanding", "Level/House/Ground/Hall/Floor", true, "down the stairwell"},
    {"AtWell", "Level/Barn/Furniture", true, "through the barn's doorway"},
    {"GreenhouseFront", "Level/Greenhouse/Furniture", true, "through the glass"},
    {"Road", "Level/House/Ground/DiningRoom/Furniture", true, "through the dining room's front window"},
    {"AtChildRoom", "Level/House/Upper/MasterBedroom/Furniture", false, "behind the wall between the bedrooms"},
    {"AtStudy", "Level/House/Upper/MasterBedroom/Furniture", false, "above the study's ceiling"},
    // The house's front hides the yard behind it from the front yard, but for what shows through it
    // and past its sides.
    {"FrontPorch", "Level/Yard/Paths/Tile 4.3", true, "through the open front and back doors"},
    {"PlayerStart", "Level/Yard/Ground/Ground 4.5", true, "past the house's east corner"},
    {"PlayerStart", "Level/Yard/YardProps/Tile 3.3", true, "the bushes before the house"},
    {"FrontPorch", "Level/Yard/Ground/Ground 6.2", false, "behind the house's front wall"},
};

TEST_F(LevelScene, RoomsSeenThroughOpeningsAreDrawnAndRoomsBehindWallsAreNot) {
    ASSERT_TRUE(shared()->loaded);
    RenderScene* scene = RenderScene::Of(world());
    ASSERT_NE(scene, nullptr);
    std::vector<VisibilityBox> zones, portals;
    CollectVisibility(*scene, zones, portals);
    ASSERT_FALSE(zones.empty()) << "the level has visibility zones";
    for (const Sight& s : kSights) {
        GameObject* o = world().FindByPath(s.mesh);
        ASSERT_NE(o, nullptr) << s.mesh;
        MeshRenderer* r = o->GetComponent<MeshRenderer>();
        ASSERT_NE(r, nullptr) << s.mesh;
        std::string error;
        auto asset = MeshAsset::Load(shared()->assets.fullPath(r->mesh), error);
        ASSERT_TRUE(asset) << error;
        const MeshData& m = asset->mesh;
        // The mesh's box in the world, as the renderer weighs it.
        const WorldBox box = WorldBox::Of((m.boundsMin + m.boundsMax) * 0.5f, (m.boundsMax - m.boundsMin) * 0.5f,
                                          o->transform().localToWorldMatrix());
        const Vec3 centre = box.centre;
        CameraView view;
        view.position = spot(s.spot) + Vec3{0, 1.6f, 0};
        // The camera faces the middle of the mesh's box, so a mesh reported as hidden is hidden by
        // what stands between, not because the eye looks elsewhere.
        view.rotation = Quat::LookRotation(centre - view.position);
        view.fieldOfView = 65;
        PortalView seen;
        seen.Compute(zones.data(), static_cast<int>(zones.size()), portals.data(), static_cast<int>(portals.size()),
                     view.position, view.viewProjectionMatrix());
        // If the view fell back to showing everything, the rows that expect a visible mesh would
        // pass without testing any opening. A spot used as an eye must therefore lie inside a
        // zone.
        EXPECT_FALSE(seen.showsEverything()) << s.spot << " stands in a zone";
        EXPECT_EQ(seen.MayShow(static_cast<uint32_t>(r->visibilityGroups), box.centre, box.halfSize), s.shows)
            << s.mesh << " from " << s.spot << ": " << s.why;
    }
}

TEST_F(LevelScene, NoGroundMeshOfTheYardReachesOverARoom) {
    // Lights are weighed against a mesh's box: a ground tile whose box held a building would take
    // every lamp inside it, lit through the walls.
    ASSERT_TRUE(shared()->loaded);
    RenderScene* scene = RenderScene::Of(world());
    ASSERT_NE(scene, nullptr);
    // The two outdoor zones are left out by name, since the ground is meant to lie in them. A
    // further outdoor zone would count as a room here until its name is added.
    std::vector<const VisibilityZone*> rooms;
    for (const VisibilityZone* z : scene->visibilityZones)
        if (z->gameObject().name() != "Yard" && z->gameObject().name() != "FrontYard") rooms.push_back(z);
    ASSERT_FALSE(rooms.empty());
    GameObject* ground = world().FindByPath("Level/Yard/Ground");
    ASSERT_NE(ground, nullptr);
    int pieces = 0;
    for (GameObject* piece : ground->children()) {
        MeshRenderer* r = piece->GetComponent<MeshRenderer>();
        if (!r) continue;
        std::string error;
        auto asset = MeshAsset::Load(shared()->assets.fullPath(r->mesh), error);
        ASSERT_TRUE(asset) << error;
        const Mat4 model = piece->transform().localToWorldMatrix();
        // Moving just the two extreme corners gives a true box only while the piece is not turned
        // or mirrored; otherwise lo could exceed hi on an axis.
        const Vec3 lo = model.transformPoint(asset->mesh.boundsMin), hi = model.transformPoint(asset->mesh.boundsMax);
        for (const VisibilityZone* z : rooms) {
            const Vec3 c = z->transform().position(), h = z->size * 0.5f;
            // The overlap on each axis is the smaller upper edge minus the larger lower edge. A
            // tile from 0 to 8 beside a room centred at 10 with half size 2 gives 8 - 8 = 0, so
            // touching edges are allowed. Height is ignored.
            const bool over = std::min(hi.x, c.x + h.x) - std::max(lo.x, c.x - h.x) > 1e-3f &&
                              std::min(hi.z, c.z + h.z) - std::max(lo.z, c.z - h.z) > 1e-3f;
            EXPECT_FALSE(over) << piece->name() << " reaches over " << z->gameObject().name();
        }
        ++pieces;
    }
    EXPECT_GT(pieces, 0);
}

}  // namespace
}  // namespace unseen::test
