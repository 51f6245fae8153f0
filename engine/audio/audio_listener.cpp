/*
 * Finds the audio server in Awake, then joins its listener list while enabled; with no server in
 * the world each step is skipped.
 */
#include "engine/audio/audio_listener.h"

#include "engine/audio/audio_system.h"
#include "engine/core/world.h"

namespace unseen {

void AudioListener::Awake() { system_ = world().services().Get<AudioSystem>(); }

void AudioListener::OnEnable() {
    if (system_) system_->AddListener(this);
}

void AudioListener::OnDisable() {
    if (system_) system_->RemoveListener(this);
}

}  // namespace unseen
