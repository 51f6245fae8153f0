#pragma once
// Android only: the achievement service on Google Play Games Services (v2), reached through JNI and
// the small Java bridge next to this file (java/com/unseen/game/PlayGamesBridge.java), since the
// Play Games client answers through Java task listeners. Built only when CMake targets Android.
#include <cstdint>
#include <map>
#include <mutex>

#include "engine/services/achievement_service.h"

namespace unseen {

class PlayGamesAchievementService : public AchievementService {
public:
    explicit PlayGamesAchievementService(ServiceAnswers& answers);
    ~PlayGamesAchievementService() override;

    // Called by the bridge's native methods, on the Java main thread.
    static void SignInFinished(int64_t request, int status);
    static void UnlockFinished(int64_t request, bool unlocked);

protected:
    void OnActivate() override;
    void BeginSignIn(SignInCallback onStatus) override;
    void BeginUnlock(const std::string& identifier, UnlockCallback onAnswer) override;

private:
    int64_t remember(SignInCallback onStatus);
    int64_t remember(UnlockCallback onAnswer);

    std::mutex mutex_;  // the bridge answers on the Java main thread, not the game's
    int64_t nextRequest_ = 1;
    std::map<int64_t, SignInCallback> signIns_;
    std::map<int64_t, UnlockCallback> unlocks_;
};

}  // namespace unseen
