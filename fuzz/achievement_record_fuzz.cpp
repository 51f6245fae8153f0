// The desktop achievement service's record (local_achievements.json in the data folder).
#include "engine/services/local_achievement_service.h"
#include "fuzz/fuzz_support.h"

using namespace unseen;

// Writes the input to a scratch file and has ReadRecord parse it. The outcome is ignored because a
// fuzz target reports trouble by crashing; an unwritable input is skipped.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Prepare();
    static const std::string path = fuzz::ScratchFolder() + "/local_achievements.json";
    if (!fuzz::WriteFile(path, fuzz::AsText(data, size))) return 0;
    std::vector<std::string> unlocked;
    std::string error;
    (void)LocalAchievementService::ReadRecord(path, unlocked, error);
    return 0;
}
