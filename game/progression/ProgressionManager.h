#pragma once
// The progression store: one live instance per process, kept across scene loads. It writes a
// default save file on the very first run and holds the record it loaded for the rest of the process.
#include <memory>

#include "engine/core/component.h"
#include "engine/core/process_instance.h"
#include "engine/core/reflection.h"
#include "game/progression/PlayerData.h"

namespace unseen {

class ProgressionManager : public Component {
public:
    // The live store, or null.
    static ProgressionManager* Instance() { return instance.get(); }

    // The record loaded when the store was created; none when loading failed. Changed in place by
    // the achievements, so the next save writes what is here.
    std::shared_ptr<PlayerData> playerData;

    void Awake() override;

    static void Reflect(TypeBuilder<ProgressionManager>& b);

    // Tests only: forget the live store and the first-run check, as a fresh process would.
    static void ResetForTests();

private:
    // Writes a fresh record when no save file exists yet. False when that save failed.
    static bool FirstSave();
    void FetchPlayerData();

    inline static ProcessInstance<ProgressionManager> instance;
    inline static bool firstDataCheck = false;
};

}  // namespace unseen
