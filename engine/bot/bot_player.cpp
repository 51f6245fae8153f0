/*
 * Plays a scripted route through the game by pressing keys and moving the pointer on the input
 * devices. Once a frame, in the input phase, OnFrame releases last frame's tap, learns how the
 * view answered the mouse, and runs the current step until it reports done or fails. Walking
 * follows a navigation path with steer and turnToward; conversations and choices are worked by
 * tapping keys. startStep resets the counters and clocks the steps share, and finishStep lets go
 * of every key between steps. The first failure, or the end of the last step, quits the world.
 */
#include "engine/bot/bot_player.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/dialogue/dialogue_runtime.h"
#include "engine/input/input_system.h"

namespace unseen {

namespace {

// Brings an angle into -180 up to, but not including, 180, so differences take the short way
// round: 190 becomes -170 and -190 becomes 170.
float WrapDegrees(float a) {
    a = std::fmod(a + 180.0f, 360.0f);
    if (a < 0) a += 360.0f;
    return a - 180.0f;
}

// Distance over the ground; height is ignored and checked separately where it matters.
float Flat(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

// Length of the walk still ahead: from `start` to corner `from`, then along the rest. It is 0 when
// `from` is past the last corner.
float PathLength(const std::vector<Vec3>& corners, size_t from, Vec3 start) {
    float length = 0;
    Vec3 p = start;
    for (size_t i = from; i < corners.size(); ++i) {
        length += Distance(p, corners[i]);
        p = corners[i];
    }
    return length;
}

std::string Point(Vec3 p) {
    char text[96];
    std::snprintf(text, sizeof text, "(%.2f, %.2f, %.2f)", p.x, p.y, p.z);
    return text;
}

// The eight key combinations, by the direction they walk relative to the view (degrees, right positive).
struct MoveChoice {
    float angle;
    int forward;  // 1 forward, -1 back, 0 none
    int side;     // 1 right, -1 left, 0 none
};
// steer picks an entry by index, in steps of 45 degrees, so the order matters: index 3 is 135
// degrees, back and right.
constexpr MoveChoice kMoves[] = {{0, 1, 0},     {45, 1, 1},   {90, 0, 1},   {135, -1, 1},
                                 {180, -1, 0},  {-135, -1, -1}, {-90, 0, -1}, {-45, 1, -1}};

}  // namespace

// Either service may be missing. Without input devices the first frame fails the run; without
// navigation the first walk does.
BotPlayer::BotPlayer(World& world, BotRoute route) : world_(world), route_(std::move(route)) {
    if (auto* input = world.services().Get<InputSystem>()) devices_ = &input->devices();
    nav_ = world.services().Get<NavigationServer>();
    held_.reserve(8);
}

BotPlayer::~BotPlayer() = default;

// The player is looked up by tag again whenever the kept reference is empty.
GameObject* BotPlayer::player() {
    if (!player_) player_ = world_.FindWithTag("Player");
    return player_.get();
}

// Gives the origin when there is no player, so callers that need a real position check for one
// first.
Vec3 BotPlayer::playerPosition() {
    GameObject* p = player();
    return p ? p->transform().position() : Vec3{};
}

BotPlayer::Look BotPlayer::currentLook() {
    // The player's own view (its camera target) rather than the rendered camera: a story beat's
    // camera may look elsewhere while the mouse still turns the player.
    if (!view_)
        if (GameObject* p = player()) view_ = p->FindChild(kViewChild);
    if (!view_ && !camera_) camera_ = world_.FindWithTag("MainCamera");
    GameObject* view = view_ ? view_.get() : camera_ ? camera_.get() : player();
    Look look;
    if (!view) return look;
    Vec3 f = view->transform().forward();
    // Yaw 0 looks along +Z and 90 along +X. Pitch is positive downwards: a forward.y of -0.5 gives
    // 30 degrees.
    look.yaw = std::atan2(f.x, f.z) * kRadToDeg;
    // Rounding can push a unit vector's component slightly past 1, where asin would return NaN.
    look.pitch = -std::asin(Clamp(f.y, -1.0f, 1.0f)) * kRadToDeg;
    look.valid = true;
    return look;
}

std::string BotPlayer::where() {
    Look look = currentLook();
    char text[64];
    std::snprintf(text, sizeof text, ", facing %.0f degrees", look.yaw);
    return player() ? "the bot is at " + Point(playerPosition()) + (look.valid ? text : "") : "there is no player";
}

// ---- keys ----

void BotPlayer::setKey(const std::string& key, bool down) {
    // `held_` mirrors the keys that are down. Pressing a held key or releasing a free one does
    // nothing, so callers may repeat themselves.
    if (!devices_) return;
    auto it = std::find(held_.begin(), held_.end(), key);
    if (down == (it != held_.end())) return;
    if (!devices_->SetKey(key, down)) {
        // Must be followed by a return: fail releases all keys, which changes `held_` and makes
        // the iterator invalid.
        fail("the keyboard has no key '" + key + "'");
        return;
    }
    if (down) held_.push_back(key);
    else held_.erase(it);
}

// Only the press happens here; OnFrame releases the key at the start of the next frame. There is
// room for one pending tap.
void BotPlayer::tapKey(const std::string& key) {
    setKey(key, true);
    tapped_ = key;
}

void BotPlayer::releaseAll() {
    while (!held_.empty()) setKey(held_.back(), false);
    // The walking keys are forgotten too, or steer would believe they are still down and not press
    // them again.
    moveKeys_[0].clear();
    moveKeys_[1].clear();
    tapped_.clear();
}

// ---- the step machine ----

void BotPlayer::OnFrame(FramePhase phase, World&) {
    if (phase != FramePhase::Input || outcome_ != Outcome::Running) return;
    // Unscaled time, so a slowed or paused game clock doesn't stretch the route's limits.
    float now = static_cast<float>(world_.time().unscaledTime);
    if (!tapped_.empty()) {
        // A press lasts one frame: the input step saw it go down last frame.
        setKey(tapped_, false);
        tapped_.clear();
    }
    if (!devices_) {
        fail("the input devices are missing");
        return;
    }
    Look look = currentLook();
    if (look.valid && lastLook_.valid) {
        // Learn what last frame's mouse delta did to the view.
        float turned = WrapDegrees(look.yaw - lastLook_.yaw), tilted = look.pitch - lastLook_.pitch;
        // Degrees of turn per unit of pointer movement: 20 units that turned the view 3 degrees
        // give 0.15. Tiny movements or turns are skipped and the earlier value kept, since
        // dividing by them would give nonsense.
        if (std::fabs(lastMouse_.x) > 0.01f && std::fabs(turned) > 1e-3f) yawGain_ = turned / lastMouse_.x;
        if (std::fabs(lastMouse_.y) > 0.01f && std::fabs(tilted) > 1e-3f) pitchGain_ = tilted / lastMouse_.y;
    }
    lastLook_ = look;
    // Cleared so that a frame without a turn teaches nothing next time.
    lastMouse_ = {};

    if (!stepStarted_) startStep();
    // startStep may already have failed the run, for instance on an unreachable target.
    if (outcome_ != Outcome::Running) return;
    const BotStep& s = route_.steps[step_];
    bool done = false;
    switch (s.kind) {
        case BotStep::Kind::WalkTo: done = stepWalk(now); break;
        case BotStep::Kind::LookAt: done = stepLook(now); break;
        case BotStep::Kind::Interact:
            if (phase_ == 0) tapKey(route_.keys.interact);
            // Takes two frames: the first taps, and the second, after the key has been released
            // above, ends the step.
            done = ++phase_ > 1;
            break;
        case BotStep::Kind::Talk: done = stepTalk(now); break;
        case BotStep::Kind::Choose: done = stepChoose(); break;
        case BotStep::Kind::Press: done = stepPress(now); break;
        // The small allowance keeps float rounding from costing an extra frame.
        case BotStep::Kind::Wait: done = now - stepStart_ >= s.seconds - 1e-4f; break;
        case BotStep::Kind::Expect: {
            std::string found;
            // Tried every frame until it holds; the timeout counts only when it still doesn't.
            done = expectation_.Holds(world_, found);
            if (!done && now - stepStart_ >= s.timeout) {
                fail("expected " + expectation_.text() + ", found " + found);
                return;
            }
            break;
        }
    }
    if (outcome_ != Outcome::Running) return;
    if (done) finishStep();
}

// Runs once per step, before its first frame of work. A walk is planned here, so a target that
// can't be reached fails at once.
void BotPlayer::startStep() {
    stepStarted_ = true;
    stepStart_ = static_cast<float>(world_.time().unscaledTime);
    phase_ = 0;
    talkSeen_ = false;
    choicesTaken_ = 0;
    choicePhase_ = 0;
    const BotStep& s = route_.steps[step_];
    if (s.kind == BotStep::Kind::Expect) {
        std::string error;
        // Parsed once here, so OnFrame only has to evaluate it.
        if (!expectation_.Parse(s.expectation, error)) fail(error);
    } else if (s.kind == BotStep::Kind::WalkTo) {
        std::string why;
        if (!player()) {
            fail("there is no object tagged Player to walk with");
            return;
        }
        if (!resolveTarget(s.target, targetPoint_, why) || !plan(playerPosition(), targetPoint_, why)) {
            fail(why);
            return;
        }
        // The starting values for the stuck check: the shortest distance left so far, and when it
        // last improved.
        bestRemaining_ = PathLength(path_.corners, corner_, playerPosition());
        lastProgress_ = stepStart_;
        checkPos_ = playerPosition();
        checkTime_ = stepStart_;
        unstickUntil_ = 0;
    }
}

void BotPlayer::finishStep() {
    // Keys must not stay down into the next step, which starts on the following frame.
    releaseAll();
    stepStarted_ = false;
    if (++step_ < route_.steps.size()) return;
    outcome_ = Outcome::Succeeded;
    char text[64];
    std::snprintf(text, sizeof text, " in %.1f s", world_.time().unscaledTime);
    Log::Info("Bot: route " + route_.file + " finished: " + std::to_string(route_.steps.size()) + " steps" + text);
    world_.Quit();
}

// Only the first failure is recorded; later calls return at once.
void BotPlayer::fail(const std::string& reason) {
    if (outcome_ != Outcome::Running) return;
    // Set before releaseAll, because setKey can call fail itself, and this stops that from
    // starting a second report.
    outcome_ = Outcome::Failed;
    releaseAll();
    const std::string& text = step_ < route_.steps.size() ? route_.steps[step_].text : std::string();
    failure_ = "Bot: route " + route_.file + ", step " + std::to_string(step_ + 1) + " of " +
               std::to_string(route_.steps.size()) + " " + text + ": " + reason + "; " + where();
    Log::Error(failure_);
    world_.Quit();
}

void BotPlayer::OnRunEnded() {
    if (outcome_ == Outcome::Running) fail("the run ended (--frames) before the route was done");
}

// ---- walking ----

bool BotPlayer::resolveTarget(const BotTarget& target, Vec3& out, std::string& why) const {
    if (!target.isObject) {
        out = target.point;
        return true;
    }
    const GameObject* o = world_.FindObject(target.object);
    if (!o) {
        why = "no active object " + target.describe();
        return false;
    }
    // Read afresh on each call, so a moving object is followed when the walk replans.
    out = o->transform().position();
    return true;
}

// Fills `path_` and sets the corner to head for. Failing gives a reason in `why` and leaves it to
// the caller to end the run.
bool BotPlayer::plan(Vec3 from, Vec3 target, std::string& why) {
    const BotStep& s = route_.steps[step_];
    lastPlan_ = static_cast<float>(world_.time().unscaledTime);
    if (!nav_ || !nav_->hasNavMesh()) {
        why = "the scene has no navigation mesh";
        return false;
    }
    std::string named = s.target.isObject ? s.target.describe() + " " + Point(target) : Point(target);
    Vec3 onMesh;
    // Only a test that the player is within 2 m of the mesh; the path itself starts from the real
    // position.
    if (!nav_->SamplePosition(from, 2.0f, onMesh)) {
        why = "the player stands off the navigation mesh";
        return false;
    }
    if (!nav_->CalculatePath(from, target, path_) || path_.corners.empty()) {
        why = named + " cannot be reached: nothing walkable within 20 m of it";
        return false;
    }
    Vec3 end = path_.corners.back();
    // An object stands on furniture or against a wall: the path may stop a little short of it.
    float slack = s.target.isObject ? std::max(s.within, kTargetReachSlack) : s.within + 0.25f;
    // The path can end at the nearest walkable point instead of the target, so its end is
    // compared. Height is checked on its own, or a point on the floor below would pass.
    if (Flat(end, target) > slack || std::fabs(end.y - target.y) > kTargetHeightSlack) {
        char text[160];
        std::snprintf(text, sizeof text, " cannot be reached: the nearest walkable point %s is %.1f m away",
                      Point(end).c_str(), Distance(end, target));
        why = named + text;
        return false;
    }
    // With several corners the first is where the player already stands, so walking starts toward
    // the second.
    corner_ = path_.corners.size() > 1 ? 1 : 0;
    return true;
}

// Each frame: replan if due, test for arrival, move on to the next corner, check for being stuck,
// then press keys. False means still walking or failed, and OnFrame tells the two apart by the
// outcome.
bool BotPlayer::stepWalk(float now) {
    const BotStep& s = route_.steps[step_];
    Vec3 p = playerPosition();
    std::string why;
    // Follow a moving target and come back to the path after a push.
    bool replan = now - lastPlan_ >= kReplanInterval;
    if (!replan && corner_ > 0 && corner_ < path_.corners.size()) {
        Vec3 a = path_.corners[corner_ - 1], b = path_.corners[corner_];
        Vec3 ab{b.x - a.x, 0, b.z - a.z}, ap{p.x - a.x, 0, p.z - a.z};
        // How far along the current leg the player is, from 0 to 1. A leg of almost no length uses
        // its start, which avoids dividing by zero.
        float t = ab.sqrMagnitude() > 1e-6f ? Clamp01(Dot(ap, ab) / ab.sqrMagnitude()) : 0.0f;
        Vec3 closest{a.x + ab.x * t, p.y, a.z + ab.z * t};
        replan = Flat(closest, p) > kOffPathDistance;
    }
    if (replan) {
        if (!resolveTarget(s.target, targetPoint_, why) || !plan(p, targetPoint_, why)) {
            fail(why);
            return false;
        }
    }
    Vec3 end = path_.corners.back();
    // Measured to the end of the path, not the target, which may stand where nobody can walk. The
    // height test keeps a player on another floor from counting as arrived.
    if (Flat(p, end) <= s.within && std::fabs(p.y - end.y) < 1.2f) return true;
    while (corner_ + 1 < path_.corners.size() && Flat(p, path_.corners[corner_]) < kCornerReach) ++corner_;

    float remaining = PathLength(path_.corners, corner_, p);
    // Only a gain of more than 0.2 m counts as progress, so swaying on the spot doesn't reset the
    // stuck timer.
    if (remaining < bestRemaining_ - 0.2f) {
        bestRemaining_ = remaining;
        lastProgress_ = now;
    } else if (replan) {
        bestRemaining_ = std::min(bestRemaining_, remaining);
    }
    if (now - lastProgress_ > kStuckTime) {
        char text[96];
        std::snprintf(text, sizeof text, "stuck for %.0f s, %.1f m short of ", kStuckTime, remaining);
        fail(text + s.target.describe());
        return false;
    }
    // A timeout of 0 means no limit of its own; the stuck check still applies.
    if (s.timeout > 0 && now - stepStart_ > s.timeout) {
        fail("not there after " + std::to_string(static_cast<int>(s.timeout)) + " s");
        return false;
    }
    // Held against a corner: back off to one side for a moment, as a player would, then go on.
    if (now >= unstickUntil_ && now - checkTime_ >= kUnstickCheck) {
        // Less than 5 cm since the last check means the player is held. The side flips each time,
        // so a second try goes the other way.
        if (Flat(p, checkPos_) < 0.05f) {
            unstickUntil_ = now + kUnstickTime;
            unstickSide_ = -unstickSide_;
        }
        checkPos_ = p;
        checkTime_ = now;
    }
    if (now < unstickUntil_) {
        const BotKeys& k = route_.keys;
        std::string want[2] = {k.back, unstickSide_ > 0 ? k.right : k.left};
        for (int i = 0; i < 2; ++i) {
            // Only keys that change are touched, so a direction that stays the same is held
            // without a break.
            if (moveKeys_[i] == want[i]) continue;
            if (!moveKeys_[i].empty()) setKey(moveKeys_[i], false);
            setKey(want[i], true);
            moveKeys_[i] = want[i];
        }
        return false;
    }
    Look look = currentLook();
    steer(p, path_.corners[corner_], look.yaw);
    return false;
}

// Example: a target 60 degrees to the right lies between 45 and 90, with a share of one third. The
// carried sum picks 45, then 90, then 45, which averages 60.
void BotPlayer::steer(Vec3 position, Vec3 toward, float yaw) {
    float dx = toward.x - position.x, dz = toward.z - position.z;
    float wanted = std::atan2(dx, dz) * kRadToDeg;
    float relative = WrapDegrees(wanted - yaw);
    // Face where we go, as a player would; the keys walk the right way while the view catches up.
    turnToward(wanted, 0, false, 2.0f);
    // The keys walk in steps of 45 degrees; alternating between the two nearest directions in the
    // right proportion walks the wanted direction on average (an error-diffusing choice per frame).
    float r = relative < 0 ? relative + 360.0f : relative;  // 0..360
    int lower = static_cast<int>(r / 45.0f) % 8;
    float share = (r - lower * 45.0f) / 45.0f;  // 0..1 toward the next direction clockwise
    moveShare_ += share;
    int index = lower;
    if (moveShare_ >= 0.5f) {
        index = (lower + 1) % 8;
        // Taking the further direction overshoots, so one is subtracted and the debt is paid back
        // on later frames.
        moveShare_ -= 1.0f;
    }
    const MoveChoice* best = &kMoves[index];  // kMoves go round clockwise in steps of 45 degrees
    const BotKeys& k = route_.keys;
    // Slot 0 holds forward or back and slot 1 left or right; an empty string means that axis is
    // idle.
    std::string want[2] = {best->forward > 0 ? k.forward : best->forward < 0 ? k.back : std::string(),
                           best->side > 0 ? k.right : best->side < 0 ? k.left : std::string()};
    for (int i = 0; i < 2; ++i) {
        if (moveKeys_[i] == want[i]) continue;
        // The old key goes up before the new one goes down, so opposite keys are never held
        // together.
        if (!moveKeys_[i].empty()) setKey(moveKeys_[i], false);
        if (!want[i].empty()) setKey(want[i], true);
        moveKeys_[i] = want[i];
    }
}

// ---- turning ----

bool BotPlayer::turnToward(float yaw, float pitch, bool withPitch, float tolerance) {
    Look look = currentLook();
    // With no view there is nothing to correct; callers run into their own time limits.
    if (!look.valid) return false;
    float yawError = WrapDegrees(yaw - look.yaw);
    float pitchError = withPitch ? pitch - look.pitch : 0.0f;
    Vec2 mouse;
    // Correction goes on until the error is within half the tolerance, while success needs only
    // the full one. With a tolerance of 2 the mouse still moves at 1.5 degrees, though the result
    // is already true.
    if (std::fabs(yawError) > tolerance * 0.5f) {
        // Unknown response: a probing nudge the right way; known: the delta that should close the gap.
        mouse.x = yawGain_ != 0 ? yawError / yawGain_ : (yawError > 0 ? 8.0f : -8.0f);
    } else if (std::fabs(pitchError) > tolerance * 0.5f) {
        // One axis at a time: pointer deltas may be normalized, which would share a step between both.
        mouse.y = pitchGain_ != 0 ? pitchError / pitchGain_ : (pitchError > 0 ? -8.0f : 8.0f);
    }
    // A large turn is spread over several frames by this limit.
    mouse.x = Clamp(mouse.x, -kMaxMouseStep, kMaxMouseStep);
    mouse.y = Clamp(mouse.y, -kMaxMouseStep, kMaxMouseStep);
    if (mouse.sqrMagnitude() > 0 && devices_) devices_->AddPointerDelta(mouse);
    // Stored after the limit, so the gain is learnt from what was really sent.
    lastMouse_ = mouse;
    return std::fabs(yawError) <= tolerance && std::fabs(pitchError) <= tolerance;
}

bool BotPlayer::stepLook(float now) {
    const BotStep& s = route_.steps[step_];
    Vec3 target;
    std::string why;
    if (!resolveTarget(s.target, target, why)) {
        fail(why);
        return false;
    }
    // The aim is taken from the main camera's position, or the player's when there is no camera.
    if (!camera_) camera_ = world_.FindWithTag("MainCamera");
    GameObject* view = camera_ ? camera_.get() : player();
    if (!view) {
        fail("there is no camera or player to look with");
        return false;
    }
    Vec3 eye = view->transform().position();
    Vec3 d = target - eye;
    float yaw = std::atan2(d.x, d.z) * kRadToDeg;
    // Negated to match currentLook, where looking up is negative: a target 1 m ahead and 1 m above
    // the eye gives -45.
    float pitch = -std::atan2(d.y, std::hypot(d.x, d.z)) * kRadToDeg;
    if (turnToward(yaw, pitch, true, kLookTolerance)) return true;
    float limit = s.timeout > 0 ? s.timeout : 20.0f;
    if (now - stepStart_ > limit) {
        char text[96];
        Look look = currentLook();
        std::snprintf(text, sizeof text, "could not turn to it in %.0f s (looking %.0f, %.0f; wanted %.0f, %.0f)", limit,
                      look.yaw, look.pitch, yaw, pitch);
        fail(text);
    }
    return false;
}

// ---- conversations, choices and presses ----

bool BotPlayer::stepTalk(float now) {
    const BotStep& s = route_.steps[step_];
    DialogueRuntime& runtime = DialogueRuntime::Instance();
    const bool running = runtime.isActive();
    // Remembered, so that a conversation that has ended can be told from one that hasn't begun.
    if (running) talkSeen_ = true;
    else if (talkSeen_) {
        if (choicesTaken_ == s.choices.size()) return true;  // it has ended
        fail("the conversation ended after " + std::to_string(choicesTaken_) + " of its " +
             std::to_string(s.choices.size()) + " choices");
        return false;
    }
    const float elapsed = now - stepStart_;
    if (!talkSeen_ && elapsed > kTalkBeginTime) {
        fail("no conversation began within " + std::to_string(static_cast<int>(kTalkBeginTime)) + " s");
        return false;
    }
    const float limit = s.timeout > 0 ? s.timeout : kTalkTimeout;
    if (elapsed > limit) {
        fail("the conversation was still running after " + std::to_string(static_cast<int>(limit)) + " s");
        return false;
    }
    // A choice the step names is taken with the navigation keys, one key every other frame.
    const DialogueNodeData* node = running ? runtime.currentNode() : nullptr;
    const bool offered = node && node->isPlayerNode && !node->isEnd;
    // A choice already under way is carried through its last key release while the conversation
    // runs, even if the current node has changed after the submit.
    if (choicePhase_ > 0 || (offered && choicesTaken_ < s.choices.size())) {
        if (pickChoice(s.choices[choicesTaken_], choicePhase_)) {
            ++choicesTaken_;
            choicePhase_ = 0;
        }
        return false;
    }
    // One press every other frame: it completes the line being revealed, then moves on.
    if (phase_++ % 2 == 0) tapKey(route_.keys.interact);
    return false;
}

// The step's own frame counter serves as the key counter here, while stepTalk keeps a separate
// one.
bool BotPlayer::stepChoose() { return pickChoice(route_.steps[step_].choice, phase_); }

// Counts from 1 and assumes the first option is highlighted. Choice 3 taps down at phases 0 and 2
// and submits at 4; the odd phases let the key come up, and phase 6 returns true.
bool BotPlayer::pickChoice(int choice, int& phase) {
    // Frames alternate press and release: (choice - 1) moves down, then the submit.
    const int presses = choice;  // downs plus the submit
    if (phase >= presses * 2) return true;
    if (phase % 2 == 0) tapKey(phase / 2 < presses - 1 ? route_.keys.choiceDown : route_.keys.submit);
    ++phase;
    return false;
}

// Holds the key for at least `seconds` from the step's start. Even with 0 it stays down for one
// frame, and a last frame passes with it released before the step ends.
bool BotPlayer::stepPress(float now) {
    const BotStep& s = route_.steps[step_];
    if (phase_ == 0) {
        setKey(s.key, true);
        phase_ = 1;
        return false;
    }
    if (phase_ == 1 && now - stepStart_ >= s.seconds) {
        setKey(s.key, false);
        phase_ = 2;
        return false;
    }
    return phase_ == 2;
}

}  // namespace unseen
