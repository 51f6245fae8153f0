#pragma once
// A named list of objectives, for content that keeps several lists side by side. Nothing in the
// game's own steps reads it.
#include <string>
#include <vector>

#include "engine/core/reflection.h"
#include "game/story/Objective.h"

namespace unseen {

struct SceneObjectives {
    std::string listName;
    std::vector<Objective> objectives;

    SceneObjectives() = default;
    SceneObjectives(std::string listName, std::vector<Objective> objectives)
        : listName(std::move(listName)), objectives(std::move(objectives)) {}

    static void Reflect(TypeBuilder<SceneObjectives>& b);
};

}  // namespace unseen
