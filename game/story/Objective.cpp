/*
 * Registers an objective's data with reflection; ObjectiveManager does the completing.
 */
#include "game/story/Objective.h"

namespace unseen {

void Objective::Reflect(TypeBuilder<Objective>& b) {
    // The message and the count are registered as state, unlike the other members, which are
    // fields; both change through setters.
    b.field("name", &Objective::name)
        .state("_progressNotificationMessage", &Objective::_progressNotificationMessage)
        .field("notifyProgress", &Objective::notifyProgress)
        .field("completed", &Objective::completed)
        .state("_objectiveProgressionCount", &Objective::_objectiveProgressionCount)
        .field("subObjectives", &Objective::subObjectives)
        .field("objectsToEnable", &Objective::objectsToEnable)
        .field("objectsToDisable", &Objective::objectsToDisable);
}

}  // namespace unseen
