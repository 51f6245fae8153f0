#pragma once
// One part of an objective, stored with the scene inside its Objective.
#include <string>

#include "engine/core/reflection.h"

namespace unseen {

struct SubObjective {
    std::string name;  // matched exactly by ObjectiveManager.SetSubObjectiveAsCompleted; holds no "_"
    bool completed = false;

    static void Reflect(TypeBuilder<SubObjective>& b);
};

}  // namespace unseen
