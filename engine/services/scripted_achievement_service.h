#pragma once
// An achievement service for tests, told how to answer: the sign-in status, identifiers it refuses,
// and how many frames each answer takes. It remembers every call it was given.
#include <set>
#include <string>
#include <vector>

#include "engine/services/achievement_service.h"

namespace unseen {

class ScriptedAchievementService : public AchievementService {
public:
    explicit ScriptedAchievementService(ServiceAnswers& answers) : AchievementService(answers) {}

    // How it answers.
    SignInStatus signInStatus = SignInStatus::Success;
    bool refuseAll = false;
    std::set<std::string> refused;
    int answerFrames = 1;  // frames until an answer is delivered: a slow service takes more

    // What it was asked.
    int activations = 0;
    int signIns = 0;
    std::vector<std::string> unlockRequests;  // while signed in, in order
    std::vector<std::string> unlocked;        // the requests it granted

protected:
    void OnActivate() override { ++activations; }
    void BeginSignIn(SignInCallback onStatus) override {
        ++signIns;
        AnswerSignIn(std::move(onStatus), signInStatus, answerFrames);
    }
    void BeginUnlock(const std::string& identifier, UnlockCallback onAnswer) override {
        unlockRequests.push_back(identifier);
        bool granted = !refuseAll && !refused.count(identifier);
        if (granted) unlocked.push_back(identifier);
        AnswerUnlock(std::move(onAnswer), granted, answerFrames);
    }
};

}  // namespace unseen
