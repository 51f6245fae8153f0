#pragma once
// A sound emitter on an object: one clip played with Play (restarting it), any number of short clips
// laid over it with PlayOneShot, all of them stopped by Stop. With spatialBlend at 0.5 or more it
// is heard from the object's position, which it follows every frame; below that it is heard flat
// (OpenAL has no partial blend). Without an audio server in the world it stays silent and never
// plays.
#include <array>
#include <memory>

#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/reflection.h"

namespace unseen {

class AudioSystem;

class AudioSource : public Component {
public:
    static constexpr int kMaxOneShots = 8;

    std::shared_ptr<AudioClip> clip;
    bool mute = false;
    float volume = 1;     // 0 to 1
    float pitch = 1;      // playback speed, 1 is normal
    bool loop = false;
    bool playOnAwake = true;
    float spatialBlend = 0;  // 0 flat, 1 positioned
    float minDistance = 1;
    float maxDistance = 500;

    static void Reflect(TypeBuilder<AudioSource>& b);

    // Plays `clip` from the start, replacing what Play started before; one-shots go on. Ends a pause.
    void Play();
    // Plays `once` over whatever is playing, scaled by `volumeScale`. When kMaxOneShots are already
    // sounding, the oldest gives way. While paused it waits for UnPause with the rest.
    void PlayOneShot(std::shared_ptr<AudioClip> once);
    void PlayOneShot(std::shared_ptr<AudioClip> once, float volumeScale);
    void Stop();
    void Pause();
    void UnPause();
    // Whether anything it started is audible (false while paused).
    bool isPlaying() const;
    // Seconds into the clip started by Play.
    float time() const;
    void setTime(float seconds);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // Per frame, from the audio server: forgets ended voices and pushes volume, pitch and position.
    void SyncVoices(AudioBackend& backend);

private:
    struct OneShot {
        VoiceId voice = 0;
        float volumeScale = 1;
    };
    VoiceParams paramsFor(float volumeScale, bool looping) const;
    AudioBackend* backend() const;

    AudioSystem* system_ = nullptr;
    VoiceId voice_ = 0;
    std::array<OneShot, kMaxOneShots> oneShots_{};
    int nextOneShot_ = 0;
    bool paused_ = false;
};

}  // namespace unseen
