/*
 * Forwards play, stop and clip changes to one audio source, found once in Awake and fetched
 * through its handle on each call.
 */
#include "game/story/AudioManager.h"

namespace unseen {

void AudioManager::Awake() { currentDialogueClip = Handle<AudioSource>(GetComponent<AudioSource>()); }

void AudioManager::PlayDialogueClip() {
    if (AudioSource* source = currentDialogueClip.get()) source->Play();
}

void AudioManager::StopDialogueClip() {
    if (AudioSource* source = currentDialogueClip.get()) source->Stop();
}

void AudioManager::OverrideAudioClip(std::shared_ptr<AudioClip> newAudioClip) {
    // Swaps the clip without starting it: DialogueManager stops the old voice, overrides the clip,
    // then calls PlayDialogueClip. With no source the passed clip is simply dropped.
    if (AudioSource* source = currentDialogueClip.get()) source->clip = std::move(newAudioClip);
}

bool AudioManager::IsPlaying() const {
    const AudioSource* source = currentDialogueClip.get();
    return source && source->isPlaying();
}

void AudioManager::Reflect(TypeBuilder<AudioManager>& b) {
    b.state("currentDialogueClip", &AudioManager::currentDialogueClip)
        .method("PlayDialogueClip", &AudioManager::PlayDialogueClip)
        .method("StopDialogueClip", &AudioManager::StopDialogueClip)
        .method("OverrideAudioClip", &AudioManager::OverrideAudioClip);
}

}  // namespace unseen
