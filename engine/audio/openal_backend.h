#pragma once
// Sound through OpenAL Soft: one device and context, a fixed pool of sources, one buffer per clip
// uploaded as the clip loads (or on first use, for a clip loaded before this output existed); the
// PCM decoded for the upload is dropped once OpenAL has its copy. Long Ogg clips (music, ambience
// loops) are not uploaded but streamed from their file while they play (openal_stream.h). Coordinates are flipped on Z on the way in (OpenAL is right-handed, the
// game's +Z is forward).
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio_backend.h"
#include "engine/audio/openal_stream.h"
#include "engine/audio/voice_slots.h"

typedef struct ALCdevice_struct ALCdevice;
typedef struct ALCcontext_struct ALCcontext;

namespace unseen {

class OpenALBackend final : public AudioBackend {
public:
    static constexpr int kVoices = 32;

    // A playback device: the system default when `deviceName` is empty. Null with `error` set when
    // there is no device or no context.
    static std::unique_ptr<OpenALBackend> Open(const std::string& deviceName, std::string& error);
    // A device that plays into memory (ALC_SOFT_loopback): nothing is heard, RenderSamples pulls the
    // mix as interleaved stereo floats. For tests and offline checks.
    static std::unique_ptr<OpenALBackend> OpenLoopback(int sampleRate, std::string& error);
    ~OpenALBackend() override;

    const char* name() const override { return loopback_ ? "openal-loopback" : "openal"; }
    bool Prepare(const std::shared_ptr<const AudioClip>& clip, std::string& error) override;
    VoiceId Start(const std::shared_ptr<const AudioClip>& clip, const VoiceParams& params, float offsetSeconds) override;
    void Stop(VoiceId voice) override;
    void SetPaused(VoiceId voice, bool paused) override;
    void Update(VoiceId voice, const VoiceParams& params) override;
    bool IsPlaying(VoiceId voice) const override;
    float Time(VoiceId voice) const override;
    void Seek(VoiceId voice, float seconds) override;
    void SetListener(const ListenerPose& pose) override;
    void SetMasterGain(float gain) override;
    float masterGain() const override;
    void Advance(float realSeconds) override;

    // Loopback only: mixes `frames` stereo frames into `out` (2 floats per frame).
    void RenderSamples(float* out, int frames);
    std::string deviceName() const;

private:
    OpenALBackend(ALCdevice* device, ALCcontext* context, bool loopback);
    bool makeCurrent() const;
    // The clip's buffer, uploading it first when needed; 0 with `error` set when that fails, and
    // `undecodable` when the clip's file is at fault rather than OpenAL.
    unsigned bufferFor(const std::shared_ptr<const AudioClip>& clip, std::string& error, bool& undecodable);
    // Sends what differs from the last values sent to the slot's source (all of it when `force`).
    void apply(int slot, const VoiceParams& params, bool force);
    void release(int slot);

    struct Upload {
        std::weak_ptr<const AudioClip> clip;
        unsigned buffer = 0;
    };

    ALCdevice* device_;
    ALCcontext* context_;
    bool loopback_;
    VoiceSlots<kVoices> slots_;
    unsigned sources_[kVoices] = {};
    VoiceParams sent_[kVoices];
    int sourceCount_ = 0;
    OpenALStream streams_[kVoices];  // open while the slot plays a streamed clip
    std::vector<int16_t> streamScratch_ = std::vector<int16_t>(size_t(OpenALStream::kChunkFrames) * 2);
    std::unordered_map<const AudioClip*, Upload> uploads_;
    bool warnedFull_ = false;
    void (*renderSamples_)(ALCdevice*, void*, int) = nullptr;  // alcRenderSamplesSOFT, loopback only
};

}  // namespace unseen
