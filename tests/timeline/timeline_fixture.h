#pragma once
// A world with the timeline, animation and (silent) audio servers, a scratch content folder, and a
// small component that signals call and curves drive.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/anim/animation_system.h"
#include "engine/audio/audio_module.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/null_audio_backend.h"
#include "engine/core/world.h"
#include "engine/timeline/timeline_module.h"
#include "engine/timeline/timeline_player.h"
#include "engine/timeline/timeline_system.h"
#include "tests/support/temp_dir.h"

namespace unseen::test {

// Every call a signal makes lands in `journal` with the timeline time of the player named "Player".
class Cue : public Component {
public:
    inline static std::vector<std::string>* journal = nullptr;
    float level = 0;
    Vec3 offset{};
    int enables = 0;
    Handle<TimelinePlayer> player;  // for calls that steer a player from inside its own timeline

    static void Reflect(TypeBuilder<Cue>& b) {
        b.field("level", &Cue::level)
            .field("offset", &Cue::offset)
            .field("player", &Cue::player)
            .method("Hit", &Cue::Hit)
            .method("Say", &Cue::Say)
            .method("StopPlayer", &Cue::StopPlayer)
            .method("HidePlayer", &Cue::HidePlayer)
            .method("RebuildPlayer", &Cue::RebuildPlayer);
    }
    void OnEnable() override { ++enables; }
    void Hit(int n) { log("Hit " + std::to_string(n)); }
    void Say(const std::string& text) { log("Say " + text); }
    void StopPlayer() {
        log("StopPlayer");
        player->Stop();
    }
    void HidePlayer() {
        log("HidePlayer");
        player->gameObject().SetActive(false);
    }
    void RebuildPlayer() {
        log("RebuildPlayer");
        player->RebuildGraph();
    }
    void log(const std::string& what) {
        if (journal) journal->push_back(gameObject().name() + "." + what);
    }
};

class TimelineTest : public ::testing::Test {
protected:
    static constexpr float kFrame = 0.125f;  // exact in binary, so times add up without drift

    TimelineTest()
        : assets(dir.path()),
          audio(std::make_unique<NullAudioBackend>(), std::make_shared<AudioMixer>()),
          world(registry, assets) {
        RegisterAudioTypes(registry);
        RegisterTimelineTypes(registry);
        registry.Component<Cue>("Cue");
        RegisterAnimationLoaders(assets);
        RegisterAudioLoaders(assets, audio.sharedMixer());
        audio.Attach(world);
        AttachTimelineSystem(world, system);
        world.time().fixedDeltaTime = kFrame;
        Cue::journal = &journal;
        std::filesystem::create_directories(dir.file("sounds"));
        std::filesystem::copy_file(std::string(UNSEEN_TEST_CONTENT_DIR) + "/sounds/ambience.ogg", dir.file("sounds/drone.ogg"));
    }
    ~TimelineTest() override {
        world.DestroyAllObjects();
        Cue::journal = nullptr;
    }

    void WriteTimeline(const std::string& name, const std::string& text) { dir.write("timelines/" + name, text); }

    // The objects every test scene has: "Player" (a TimelinePlayer on timelines/t.timeline.json with
    // the given extra fields), "A" and "B" (Cues, A with a child "A/Arm"), "Lamp" (inactive Cue) and
    // "Speaker" (an AudioSource), plus `extraObjects`.
    bool LoadScene(const std::string& playerFields = "", const std::string& extraObjects = "") {
        std::string scene = R"({"objects": [
          {"name": "A", "components": [{"type": "Cue", "player": "Player"}], "children": [{"name": "Arm", "components": [{"type": "Cue"}]}]},
          {"name": "B", "components": [{"type": "Cue", "player": "Player"}]},
          {"name": "Lamp", "active": false, "components": [{"type": "Cue"}]},
          {"name": "Speaker", "components": [{"type": "AudioSource", "playOnAwake": false}]},
          {"name": "Player", "components": [{"type": "TimelinePlayer", "timeline": "timelines/t.timeline.json")" +
                            (playerFields.empty() ? "" : ", " + playerFields) + "}]}" +
                            (extraObjects.empty() ? "" : ", " + extraObjects) + "]}";
        dir.write("scenes/s.json", scene);
        if (world.sceneList().IndexOf("s") < 0) world.sceneList().Add({"s", "scenes/s.json"});
        std::string error;
        bool ok = world.LoadSceneNow("s", &error);
        EXPECT_TRUE(ok) << error;
        player = ok ? world.FindByPath("Player")->GetComponent<TimelinePlayer>() : nullptr;
        return ok;
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Tick(kFrame);
    }
    void Run(double seconds) { Frames(static_cast<int>(seconds / kFrame + 0.5)); }

    Cue& cue(const char* path) { return *world.FindByPath(path)->GetComponent<Cue>(); }
    GameObject& object(const char* path) { return *world.FindByPath(path); }
    AudioSource& speaker() { return *world.FindByPath("Speaker")->GetComponent<AudioSource>(); }

    TempDir dir;
    TypeRegistry registry;
    AssetStore assets;
    AudioSystem audio;        // outlive the world, whose sources and players unregister from them
    TimelineSystem system;
    World world;
    std::vector<std::string> journal;
    TimelinePlayer* player = nullptr;
};

}  // namespace unseen::test
