/*
 * Wires sound into a world: registers the component types, picks the OpenAL output or the silent
 * one, and installs the loaders for clips and the mixer. StartOpeningAudio leaves its opener in
 * the world's services, where InstallAudio finds it and takes the output, so it has to run first
 * to have an effect. The audio system is then built on that output, and the loaders share its
 * mixer and output.
 */
#include "engine/audio/audio_module.h"

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_device_opening.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/null_audio_backend.h"
#include "engine/audio/openal_backend.h"
#include "engine/core/log.h"

namespace unseen {

void RegisterAudioTypes(TypeRegistry& registry) {
    registry.Component<AudioSource>("AudioSource");
    registry.Component<AudioListener>("AudioListener");
}

std::unique_ptr<AudioBackend> MakeAudioBackend(bool headless, const std::string& deviceName) {
    if (headless) return std::make_unique<NullAudioBackend>();
    std::string error;
    if (auto openal = OpenALBackend::Open(deviceName, error)) return openal;
    Log::Warning("Sound: " + error + "; the game runs silent");
    return std::make_unique<NullAudioBackend>();
}

void RegisterAudioLoaders(AssetStore& assets, std::shared_ptr<AudioMixer> mixer, std::weak_ptr<AudioBackend> output) {
    assets.RegisterLoader<AudioClip>([output](const std::string& fullPath, std::string& error) -> std::shared_ptr<AudioClip> {
        auto clip = LoadAudioClip(fullPath, error);
        if (!clip) return nullptr;
        // The output is held weakly, so the loader does not keep it alive between loads; once it
        // is gone, clips still load from their header alone. A refusal by Prepare fails the whole
        // load, with the error it set.
        if (auto out = output.lock(); out && !out->Prepare(clip, error)) return nullptr;
        return clip;
    });
    assets.RegisterLoader<AudioMixer>([mixer](const std::string&, std::string&) { return mixer; });
}

void RegisterAudioLoaders(AssetStore& assets, const AudioSystem& system) {
    RegisterAudioLoaders(assets, system.sharedMixer(), system.weakBackend());
}

void StartOpeningAudio(ModuleContext& context) {
    if (!context.config.headless) context.world.services().Set<AudioDeviceOpening>(context.Keep(std::make_unique<AudioDeviceOpening>()));
}

void InstallAudio(ModuleContext& context) {
    auto mixer = std::make_shared<AudioMixer>();
    std::unique_ptr<AudioBackend> backend;
    if (auto* opening = context.world.services().Get<AudioDeviceOpening>()) {
        backend = opening->Take();
        // Take gives up its output only once, so the spent opener is withdrawn from the services.
        context.world.services().Set<AudioDeviceOpening>(nullptr);
    }
    // Reached with an empty backend when headless or when StartOpeningAudio did not run; the
    // device is then opened here, on the calling thread.
    if (!backend) backend = MakeAudioBackend(context.config.headless);
    auto* system = context.Keep(std::make_unique<AudioSystem>(std::move(backend), mixer));
    RegisterAudioLoaders(context.world.assets(), *system);
    system->Attach(context.world);
}

}  // namespace unseen
