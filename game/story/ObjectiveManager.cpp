/*
 * Completes objectives named by text and applies the results to the scene.
 * SetSubObjectiveAsCompleted splits its argument, marks the matching parts and pops progress,
 * while SetObjectiveAsCompleted goes straight to the objective. Both find it with FindObjective
 * and end in CompleteObjective, which sets the flag and switches the objects.
 */
#include "game/story/ObjectiveManager.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/story/NotificationManager.h"

namespace unseen {

void ObjectiveManager::Awake() { notificationManager = Handle<NotificationManager>(world().FindFirstObjectOfType<NotificationManager>()); }

// The pointer leads into the objectives vector, so adding or removing entries can leave it
// dangling. With duplicate names, only the first is ever found.
Objective* ObjectiveManager::FindObjective(std::string_view name) {
    for (Objective& objective : objectives)
        if (objective.name == name) return &objective;
    return nullptr;
}

void ObjectiveManager::SetSubObjectiveAsCompleted(const std::string& argument) {
    const std::string_view text = argument;
    const size_t firstCut = text.find('_');
    if (firstCut == std::string_view::npos) return;
    const std::string_view objectiveName = text.substr(0, firstCut);
    const std::string_view rest = text.substr(firstCut + 1);
    // "Keys_Red_2" gives objective "Keys", rest "Red_2" and sub-objective "Red". For "Keys_Red"
    // the second find returns npos, and substr then takes the whole rest.
    const std::string_view subObjectiveName = rest.substr(0, rest.find('_'));

    Objective* objective = FindObjective(objectiveName);
    if (!objective) return;
    // Here the part after "_" is not compared with anything: "Door_x" completes a "Door" that has
    // no sub-objectives.
    if (objective->subObjectives.empty()) {
        CompleteObjective(*objective);
        return;
    }
    NotificationManager* notifications = notificationManager.get();
    const int total = static_cast<int>(objective->subObjectives.size());
    bool allCompleted = true;
    // Every sub-objective is visited, so two of the same name are both completed (each with its own
    // notification).
    for (SubObjective& sub : objective->subObjectives) {
        if (sub.name == subObjectiveName) {
            // The count rises only along with a notification. With three sub-objectives the first
            // shows 1/3, repeating it shows nothing, and the next shows 2/3.
            if (objective->hasProgressNotificationMessage() && notifications && !sub.completed) {
                objective->setObjectiveProgressionCount(objective->objectiveProgressionCount() + 1);
                notifications->PopNotification(objective->progressNotificationMessage() + " " +
                                               std::to_string(objective->objectiveProgressionCount()) + "/" +
                                               std::to_string(total));
            }
            // Marked after the test above, which needs the old value, and marked even when no
            // notification can be shown.
            sub.completed = true;
        }
        // Read after the marking, so a part completed by this very call counts.
        allCompleted = allCompleted && sub.completed;
    }
    // Every call that finds them all completed switches the objects again.
    if (allCompleted) CompleteObjective(*objective);
}

void ObjectiveManager::SetObjectiveAsCompleted(const std::string& objectiveName) {
    if (Objective* objective = FindObjective(objectiveName)) CompleteObjective(*objective);
}

void ObjectiveManager::CompleteObjective(Objective& objective) {
    objective.completed = true;
    EnableAndDisableObjects(objective);
}

void ObjectiveManager::EnableAndDisableObjects(const Objective& objective) {
    // Scenes fill every entry; one whose object is gone is skipped with a warning.
    auto switchAll = [&](const std::vector<Handle<GameObject>>& list, bool active, const char* listName) {
        for (size_t i = 0; i < list.size(); ++i) {
            // The index is kept for the warning, so an empty entry can be found in the scene's
            // list.
            if (GameObject* object = list[i].get()) {
                object->SetActive(active);
                continue;
            }
            Log::Warning("ObjectiveManager on '" + gameObject().path() + "': objective '" + objective.name + "' " +
                         listName + "[" + std::to_string(i) + "] refers to no object");
        }
    };
    // Enabling runs first, so an object in both lists ends up inactive.
    switchAll(objective.objectsToEnable, true, "objectsToEnable");
    switchAll(objective.objectsToDisable, false, "objectsToDisable");
}

void ObjectiveManager::Reflect(TypeBuilder<ObjectiveManager>& b) {
    b.field("listName", &ObjectiveManager::listName)
        .field("objectives", &ObjectiveManager::objectives)
        .state("notificationManager", &ObjectiveManager::notificationManager)
        .method("SetSubObjectiveAsCompleted", &ObjectiveManager::SetSubObjectiveAsCompleted)
        .method("SetObjectiveAsCompleted", &ObjectiveManager::SetObjectiveAsCompleted);
}

}  // namespace unseen
