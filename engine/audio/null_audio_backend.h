#pragma once
// The silent output: plays nothing, but every voice keeps its clock in real time, so a one-shot ends
// after its clip's length, a loop goes on, stop stops, and game code asking "is it playing?" sees
// the same answers as with sound. Tests read the voices back.
#include <memory>
#include <vector>

#include "engine/audio/audio_backend.h"
#include "engine/audio/voice_slots.h"

namespace unseen {

class NullAudioBackend final : public AudioBackend {
public:
    static constexpr int kVoices = 64;

    struct Voice {
        std::shared_ptr<const AudioClip> clip;
        VoiceParams params;
        float time = 0;  // seconds into the clip
        bool paused = false;
    };

    const char* name() const override { return "null"; }
    VoiceId Start(const std::shared_ptr<const AudioClip>& clip, const VoiceParams& params, float offsetSeconds) override;
    void Stop(VoiceId voice) override;
    void SetPaused(VoiceId voice, bool paused) override;
    void Update(VoiceId voice, const VoiceParams& params) override;
    bool IsPlaying(VoiceId voice) const override;
    float Time(VoiceId voice) const override;
    void Seek(VoiceId voice, float seconds) override;
    void SetListener(const ListenerPose& pose) override { listener_ = pose; }
    void SetMasterGain(float gain) override { masterGain_ = gain; }
    float masterGain() const override { return masterGain_; }
    void Advance(float realSeconds) override;

    // Inspection: the live voice behind an id (null when it is gone), the listener, the voice count.
    const Voice* Find(VoiceId voice) const;
    std::vector<const Voice*> voices() const;
    const ListenerPose& listener() const { return listener_; }
    int activeVoices() const;

private:
    VoiceSlots<kVoices> slots_;
    Voice voices_[kVoices];
    ListenerPose listener_;
    float masterGain_ = 1;
};

}  // namespace unseen
