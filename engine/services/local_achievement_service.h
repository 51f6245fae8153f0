#pragma once
// The desktop's achievement service: keeps its own record of unlocked identifiers in the data folder,
// apart from the save file, so a player's achievements outlive a lost or damaged save as a store's
// would. The record is a small JSON file, {"unlocked": ["id", ...]}, always replaced whole through a
// flushed temporary file and a rename.
//
// Sign-in succeeds when the record is usable (absent counts: nothing unlocked yet) and answers
// InternalError, with one warning naming the file, when it cannot be read or is not such a record;
// the damaged file is then never written. Unlocks are answered on the next frame.
#include <string>
#include <string_view>
#include <vector>

#include "engine/services/achievement_service.h"

namespace unseen {

class LocalAchievementService : public AchievementService {
public:
    // "local_achievements.json", in the persistent data folder.
    static constexpr const char* kFileName = "local_achievements.json";

    LocalAchievementService(std::string recordPath, ServiceAnswers& answers);

    const std::string& recordPath() const { return path_; }
    // As last read or written, in unlock order.
    const std::vector<std::string>& unlocked() const { return unlocked_; }

    // Reads a record file; false with `error` when it is unreadable or not a record.
    static bool ReadRecord(const std::string& path, std::vector<std::string>& unlocked, std::string& error);
    // The same from the record's text.
    static bool ParseRecord(std::string_view text, std::vector<std::string>& unlocked, std::string& error);

protected:
    void BeginSignIn(SignInCallback onStatus) override;
    void BeginUnlock(const std::string& identifier, UnlockCallback onAnswer) override;

private:
    bool writeRecord(std::string& error) const;

    std::string path_;
    std::vector<std::string> unlocked_;
};

}  // namespace unseen
