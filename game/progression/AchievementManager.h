#pragma once
// The achievements: one live manager per process, kept across scene loads. An unlock is recorded in
// the progression store's record, saved at once, and reported to the platform's achievement service,
// whose answer is only logged.
//
// Without a saved record to change (no live store, or the save file could not be loaded) an unlock
// still goes to the service and into a record that lasts for this run only, which the achievements
// view then shows; nothing is saved, so a damaged save file is never overwritten.
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/process_instance.h"
#include "engine/core/reflection.h"
#include "game/progression/PlayerData.h"

namespace unseen {

class AchievementDisplayer;

// Achievement key -> the service's identifier for it, in the record's order.
using AchievementServiceMap = nlohmann::ordered_map<std::string, std::string>;

class AchievementManager : public Component {
public:
    // The live manager, or null.
    static AchievementManager* Instance() { return instance.get(); }

    // Fills the service map from the build's identifiers and the two key lists.
    AchievementManager();

    // Records `achievementID`, saves, and asks the service (when the key has an identifier).
    void UnlockAchievement(const std::string& achievementID);
    // Does nothing (kept for scene data that calls it).
    void ResetAllstats() {}

    // This run's record when unlocks had no saved record to go to; null otherwise.
    const std::shared_ptr<PlayerData>& runOnlyRecord() const { return _runOnlyRecord; }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    static void Reflect(TypeBuilder<AchievementManager>& b);

    // Tests only: forget the live manager, as a fresh process would.
    static void ResetForTests() { instance.Reset(); }

private:
    // Every entry of playerData's map is true (an empty map counts).
    bool EndingsCompleted() const;
    void SignIn();
    // The record this unlock goes to; sets `saveable` when it is the store's.
    std::shared_ptr<PlayerData> recordForUnlock(const std::string& achievementID, bool& saveable);

    std::shared_ptr<PlayerData> playerData;          // the record of the last unlock
    Handle<AchievementDisplayer> achievementDisplayer;  // a slot for the menu view; nothing uses it
    AchievementServiceMap gPGAchievementsDictionary;
    std::vector<std::string> endingsAchievementIds;  // the grouping; no operation reads it
    std::vector<std::string> achievementIds;
    std::shared_ptr<PlayerData> _runOnlyRecord;
    bool _removed = false;  // a later copy that removed its own object

    inline static ProcessInstance<AchievementManager> instance;
};

// The service map as a runtime field: written by --dump, never read from a scene.
template <>
struct FieldCodec<AchievementServiceMap> {
    static bool Read(AchievementServiceMap&, const Json&, ReadContext&, std::string&) { return true; }
    static OrderedJson Write(const AchievementServiceMap& v, const TypeRegistry&) {
        OrderedJson o = OrderedJson::object();
        for (const auto& [key, id] : v) o[key] = id;
        return o;
    }
};

}  // namespace unseen
