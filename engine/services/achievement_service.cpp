/*
 * Checks for activation before a sign-in and for a sign-in before an unlock, then hands the
 * request to the backend's Begin method. The backend replies through AnswerSignIn or AnswerUnlock,
 * which queue the callback. signedIn_ changes only when a queued sign-in answer runs, not when it
 * is posted.
 */
#include "engine/services/achievement_service.h"

#include <utility>

#include "engine/services/service_answers.h"

namespace unseen {

const char* SignInStatusName(SignInStatus status) {
    switch (status) {
        case SignInStatus::Success: return "Success";
        case SignInStatus::InternalError: return "InternalError";
        case SignInStatus::Canceled: return "Canceled";
    }
    // Reached only by a value outside the enum, such as one cast from an int.
    return "InternalError";
}

void AchievementService::Activate() {
    if (activated_) return;
    activated_ = true;
    OnActivate();
}

void AchievementService::Authenticate(SignInCallback onStatus) {
    if (!activated_) {
        AnswerSignIn(std::move(onStatus), SignInStatus::InternalError);
        return;
    }
    BeginSignIn(std::move(onStatus));
}

void AchievementService::UnlockAchievement(const std::string& identifier, UnlockCallback onAnswer) {
    if (!signedIn_) {
        if (onAnswer) onAnswer(false);
        return;
    }
    BeginUnlock(identifier, std::move(onAnswer));
}

void AchievementService::AnswerSignIn(SignInCallback onStatus, SignInStatus status, int framesLater) {
    answers_.Post(
        [this, life = std::weak_ptr<bool>(life_), onStatus = std::move(onStatus), status] {
            // Set before the callback, so that the callback can unlock right after a Success. Once
            // the service is gone life_ has expired and `this` is not touched, yet the callback
            // still gets its status.
            if (!life.expired()) signedIn_ = status == SignInStatus::Success;
            if (onStatus) onStatus(status);
        },
        framesLater);
}

void AchievementService::AnswerUnlock(UnlockCallback onAnswer, bool unlocked, int framesLater) {
    answers_.Post(
        [onAnswer = std::move(onAnswer), unlocked] {
            if (onAnswer) onAnswer(unlocked);
        },
        framesLater);
}

}  // namespace unseen
