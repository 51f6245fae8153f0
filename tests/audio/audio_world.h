#pragma once
// A world with the audio server installed on a given output, and clips made in memory.
#include <cmath>
#include <memory>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_module.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/null_audio_backend.h"
#include "engine/core/world.h"

namespace unseen::test {

// A mono sine of `seconds` at `amplitude` (0..1).
inline std::shared_ptr<AudioClip> SineClip(float seconds, float hz = 441, float amplitude = 0.25f, int rate = 22050) {
    std::vector<int16_t> s(size_t(std::lround(seconds * rate)));
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = int16_t(std::lround(amplitude * 32767 * std::sin(2 * M_PI * hz * double(i) / rate)));
    auto clip = std::make_shared<AudioClip>(std::move(s), 1, rate);
    clip->setPath("test/sine.wav");
    return clip;
}

class AudioWorld {
public:
    explicit AudioWorld(std::unique_ptr<AudioBackend> backend, std::string contentRoot = {})
        : assets(std::move(contentRoot)), system(std::move(backend), std::make_shared<AudioMixer>()), world(registry, assets) {
        RegisterAudioTypes(registry);
        RegisterAudioLoaders(assets, system);
        system.Attach(world);
    }

    AudioSource* AddSource(const char* name, std::shared_ptr<AudioClip> clip = nullptr, bool playOnAwake = false) {
        GameObject* o = world.CreateObject(name);
        o->SetActive(false);  // fields first, as a scene file would set them
        auto* source = static_cast<AudioSource*>(o->AttachComponent(std::make_unique<AudioSource>()));
        source->clip = std::move(clip);
        source->playOnAwake = playOnAwake;
        o->SetActive(true);
        return source;
    }

    TypeRegistry registry;
    AssetStore assets;
    AudioSystem system;  // outlives the world: sources unregister as the world tears down
    World world;
};

}  // namespace unseen::test
