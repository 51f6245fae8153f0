#pragma once
// One of a level's objectives, stored with the scene inside its ObjectiveManager. Completing it
// switches scene objects on and off; while its sub-objectives are completed the player sees a
// progress notification made of the localized message and a count ("Find the keys 2/3").
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/core/reflection.h"
#include "game/story/SubObjective.h"

namespace unseen {

class Objective {
public:
    std::string name;  // matched exactly by the completion operations; the key of its progress message
    bool notifyProgress = false;  // only such objectives get a message from the localization manager
    bool completed = false;
    std::vector<SubObjective> subObjectives;
    std::vector<Handle<GameObject>> objectsToEnable;   // activated when the objective is completed
    std::vector<Handle<GameObject>> objectsToDisable;  // then these are deactivated

    // The localized progress message; empty until the localization manager sets one, and an empty
    // message counts as none (no progress notifications).
    const std::string& progressNotificationMessage() const { return _progressNotificationMessage; }
    void setProgressNotificationMessage(std::string message) { _progressNotificationMessage = std::move(message); }
    bool hasProgressNotificationMessage() const { return !_progressNotificationMessage.empty(); }
    // Progress notifications shown so far (not sub-objectives completed).
    int objectiveProgressionCount() const { return _objectiveProgressionCount; }
    void setObjectiveProgressionCount(int count) { _objectiveProgressionCount = count; }

    static void Reflect(TypeBuilder<Objective>& b);

private:
    std::string _progressNotificationMessage;
    int _objectiveProgressionCount = 0;
};

}  // namespace unseen
