#pragma once
// The audio module's hooks for the executable, plus the pieces tests and tools build worlds from.
#include <memory>
#include <string>

#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_mixer.h"
#include "engine/core/asset.h"
#include "engine/core/reflection.h"
#include "engine/platform/module_context.h"

namespace unseen {

class AudioSystem;

// AudioSource and AudioListener.
void RegisterAudioTypes(TypeRegistry& registry);

// Starts opening the sound device on a worker (not with --headless), for InstallAudio to take: call
// it before the window opens, so the two start side by side.
void StartOpeningAudio(ModuleContext& context);

// The audio server: OpenAL on the default device (the one StartOpeningAudio opened, when it ran), or the silent output with --headless or when
// there is no sound device (one warning). Clips load from content either way, so lengths are known.
void InstallAudio(ModuleContext& context);

// The silent output when `headless`, else OpenAL on `deviceName` (empty: the default), falling back
// to the silent output with one warning.
std::unique_ptr<AudioBackend> MakeAudioBackend(bool headless, const std::string& deviceName = {});

// Loaders for AudioClip (a .ogg or .wav content path) and AudioMixer (any path gives `mixer`). Each
// clip read is handed to `output` while it lives (a device takes the sound at once; the silent
// output decodes nothing); without one, clips are decoded on their first Start.
void RegisterAudioLoaders(AssetStore& assets, std::shared_ptr<AudioMixer> mixer, std::weak_ptr<AudioBackend> output = {});
// The same for `system`'s mixer and output.
void RegisterAudioLoaders(AssetStore& assets, const AudioSystem& system);

}  // namespace unseen
