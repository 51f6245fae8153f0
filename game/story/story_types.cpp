#include "game/story/story_types.h"

#include "game/story/AudioManager.h"
#include "game/story/DialogueManager.h"

namespace unseen {

void RegisterStoryTypes(TypeRegistry& registry) {
    registry.Component<AudioManager>("AudioManager");
    registry.Component<DialogueManager>("DialogueManager");
}

}  // namespace unseen
