#pragma once
// A world with the audio server installed on a given output, and clips made in memory.
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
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

// ---- WAV files built byte by byte ----

inline std::string LE(uint32_t v, int bytes) {
    std::string s;
    for (int i = 0; i < bytes; ++i) s.push_back(char((v >> (8 * i)) & 0xFF));
    return s;
}

inline std::string Wav(int format, int channels, int rate, int bits, const std::string& data, bool extensible = false) {
    std::string fmt = LE(extensible ? 0xFFFE : format, 2) + LE(channels, 2) + LE(rate, 4) +
                      LE(rate * channels * bits / 8, 4) + LE(channels * bits / 8, 2) + LE(bits, 2);
    if (extensible) fmt += LE(22, 2) + LE(bits, 2) + LE(0, 4) + LE(format, 2) + std::string(14, '\0');
    std::string body = "WAVE" + std::string("fmt ") + LE(fmt.size(), 4) + fmt + "data" + LE(data.size(), 4) + data;
    return "RIFF" + LE(body.size(), 4) + body;
}

// SineClip's sound as a 16-bit WAV file, `channels` copies of it interleaved.
inline std::string SineWav(float seconds, float hz = 441, int channels = 1, int rate = 22050) {
    std::vector<int16_t> unused;
    std::string error, data;
    for (int16_t v : SineClip(seconds, hz, 0.25f, rate)->Pcm(unused, error))
        for (int c = 0; c < channels; ++c) data += LE(uint16_t(v), 2);
    return Wav(1, channels, rate, 16, data);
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
