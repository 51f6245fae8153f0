#pragma once
// The level's objectives. Nothing in code completes them: scene events, timeline signals and dialogue
// action nodes call the two completion operations by name with a text argument. Completing an
// objective switches its scene objects; completing its sub-objectives pops progress notifications
// ("<message> 2/3") once the localization manager has given it a message.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/reflection.h"
#include "game/story/Objective.h"

namespace unseen {

class NotificationManager;

class ObjectiveManager : public Component {
public:
    std::string listName;  // a name for the list; nothing reads it
    std::vector<Objective> objectives;

    void Awake() override;

    // "Objective_SubObjective": completes that sub-objective of the first objective so named (the
    // same name twice in one objective completes both), and the objective once all its
    // sub-objectives are. Pieces after the second "_" are ignored; a text without "_" and names
    // that match nothing change nothing.
    void SetSubObjectiveAsCompleted(const std::string& objectiveName_subObjectiveName);
    // Completes the first objective so named, whatever its sub-objectives say (they stay as they are).
    void SetObjectiveAsCompleted(const std::string& objectiveName);

    // The first objective so named, or null (for the localization manager and tests).
    Objective* FindObjective(std::string_view name);
    NotificationManager* notificationManagerInScene() const { return notificationManager.get(); }

    static void Reflect(TypeBuilder<ObjectiveManager>& b);

private:
    void CompleteObjective(Objective& objective);
    void EnableAndDisableObjects(const Objective& objective);

    Handle<NotificationManager> notificationManager;  // the scene's, found when created
};

}  // namespace unseen
