#pragma once
// Where the game is heard from; sits on the main camera. With none enabled the listener stays where
// it last was (the origin at first).
#include "engine/core/component.h"
#include "engine/core/reflection.h"

namespace unseen {

class AudioSystem;

class AudioListener : public Component {
public:
    static void Reflect(TypeBuilder<AudioListener>&) {}

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    AudioSystem* system_ = nullptr;
};

}  // namespace unseen
