#pragma once
// The narrow interface between audio sources and the sound output. A voice is one clip playing once
// or looping; sources ask for voices and steer them. Two outputs: OpenAL, and a silent one that
// keeps the same playing state in real time (headless runs, tests, no sound device).
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/math.h"

namespace unseen {

class AudioClip;

// 0 is never a voice. A stale id (its voice ended and the slot was reused) is simply not playing.
using VoiceId = uint32_t;

struct VoiceParams {
    float gain = 1;
    float pitch = 1;
    bool loop = false;
    bool spatial = false;  // false: heard at the listener, no distance or direction
    Vec3 position{};
    float minDistance = 1;    // full volume up to here
    float maxDistance = 500;  // attenuation stops here
};

struct ListenerPose {
    Vec3 position{};
    Vec3 forward = Vec3::forward();
    Vec3 up = Vec3::up();
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual const char* name() const = 0;

    // A clip has just loaded: an output that plays through a device decodes it and takes the sound
    // now, so its first Start does not stall; the silent output needs only the length and keeps
    // nothing. False with `error` set when the clip does not decode.
    virtual bool Prepare(const std::shared_ptr<const AudioClip>& /*clip*/, std::string& /*error*/) { return true; }

    // Starts `clip` at `offsetSeconds`. Returns 0 when the clip is empty or every voice is busy.
    virtual VoiceId Start(const std::shared_ptr<const AudioClip>& clip, const VoiceParams& params,
                          float offsetSeconds = 0) = 0;
    virtual void Stop(VoiceId voice) = 0;
    virtual void SetPaused(VoiceId voice, bool paused) = 0;
    virtual void Update(VoiceId voice, const VoiceParams& params) = 0;
    // Audible now: false once it ended or was stopped, and while it is paused.
    virtual bool IsPlaying(VoiceId voice) const = 0;
    // Playback position in the clip, seconds; 0 for a voice that is gone.
    virtual float Time(VoiceId voice) const = 0;
    virtual void Seek(VoiceId voice, float seconds) = 0;

    virtual void SetListener(const ListenerPose& pose) = 0;
    // Gain on everything (the mixer's master parameter), linear.
    virtual void SetMasterGain(float gain) = 0;
    virtual float masterGain() const = 0;

    // Once a frame with the real seconds since the last one: the silent output moves its clocks,
    // OpenAL hands ended voices back to the pool.
    virtual void Advance(float realSeconds) = 0;
};

}  // namespace unseen
