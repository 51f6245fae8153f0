#pragma once
// The platform's achievement service (Google Play Games on Android, a local record on desktops):
// activate, sign in, unlock by identifier. Identifiers are the opaque texts the service issued for
// this game's registration.
//
// Every answer reaches its callback on the main thread, in the input phase of a later frame
// (through ServiceAnswers), never inside the call, with one exception a caller may rely on: while the
// user is not signed in, an unlock answers failure at once, inside the call, and does nothing else.
//
// The backends supply only how a sign-in and an unlock are carried out; the rules above live here so
// that every backend keeps them.
#include <functional>
#include <memory>
#include <string>

namespace unseen {

class ServiceAnswers;

enum class SignInStatus { Success = 0, InternalError = 1, Canceled = 2 };
// "Success", "InternalError", "Canceled".
const char* SignInStatusName(SignInStatus status);

class AchievementService {
public:
    using SignInCallback = std::function<void(SignInStatus)>;
    using UnlockCallback = std::function<void(bool unlocked)>;

    virtual ~AchievementService() = default;
    AchievementService(const AchievementService&) = delete;
    AchievementService& operator=(const AchievementService&) = delete;

    // Makes this the platform's achievement backend; called once, before the sign-in.
    void Activate();
    // Asks the service to sign the user in. Before Activate the answer is InternalError.
    void Authenticate(SignInCallback onStatus);
    // Asks the service to unlock one achievement.
    void UnlockAchievement(const std::string& identifier, UnlockCallback onAnswer);

    bool activated() const { return activated_; }
    // Set when a Success sign-in answer is delivered; a later failed sign-in clears it.
    bool signedIn() const { return signedIn_; }

protected:
    explicit AchievementService(ServiceAnswers& answers) : answers_(answers) {}

    // What a backend does. Each eventually calls AnswerSignIn / AnswerUnlock exactly once, from any
    // thread; the answer is delivered on the main thread `framesLater` frames on (at least one).
    virtual void OnActivate() {}
    virtual void BeginSignIn(SignInCallback onStatus) = 0;
    // Only while signed in.
    virtual void BeginUnlock(const std::string& identifier, UnlockCallback onAnswer) = 0;

    void AnswerSignIn(SignInCallback onStatus, SignInStatus status, int framesLater = 1);
    void AnswerUnlock(UnlockCallback onAnswer, bool unlocked, int framesLater = 1);

private:
    ServiceAnswers& answers_;
    // Lets a sign-in answer still queued when the service is gone skip the service's own state.
    std::shared_ptr<bool> life_ = std::make_shared<bool>(true);
    bool activated_ = false;
    bool signedIn_ = false;
};

}  // namespace unseen
