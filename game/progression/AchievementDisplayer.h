#pragma once
// The achievements view: before its first frame it shows the progress count ("4/9") and swaps the
// picture of every unlocked achievement; it is not refreshed afterwards.
//
// It reads the progression store's record; when the store has none (the save file could not be
// loaded) it shows what this run unlocked (the achievement manager's run-only record), else a fresh
// record. An achievement naming a key the record does not hold keeps its picture, with a warning.
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/reflection.h"
#include "engine/ui/graphics.h"
#include "game/progression/Achievement.h"
#include "game/progression/PlayerData.h"

namespace unseen {

class ProgressionManager;

class AchievementDisplayer : public Component {
public:
    Handle<TextLabel> progressText;
    std::vector<Achievement> achievements;  // shown in this order

    void Awake() override;
    void Start() override;

    static void Reflect(TypeBuilder<AchievementDisplayer>& b);

private:
    void UpdateProgressText();
    void UpdateAchievementUnlocks();
    std::shared_ptr<PlayerData> record() const;

    Handle<ProgressionManager> progressionManager;
    std::shared_ptr<PlayerData> _shown;  // the record the view was filled from
};

}  // namespace unseen
