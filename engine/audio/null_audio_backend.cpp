/*
 * Makes no sound but keeps time: each voice holds its clip, its parameters and a position in
 * seconds that Advance moves, so ends, loops and seeks can be followed without a device. Calls
 * resolve the id to a slot first, and a negative slot makes them do nothing or report nothing
 * playing. A busy slot holds a clip: Start fills it, and Stop and Advance drop the clip together
 * with the slot.
 */
#include "engine/audio/null_audio_backend.h"

#include <cmath>

#include "engine/audio/audio_clip.h"

namespace unseen {

VoiceId NullAudioBackend::Start(const std::shared_ptr<const AudioClip>& clip, const VoiceParams& params,
                                float offsetSeconds) {
    // An empty clip lasts 0 s, and the fmod by its length in Seek would give NaN.
    if (!clip || clip->empty()) return 0;
    int slot = slots_.Acquire();
    if (slot < 0) return 0;
    Voice& v = voices_[slot];
    v.clip = clip;
    v.params = params;
    v.paused = false;
    v.time = 0;
    VoiceId id = slots_.IdOf(slot);
    Seek(id, offsetSeconds);
    return id;
}

void NullAudioBackend::Stop(VoiceId voice) {
    int slot = slots_.SlotOf(voice);
    if (slot < 0) return;
    voices_[slot].clip.reset();
    slots_.Release(slot);
}

void NullAudioBackend::SetPaused(VoiceId voice, bool paused) {
    if (int slot = slots_.SlotOf(voice); slot >= 0) voices_[slot].paused = paused;
}

void NullAudioBackend::Update(VoiceId voice, const VoiceParams& params) {
    if (int slot = slots_.SlotOf(voice); slot >= 0) voices_[slot].params = params;
}

bool NullAudioBackend::IsPlaying(VoiceId voice) const {
    int slot = slots_.SlotOf(voice);
    return slot >= 0 && !voices_[slot].paused;
}

float NullAudioBackend::Time(VoiceId voice) const {
    int slot = slots_.SlotOf(voice);
    return slot >= 0 ? voices_[slot].time : 0.0f;
}

void NullAudioBackend::Seek(VoiceId voice, float seconds) {
    int slot = slots_.SlotOf(voice);
    if (slot < 0) return;
    float length = voices_[slot].clip->length();
    // A time past the end wraps round, looping or not: 7 s into a 3 s clip gives 1 s. Negative
    // times give 0, and so do NaN and infinity, for which fmod would return NaN.
    voices_[slot].time = std::isfinite(seconds) ? std::fmod(std::fmax(seconds, 0.0f), length) : 0.0f;
}

void NullAudioBackend::Advance(float realSeconds) {
    // Written as a negated test so that NaN is turned away along with zero and negative steps.
    if (!(realSeconds > 0)) return;
    for (int slot = 0; slot < kVoices; ++slot) {
        if (!slots_.busy(slot)) continue;
        Voice& v = voices_[slot];
        if (v.paused) continue;
        const float length = v.clip->length();
        // Pitch scales the clock: 0.5 s at pitch 2 moves 1 s through the clip. A negative pitch
        // counts as 0, so the voice stands still and does not end.
        v.time += realSeconds * std::fmax(v.params.pitch, 0.0f);
        if (v.time < length) continue;
        if (v.params.loop) {
            // The overshoot is kept, even when one long step spans several rounds: 5.5 s in a 2 s
            // clip becomes 1.5 s.
            v.time = std::fmod(v.time, length);
        } else {
            // The slot may stay unused for long, so the clip is let go now and its memory does not
            // hang on the next Start.
            v.clip.reset();
            slots_.Release(slot);
        }
    }
}

const NullAudioBackend::Voice* NullAudioBackend::Find(VoiceId voice) const {
    int slot = slots_.SlotOf(voice);
    // The pointer is to the slot itself, not a copy, so it shows another sound once the slot is
    // reused.
    return slot >= 0 ? &voices_[slot] : nullptr;
}

std::vector<const NullAudioBackend::Voice*> NullAudioBackend::voices() const {
    std::vector<const Voice*> out;
    for (int slot = 0; slot < kVoices; ++slot)
        if (slots_.busy(slot)) out.push_back(&voices_[slot]);
    return out;
}

int NullAudioBackend::activeVoices() const {
    int n = 0;
    for (int slot = 0; slot < kVoices; ++slot) n += slots_.busy(slot);
    return n;
}

}  // namespace unseen
