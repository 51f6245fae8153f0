/*
 * Registers the named list's two members with reflection, and does nothing else.
 */
#include "game/story/SceneObjectives.h"

namespace unseen {

void SceneObjectives::Reflect(TypeBuilder<SceneObjectives>& b) {
    b.field("listName", &SceneObjectives::listName).field("objectives", &SceneObjectives::objectives);
}

}  // namespace unseen
