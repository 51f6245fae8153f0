// Timeline players: a frame of one player running a looping 60 s timeline of ten tracks (three
// animation, two activation, three signal, two audio), with the heap allocations a frame makes
// (counted by a replaced global allocator; the goal is none: the timeline's step allocates nothing,
// and what remains is GameObject::SetActive's list of changed objects, once for each of the four
// switches the activation tracks make in a 3600-frame loop); and the skip of a 60 s timeline at
// root speed 10000, with the frames it takes to finish.
#include <benchmark/benchmark.h>

#include "bench/support/frame_loop.h"

#include "engine/anim/animation_system.h"
#include "engine/audio/audio_module.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/null_audio_backend.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/timeline/timeline_module.h"
#include "engine/timeline/timeline_player.h"
#include "engine/timeline/timeline_system.h"

namespace unseen {
namespace {

// Target of the timeline's "Level" curve and of its three signal tracks. The names given in
// Reflect are the ones the timeline's JSON uses, so a rename has to be made in both.
class Counter : public Component {
public:
    float level = 0;
    long hits = 0;
    static void Reflect(TypeBuilder<Counter>& b) { b.field("level", &Counter::level).method("Hit", &Counter::Hit); }
    void Hit(int n) { hits += n; }
};

// Builds the inside of a marker array, with marker i at `offset + i * every` seconds. Markers(20,
// 3, 0.5) gives 0.5, 3.5 and so on to 57.5, which stays inside the 60 s timeline. A count of 0
// gives an empty list, still valid between the brackets.
std::string Markers(int count, double every, double offset) {
    std::string list;
    for (int i = 0; i < count; ++i) {
        if (!list.empty()) list += ", ";
        list += R"({"time": )" + std::to_string(offset + i * every) + R"(, "component": "Counter", "method": "Hit", "arg": 1})";
    }
    return list;
}

// The bindings name objects that Stage creates, so the two must agree. The activation clips give
// four switches a loop: Lamp on at 10 and off at 30, Glow off at 5 and on at 40. Glow's last clip
// ends at 60 and its first starts at 0, so the wrap adds none.
std::string TenTracks() {
    return R"({"duration": 60, "tracks": [
      {"name": "Pan", "type": "animation", "binding": "Rig", "clips": [{"start": 0, "duration": 60, "curves": [
         {"property": "localPosition", "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 30, "value": [3, 1, 0]}, {"time": 60, "value": [0, 0, 6]}]},
         {"property": "localEulerAngles", "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 60, "value": [0, 90, 0]}]}]}]},
      {"name": "Arm", "type": "animation", "binding": "Rig", "clips": [{"start": 0, "duration": 30, "curves": [
         {"path": "Arm", "property": "localScale.y", "keys": [{"time": 0, "value": 1}, {"time": 30, "value": 2}]}]},
         {"start": 30, "duration": 30, "clip": "animations/enemy_idle.clip.json"}]},
      {"name": "Level", "type": "animation", "binding": "Rig", "clips": [{"start": 0, "duration": 60, "curves": [
         {"component": "Counter", "field": "level", "keys": [{"time": 0, "value": 0}, {"time": 60, "value": 1}]}]}]},
      {"name": "Lamp", "type": "activation", "binding": "Lamp", "clips": [{"start": 10, "duration": 20}]},
      {"name": "Glow", "type": "activation", "binding": "Glow", "clips": [{"start": 0, "duration": 5}, {"start": 40, "duration": 20}]},
      {"name": "Cues A", "type": "signal", "binding": "Rig", "markers": [)" + Markers(20, 3, 0.5) + R"(]},
      {"name": "Cues B", "type": "signal", "binding": "Rig", "markers": [)" + Markers(20, 3, 1.5) + R"(]},
      {"name": "Cues C", "type": "signal", "binding": "Rig", "markers": [)" + Markers(60, 1, 0.25) + R"(]},
      {"name": "Music", "type": "audio", "binding": "Speaker", "clips": [{"start": 0, "clip": "sounds/chase.ogg"},
         {"start": 20, "clip": "sounds/ambience.ogg"}]},
      {"name": "Steps", "type": "audio", "binding": "Feet", "clips": [{"start": 2, "clip": "sounds/step_a.ogg"},
         {"start": 40, "clip": "sounds/step_b.ogg"}]}]})";
}

// `audio` and `system` are declared before `world`, so they outlive it. `player` is a plain
// pointer to a component of the Director object and is valid only until the objects are destroyed.
struct Stage {
    TypeRegistry registry;
    AssetStore assets{UNSEEN_TEST_CONTENT_DIR};
    AudioSystem audio{std::make_unique<NullAudioBackend>(), std::make_shared<AudioMixer>()};
    TimelineSystem system;
    World world{registry, assets};
    std::shared_ptr<TimelineAsset> timeline = std::make_shared<TimelineAsset>();
    TimelinePlayer* player = nullptr;

    explicit Stage(TimelineWrapMode wrap) {
        // Types and loaders are registered before the timeline is parsed, because parsing is
        // handed both the registry and the asset store.
        RegisterAudioTypes(registry);
        RegisterTimelineTypes(registry);
        registry.Component<Counter>("Counter");
        RegisterAnimationLoaders(assets);
        RegisterAudioLoaders(assets, audio.sharedMixer());
        audio.Attach(world);
        AttachTimelineSystem(world, system);
        world.time().fixedDeltaTime = 1.0f / 60.0f;
        std::string error;
        if (!ParseTimeline(Json::parse(TenTracks()), registry, assets, *timeline, error)) Log::Error(error);
        GameObject* rig = world.CreateObject("Rig");
        rig->AddComponent<Counter>();
        world.CreateObject("Arm", rig);
        world.CreateObject("Head", world.CreateObject("Body", rig));  // the enemy idle clip's bones
        // Lamp starts inactive because its clip begins at 10 s, while Glow stays active because
        // its first clip begins at 0.
        world.CreateObject("Lamp")->SetActive(false);
        world.CreateObject("Glow");
        world.CreateObject("Speaker")->AddComponent<AudioSource>()->playOnAwake = false;
        world.CreateObject("Feet")->AddComponent<AudioSource>()->playOnAwake = false;
        GameObject* o = world.CreateObject("Director");
        // The director is inactive while its player is filled in, so that the timeline and wrap
        // mode are already set when it is activated.
        o->SetActive(false);
        player = o->AddComponent<TimelinePlayer>();
        player->timeline = timeline;
        player->wrapMode = wrap;
        o->SetActive(true);
    }
    ~Stage() { world.DestroyAllObjects(); }
};

// Looping keeps the player busy however many iterations are run. A loop is 60 s at 60 frames a
// second, or 3600 frames, so four allocations a loop average out at about 0.001 a frame.
void BM_TenTrackFrame(benchmark::State& state) {
    Stage stage(TimelineWrapMode::Loop);
    for (int i = 0; i < 120; ++i) stage.world.Tick(1.0f / 60.0f);  // past the first clips
    bench::RunFramesCountingAllocations(state, [&] { stage.world.Tick(1.0f / 60.0f); });
}
BENCHMARK(BM_TenTrackFrame)->Unit(benchmark::kMicrosecond);

// Wrap mode None matters here, since the inner loop waits for the player to stop. At speed 10000 a
// tick of 1/60 s stands for about 167 s of timeline, well over its 60 s.
void BM_SkipSixtySecondsAtTenThousand(benchmark::State& state) {
    long frames = 0, skips = 0;
    std::unique_ptr<Stage> stage;
    for (auto _ : state) {
        state.PauseTiming();  // a fresh stage for every skip, not timed
        // The old stage is destroyed before the new one is built; assigning alone would have both
        // alive for a moment.
        stage.reset();
        stage = std::make_unique<Stage>(TimelineWrapMode::None);
        // One ordinary tick gets the player going before the clock resumes, so starting up is not
        // part of the skip.
        stage->world.Tick(1.0f / 60.0f);
        state.ResumeTiming();
        stage->player->RebuildGraph();
        stage->player->SetRootSpeed(10000);
        while (stage->player->isPlaying()) {
            stage->world.Tick(1.0f / 60.0f);
            ++frames;
        }
        ++skips;
    }
    stage.reset();
    // Frames are summed over all the skips and averaged: 200 frames over 100 skips would read 2.
    // With no skips the counter is 0 rather than a division by zero.
    state.counters["frames_to_finish"] = skips ? static_cast<double>(frames) / static_cast<double>(skips) : 0.0;
}
BENCHMARK(BM_SkipSixtySecondsAtTenThousand)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace unseen

BENCHMARK_MAIN();
