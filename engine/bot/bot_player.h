#pragma once
// The bot (--bot ROUTE): plays a route through the real input devices, as a person at the keyboard
// would. It turns the view with mouse deltas (learning how far one unit of mouse turns the view, so
// sensitivity and inversion settings need no configuration), walks with the movement keys toward
// the corners of the navigation mesh's path, presses interact, picks choices with the UI navigation
// keys and waits. It reads the world only to see where the player is and to check expectations.
//
// A talk step also reads whether a conversation is running, and whether it offers a choice.
//
// It runs in the input phase after scripted input and before the input step. When the route is
// done it asks the world to quit; a step that cannot be done ends the run with one error line that
// names the step and where the player stands.
#include <string>

#include "engine/bot/bot_route.h"
#include "engine/bot/field_expectation.h"
#include "engine/core/frame_system.h"
#include "engine/core/handle.h"
#include "engine/nav/navigation_server.h"

namespace unseen {

class GameObject;
class InputDevices;
class World;

class BotPlayer : public FrameSystem {
public:
    static constexpr int kFrameOrder = -400;  // after scripted input (-500), before the input step (100)

    // Tuning (metres, degrees, seconds of unscaled time).
    static constexpr float kCornerReach = 0.35f;       // a corner counts as passed this close
    static constexpr float kReplanInterval = 1.0f;     // the path is asked for again this often
    static constexpr float kOffPathDistance = 1.2f;    // farther from the path than this: ask again
    static constexpr float kStuckTime = 6.0f;          // no progress for this long: the walk fails
    static constexpr float kTargetReachSlack = 1.25f;  // the path may end this far short of an object
    static constexpr float kTargetHeightSlack = 2.0f;  // and this far above or below it
    static constexpr float kLookTolerance = 3.0f;      // lookAt is done within this angle
    static constexpr float kMaxMouseStep = 60.0f;      // largest mouse delta in one frame
    static constexpr float kUnstickCheck = 0.5f;       // not moved in this long: held against something
    static constexpr float kUnstickTime = 0.4f;        // then it backs off sideways this long
    static constexpr float kTalkBeginTime = 1.0f;      // talk: a conversation must be running by then
    static constexpr float kTalkTimeout = 60.0f;       // talk: and over by then, unless the step says
    static constexpr const char* kViewChild = "CameraTarget";  // the player's child that turns with the view

    enum class Outcome { Running, Succeeded, Failed };

    BotPlayer(World& world, BotRoute route);
    ~BotPlayer() override;

    void OnFrame(FramePhase phase, World& world) override;
    // Called when the run stops for another reason (--frames ran out): a route not finished fails.
    void OnRunEnded();

    Outcome outcome() const { return outcome_; }
    size_t stepIndex() const { return step_; }
    const std::string& failure() const { return failure_; }

private:
    struct Look {
        float yaw = 0, pitch = 0;  // degrees; pitch positive looking down
        bool valid = false;
    };

    void startStep();
    void finishStep();
    void fail(const std::string& reason);
    void releaseAll();
    void setKey(const std::string& key, bool down);
    void tapKey(const std::string& key);

    bool stepWalk(float now);
    bool stepLook(float now);
    bool stepTalk(float now);
    bool stepChoose();
    // Takes choice `choice` (1-based) over frames: (choice - 1) downs, then the submit; true once done.
    bool pickChoice(int choice, int& phase);
    bool stepPress(float now);

    GameObject* player();
    Vec3 playerPosition();
    Look currentLook();
    bool resolveTarget(const BotTarget& target, Vec3& out, std::string& why) const;
    bool plan(Vec3 from, Vec3 target, std::string& why);
    // Mouse deltas toward a view direction; true when within `tolerance` degrees.
    bool turnToward(float yaw, float pitch, bool withPitch, float tolerance);
    void steer(Vec3 position, Vec3 toward, float yaw);
    std::string where();

    World& world_;
    BotRoute route_;
    InputDevices* devices_ = nullptr;
    NavigationServer* nav_ = nullptr;
    Handle<GameObject> player_;
    Handle<GameObject> camera_;
    Handle<GameObject> view_;  // the player's view child, when it has one
    bool talkSeen_ = false;    // talk: the conversation has been seen running
    size_t choicesTaken_ = 0;  // talk: how many of the step's choices are taken
    int choicePhase_ = 0;      // talk: progress inside the choice being taken

    size_t step_ = 0;
    bool stepStarted_ = false;
    float stepStart_ = 0;
    Outcome outcome_ = Outcome::Running;
    std::string failure_;

    // keys the bot holds down, so it can let go of all of them
    std::vector<std::string> held_;
    std::string tapped_;  // a key pressed for one frame, released on the next
    int phase_ = 0;       // progress inside interact, choose and press steps

    // walking
    NavMeshPath path_;
    size_t corner_ = 0;
    Vec3 targetPoint_;
    float lastPlan_ = 0;
    float bestRemaining_ = 0;
    float lastProgress_ = 0;
    std::string moveKeys_[2];
    float moveShare_ = 0;  // the part of the wanted direction the keys still owe
    Vec3 checkPos_;
    float checkTime_ = 0, unstickUntil_ = 0;
    int unstickSide_ = 1;

    // turning: how many degrees one unit of mouse delta turned the view, learnt as the bot plays
    Vec2 lastMouse_;
    Look lastLook_;
    float yawGain_ = 0, pitchGain_ = 0;

    FieldExpectation expectation_;
};

}  // namespace unseen
