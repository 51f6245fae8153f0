// The rules every achievement service keeps, through the scripted backend: answers come in a later
// frame, except an unlock while signed out, which fails inside the call and reaches no backend.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/services/scripted_achievement_service.h"
#include "engine/services/service_answers.h"

namespace unseen {
namespace {

class AchievementServiceTest : public ::testing::Test {
protected:
    // Delivers up to ten frames and stops at the first answer; an empty result means none came.
    // The callback writes to a local, so a service under test has to answer within those ten
    // frames.
    std::optional<SignInStatus> signIn() {
        std::optional<SignInStatus> status;
        service.Authenticate([&status](SignInStatus s) { status = s; });
        EXPECT_FALSE(status) << "a sign-in is never answered inside the call";
        for (int i = 0; i < 10 && !status; ++i) answers.DeliverFrame();
        return status;
    }
    // Asks for an unlock; the answers it got, frame by frame (index 0: inside the call).
    std::vector<std::vector<bool>> unlock(const std::string& id, int frames = 1) {
        std::vector<std::vector<bool>> got(static_cast<size_t>(frames) + 1);
        // The callback holds this counter by reference, so each answer lands in the slot of the
        // frame being delivered. It is 0 during the call and moves on before each DeliverFrame.
        // `frames` must cover the service's answerFrames, because the callback refers to locals of
        // this method.
        size_t frame = 0;
        service.UnlockAchievement(id, [&](bool ok) { got[frame].push_back(ok); });
        for (frame = 1; frame <= static_cast<size_t>(frames); ++frame) answers.DeliverFrame();
        return got;
    }

    // Declared before the service, which is built from it: members are constructed in this order
    // and destroyed in reverse.
    ServiceAnswers answers;
    ScriptedAchievementService service{answers};
};

TEST_F(AchievementServiceTest, SignInBeforeActivationIsAnInternalError) {
    EXPECT_EQ(signIn(), SignInStatus::InternalError);
    EXPECT_EQ(service.signIns, 0) << "the backend was never asked";
    EXPECT_FALSE(service.signedIn());
}

TEST_F(AchievementServiceTest, EachSignInStatusIsDeliveredAndOnlySuccessSignsIn) {
    struct Case {
        SignInStatus status;
        const char* name;
        bool signedIn;
    } cases[] = {{SignInStatus::Success, "Success", true},
                 {SignInStatus::InternalError, "InternalError", false},
                 {SignInStatus::Canceled, "Canceled", false}};
    service.Activate();
    // One service runs through all the cases, with Success first, so the failures that follow
    // start from a signed-in state and show that it is lost.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        service.signInStatus = c.status;
        EXPECT_EQ(signIn(), c.status);
        EXPECT_STREQ(SignInStatusName(c.status), c.name);
        EXPECT_EQ(service.signedIn(), c.signedIn) << "a later failed sign-in signs out again";
    }
    EXPECT_EQ(service.activations, 1);
}

TEST_F(AchievementServiceTest, SignedOutUnlockFailsInsideTheCallAndReachesNoBackend) {
    service.Activate();
    auto got = unlock("CgkI-one");
    // One false in slot 0 and nothing in slot 1: the failure is reported exactly once, not
    // repeated by the next frame.
    EXPECT_EQ(got[0], std::vector<bool>{false});
    EXPECT_TRUE(got[1].empty());
    EXPECT_TRUE(service.unlockRequests.empty());

    service.signInStatus = SignInStatus::Canceled;
    signIn();
    got = unlock("CgkI-one");
    EXPECT_EQ(got[0], std::vector<bool>{false}) << "still signed out after a cancelled sign-in";
}

TEST_F(AchievementServiceTest, SignedInUnlocksAreAnsweredInALaterFrame) {
    service.Activate();
    ASSERT_EQ(signIn(), SignInStatus::Success);
    service.refused = {"CgkI-refused"};
    auto granted = unlock("CgkI-one");
    EXPECT_TRUE(granted[0].empty());
    EXPECT_EQ(granted[1], std::vector<bool>{true});
    auto refused = unlock("CgkI-refused");
    EXPECT_TRUE(refused[0].empty());
    EXPECT_EQ(refused[1], std::vector<bool>{false});
    // The backend sees both requests in call order, but only the granted one is recorded as
    // unlocked.
    EXPECT_EQ(service.unlockRequests, (std::vector<std::string>{"CgkI-one", "CgkI-refused"}));
    EXPECT_EQ(service.unlocked, std::vector<std::string>{"CgkI-one"});
}

TEST_F(AchievementServiceTest, ASlowServiceAnswersAfterItsFrames) {
    service.Activate();
    // Applies to the sign-in too, which still fits in the ten frames signIn() allows. The unlock
    // below is then answered in slot 4, with slots 0 to 3 empty.
    service.answerFrames = 4;
    ASSERT_EQ(signIn(), SignInStatus::Success);
    auto got = unlock("CgkI-one", 4);
    for (int frame = 0; frame < 4; ++frame) EXPECT_TRUE(got[frame].empty()) << frame;
    EXPECT_EQ(got[4], std::vector<bool>{true});
}

TEST_F(AchievementServiceTest, ASignInAnsweredAfterTheServiceIsGoneStillReachesItsCaller) {
    auto scripted = std::make_unique<ScriptedAchievementService>(answers);
    scripted->Activate();
    bool heard = false;
    scripted->Authenticate([&](SignInStatus) { heard = true; });
    // The pending answer is held by `answers`, which outlives the service, so destroying the
    // service must neither drop the answer nor leave it depending on the dead object.
    scripted.reset();
    answers.DeliverFrame();
    EXPECT_TRUE(heard);
}

}  // namespace
}  // namespace unseen
