#pragma once
// The audio server: owns the output and the mixer, keeps the enabled sources and the listener, and
// once a frame moves the output's clocks (input phase, with the frame's real seconds) and then, after
// the frame's updates, carries every playing source's volume, pitch and position and the listener's
// pose to the output.
#include <memory>
#include <vector>

#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_mixer.h"
#include "engine/core/frame_system.h"

namespace unseen {

class AudioListener;
class AudioSource;
class World;

class AudioSystem final : public FrameSystem {
public:
    AudioSystem(std::unique_ptr<AudioBackend> backend, std::shared_ptr<AudioMixer> mixer);
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // Publishes this server and its mixer in the world's services and joins the frame.
    void Attach(World& world);
    void Detach(World& world);

    AudioBackend& backend() { return *backend_; }
    // For clip loaders that hand new clips to the output while this server lives.
    std::weak_ptr<AudioBackend> weakBackend() const { return backend_; }
    AudioMixer& mixer() { return *mixer_; }
    const std::shared_ptr<AudioMixer>& sharedMixer() const { return mixer_; }

    void AddSource(AudioSource* source);
    void RemoveSource(AudioSource* source);
    // The most recently enabled listener is the one heard through.
    void AddListener(AudioListener* listener);
    void RemoveListener(AudioListener* listener);

    void OnFrame(FramePhase phase, World& world) override;

private:
    std::shared_ptr<AudioBackend> backend_;
    std::shared_ptr<AudioMixer> mixer_;
    std::vector<AudioSource*> sources_;
    std::vector<AudioListener*> listeners_;
};

}  // namespace unseen
