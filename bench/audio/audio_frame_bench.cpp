// The audio server's share of a frame: 24 moving positioned sources, each playing its clip, every
// third with a one-shot over it (32 voices, OpenAL's whole pool), on the silent output and on OpenAL (a loopback device, so no sound card is needed).
// Also counts the heap allocations a steady frame makes (a replaced global allocator; the goal is
// none).
#include <benchmark/benchmark.h>

#include "bench/support/frame_loop.h"

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_module.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/null_audio_backend.h"
#include "engine/audio/openal_backend.h"
#include "engine/core/world.h"



namespace unseen {
namespace {

std::shared_ptr<AudioClip> Tone(float seconds) {
    const int rate = 22050;
    std::vector<int16_t> s(size_t(seconds * rate));
    for (size_t i = 0; i < s.size(); ++i) s[i] = int16_t(8000 * std::sin(0.12 * double(i)));
    return std::make_shared<AudioClip>(std::move(s), 1, rate);
}

void RunFrames(benchmark::State& state, std::unique_ptr<AudioBackend> backend) {
    TypeRegistry registry;
    AssetStore assets;
    AudioSystem system(std::move(backend), std::make_shared<AudioMixer>());
    World world(registry, assets);
    RegisterAudioTypes(registry);
    system.Attach(world);
    GameObject* camera = world.CreateObject("Main Camera");
    camera->AttachComponent(std::make_unique<AudioListener>());
    auto loop = Tone(2.0f), shot = Tone(30.0f);
    std::vector<AudioSource*> sources;
    for (int i = 0; i < 24; ++i) {
        auto* s = static_cast<AudioSource*>(world.CreateObject("Emitter")->AttachComponent(std::make_unique<AudioSource>()));
        s->clip = loop;
        s->loop = true;
        s->spatialBlend = 1;
        s->Play();
        if (i % 3 == 0) s->PlayOneShot(shot);
        sources.push_back(s);
    }
    world.Tick(1.0f / 60);
    long frames = 0;
    bench::RunFramesCountingAllocations(state, [&] {
        float t = float(frames) / 60;
        for (size_t i = 0; i < sources.size(); ++i) sources[i]->transform().setPosition({std::sin(t + i), 0, std::cos(t + i) * 5});
        camera->transform().setEulerAngles({0, t * 10, 0});
        system.OnFrame(FramePhase::Input, world);
        system.OnFrame(FramePhase::AfterUpdate, world);
        ++frames;
    });
    state.counters["voices"] = 32;
}

void BM_AudioFrameSilentOutput(benchmark::State& state) { RunFrames(state, std::make_unique<NullAudioBackend>()); }
BENCHMARK(BM_AudioFrameSilentOutput);

void BM_AudioFrameOpenAL(benchmark::State& state) {
    std::string error;
    auto loopback = OpenALBackend::OpenLoopback(44100, error);
    if (!loopback) {
        state.SkipWithError(("no OpenAL loopback device: " + error).c_str());
        return;
    }
    RunFrames(state, std::move(loopback));
}
BENCHMARK(BM_AudioFrameOpenAL);

// Two long loops streamed from their Ogg files (the level's music and ambience): the frame's share
// is the refill, a chunk decoded per stream every 22 frames or so. The mix runs between frames,
// outside the timing, so OpenAL uses up the queued sound as a device would.
struct StreamedLoops {
    TypeRegistry registry;
    AssetStore assets{UNSEEN_TEST_CONTENT_DIR};
    std::unique_ptr<AudioSystem> system;
    std::unique_ptr<World> world;
    OpenALBackend* output = nullptr;
    std::vector<AudioSource*> sources;

    bool Open(std::string& error) {
        auto loopback = OpenALBackend::OpenLoopback(44100, error);
        if (!loopback) return false;
        output = loopback.get();
        system = std::make_unique<AudioSystem>(std::move(loopback), std::make_shared<AudioMixer>());
        world = std::make_unique<World>(registry, assets);
        RegisterAudioTypes(registry);
        RegisterAudioLoaders(assets, *system);
        system->Attach(*world);
        for (const char* file : {"sounds/chase.ogg", "sounds/ambience.ogg"}) {
            auto* s = static_cast<AudioSource*>(world->CreateObject("Speaker")->AttachComponent(std::make_unique<AudioSource>()));
            s->clip = assets.Load<AudioClip>(file, error);
            if (!s->clip) return false;
            s->loop = true;
            sources.push_back(s);
        }
        return true;
    }
    ~StreamedLoops() {
        if (world) world->DestroyAllObjects();
    }
};

void BM_AudioFrameOpenALStreams(benchmark::State& state) {
    StreamedLoops loops;
    std::string error;
    if (!loops.Open(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (AudioSource* s : loops.sources) s->Play();
    std::vector<float> mix(735 * 2);
    bench::RunFramesCountingAllocationsBetween(
        state, [&] { loops.output->RenderSamples(mix.data(), 735); },
        [&] { loops.system->OnFrame(FramePhase::Input, *loops.world); });
    state.counters["streams"] = 2;
}
BENCHMARK(BM_AudioFrameOpenALStreams)->Iterations(2000);

// Play on a streamed clip: opening its file and decoding the first 1.5 s into the queue.
void BM_AudioStreamStart(benchmark::State& state) {
    StreamedLoops loops;
    std::string error;
    if (!loops.Open(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (auto _ : state) {
        loops.sources[0]->Play();
        state.PauseTiming();
        loops.sources[0]->Stop();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AudioStreamStart)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace unseen

BENCHMARK_MAIN();
