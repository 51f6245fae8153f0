/*
 * Registers a sub-objective's name and completion flag with reflection.
 */
#include "game/story/SubObjective.h"

namespace unseen {

void SubObjective::Reflect(TypeBuilder<SubObjective>& b) {
    b.field("name", &SubObjective::name).field("completed", &SubObjective::completed);
}

}  // namespace unseen
