/*
 * Turns a component's settings into voices on the audio server's output: one for Play and a fixed
 * ring of slots for one-shots, each held as an id where 0 means none. Awake looks up the server,
 * OnEnable joins it, and from then on its call to SyncVoices recomputes the parameters and drops
 * the ids of ended voices. One pause flag covers all the voices, and without a server none is
 * started.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>

#include "engine/audio/audio_system.h"
#include "engine/core/world.h"

namespace unseen {

void AudioSource::Reflect(TypeBuilder<AudioSource>& b) {
    b.field("clip", &AudioSource::clip)
        .field("mute", &AudioSource::mute)
        .field("volume", &AudioSource::volume)
        .field("pitch", &AudioSource::pitch)
        .field("loop", &AudioSource::loop)
        .field("playOnAwake", &AudioSource::playOnAwake)
        .field("spatialBlend", &AudioSource::spatialBlend)
        .field("minDistance", &AudioSource::minDistance)
        .field("maxDistance", &AudioSource::maxDistance)
        .method("Play", &AudioSource::Play)
        .method("Stop", &AudioSource::Stop)
        .method("Pause", &AudioSource::Pause)
        .method("UnPause", &AudioSource::UnPause)
        .method("PlayOneShot", static_cast<void (AudioSource::*)(std::shared_ptr<AudioClip>)>(&AudioSource::PlayOneShot));
}

AudioBackend* AudioSource::backend() const { return system_ ? &system_->backend() : nullptr; }

VoiceParams AudioSource::paramsFor(float volumeScale, bool looping) const {
    VoiceParams p;
    // volume is held to 0..1 but volumeScale only from below, so a one-shot at volume 0.5 and
    // scale 4 gets a gain of 2.
    p.gain = mute ? 0.0f : std::clamp(volume, 0.0f, 1.0f) * std::max(volumeScale, 0.0f);
    p.pitch = pitch;
    p.loop = looping;
    p.spatial = spatialBlend >= 0.5f;
    if (p.spatial) p.position = transform().position();
    p.minDistance = minDistance;
    p.maxDistance = maxDistance;
    return p;
}

void AudioSource::Play() {
    AudioBackend* out = backend();
    if (!out || !clip || !gameObject().activeInHierarchy() || !enabled()) return;
    // The flag must be down before the new voice starts, or SyncVoices would take it for paused
    // and not forget it when it ends. One-shots held by the pause go on too.
    UnPause();  // Play after Pause plays, as a player would expect
    out->Stop(voice_);
    voice_ = out->Start(clip, paramsFor(1, loop));
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> once) { PlayOneShot(std::move(once), 1.0f); }

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> once, float volumeScale) {
    AudioBackend* out = backend();
    if (!out || !once || !gameObject().activeInHierarchy() || !enabled()) return;
    // A free slot if there is one, else the oldest sound gives way.
    int slot = nextOneShot_;
    // The search starts after the slot last filled and wraps round: with nextOneShot_ at 6 and
    // only slot 1 free it tries 6, 7, 0, 1, and nextOneShot_ becomes 2. With none free, slot stays
    // at nextOneShot_. A slot counts as taken until SyncVoices or Stop clears it, even if its
    // sound has already ended.
    for (int i = 0; i < kMaxOneShots; ++i) {
        int s = (nextOneShot_ + i) % kMaxOneShots;
        if (oneShots_[s].voice == 0) {
            slot = s;
            break;
        }
    }
    OneShot& shot = oneShots_[slot];
    out->Stop(shot.voice);
    shot.volumeScale = volumeScale;
    shot.voice = out->Start(once, paramsFor(volumeScale, false));
    // The voice was started running, so it is held at once to match paused_; UnPause then releases
    // it with the others.
    if (paused_) out->SetPaused(shot.voice, true);
    nextOneShot_ = (slot + 1) % kMaxOneShots;
}

void AudioSource::Stop() {
    // Lowered even without an output, so a stopped source is not left paused for the next
    // one-shot.
    paused_ = false;
    AudioBackend* out = backend();
    if (!out) return;
    out->Stop(voice_);
    voice_ = 0;
    for (OneShot& shot : oneShots_) {
        out->Stop(shot.voice);
        shot.voice = 0;
    }
}

void AudioSource::Pause() {
    AudioBackend* out = backend();
    if (!out || paused_) return;
    paused_ = true;
    out->SetPaused(voice_, true);
    for (const OneShot& shot : oneShots_) out->SetPaused(shot.voice, true);
}

void AudioSource::UnPause() {
    AudioBackend* out = backend();
    if (!out || !paused_) return;
    paused_ = false;
    out->SetPaused(voice_, false);
    for (const OneShot& shot : oneShots_) out->SetPaused(shot.voice, false);
}

bool AudioSource::isPlaying() const {
    AudioBackend* out = backend();
    if (!out) return false;
    if (out->IsPlaying(voice_)) return true;
    for (const OneShot& shot : oneShots_)
        if (out->IsPlaying(shot.voice)) return true;
    return false;
}

float AudioSource::time() const {
    AudioBackend* out = backend();
    return out ? out->Time(voice_) : 0.0f;
}

void AudioSource::setTime(float seconds) {
    if (AudioBackend* out = backend()) out->Seek(voice_, seconds);
}

void AudioSource::Awake() { system_ = world().services().Get<AudioSystem>(); }

void AudioSource::OnEnable() {
    if (!system_) return;
    system_->AddSource(this);
    // This happens on each enable, not just the first: OnDisable stops the voices, so a source
    // switched off and on again begins its clip anew.
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
    // The voices have to be stopped here, because once the source is off the server's list
    // SyncVoices no longer follows them and a looping one would go on.
    Stop();
    if (system_) system_->RemoveSource(this);
}

void AudioSource::SyncVoices(AudioBackend& out) {
    // A paused voice is not playing but still there; only forget voices that ended.
    if (voice_ && !paused_ && !out.IsPlaying(voice_)) voice_ = 0;
    // The public fields have no setters; a change to volume, pitch or loop during play reaches the
    // voice through this push.
    if (voice_) out.Update(voice_, paramsFor(1, loop));
    for (OneShot& shot : oneShots_) {
        if (!shot.voice) continue;
        if (!paused_ && !out.IsPlaying(shot.voice)) {
            shot.voice = 0;
            continue;
        }
        // The gain is worked out afresh from volume and mute, so the slot keeps the scale its
        // sound was started with.
        out.Update(shot.voice, paramsFor(shot.volumeScale, false));
    }
}

}  // namespace unseen
