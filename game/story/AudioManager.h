#pragma once
// The audio source dialogue voice clips play on. It is the AudioSource on the manager's own object,
// taken when the manager is created; without one the voice stays silent.
#include <memory>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/reflection.h"

namespace unseen {

class AudioManager : public Component {
public:
    Handle<AudioSource> currentDialogueClip;  // runtime: not stored with the scene

    void Awake() override;

    // With no source the first three do nothing and IsPlaying is false.
    void PlayDialogueClip();
    void StopDialogueClip();
    void OverrideAudioClip(std::shared_ptr<AudioClip> newAudioClip);
    bool IsPlaying() const;

    static void Reflect(TypeBuilder<AudioManager>& b);
};

}  // namespace unseen
