#pragma once
// The soak player (--random-input SEED): presses, moves and touches every input device at random
// from a seed, through the same devices scripted input writes to, and reloads scenes now and then.
// Besides walking and looking it spams the pause and interact inputs and clicks and taps anywhere,
// so menus, conversations and scene changes are all driven the way an impatient player would.
//
// Every simulated minute it logs one line with the resident memory; the run's end logs the figures
// a soak is judged by (tools/soak): frames, simulated seconds, memory after warm-up (twenty simulated minutes: both scenes loaded
// many times, every cache filled) and at the end.
#include <random>
#include <string>
#include <vector>

#include "engine/core/frame_system.h"
#include "engine/core/scripted_input.h"

namespace unseen {

class World;

struct RandomPlayerSettings {
    unsigned seed = 1;
    std::vector<std::string> scenes;  // reloads pick one of these; empty: the scene being played
    double reloadEvery = 60;          // mean simulated seconds between scene reloads
    double warmUp = 1200;             // simulated seconds before the memory baseline is taken
};

class RandomPlayer : public FrameSystem {
public:
    static constexpr int kFrameOrder = -450;  // with scripted input (-500), before the input step

    RandomPlayer(World& world, RandomPlayerSettings settings);
    ~RandomPlayer() override;

    void OnFrame(FramePhase phase, World& world) override;
    // The closing line: what was played and the memory figures.
    void OnRunEnded();

    long framesPlayed() const { return frames_; }
    long eventsSent() const { return events_; }
    long sceneLoads() const { return sceneLoads_; }
    // Resident memory in KiB at the end of warm-up (0 before) and now.
    long warmUpResidentKiB() const { return warmUpKiB_; }

    // This process's resident memory in KiB (0 where it cannot be read).
    static long ResidentKiB();
    // What the allocator holds for live blocks, in KiB (0 where the allocator cannot say, as under
    // AddressSanitizer): growth here is memory kept, not pages the allocator has yet to give back.
    static long HeapInUseKiB();

private:
    void send(ScriptedDeviceEvent& event);
    void key(const char* name, bool down);
    void tapOrToggleKey(const char* name);
    void randomKeys();
    void randomMouse();
    void randomPad();
    void randomTouch();
    void maybeReload();
    float uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng_); }
    bool chance(double p) { return std::bernoulli_distribution(p)(rng_); }
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

    World& world_;
    RandomPlayerSettings settings_;
    std::mt19937 rng_;
    long frames_ = 0, events_ = 0, sceneLoads_ = 0;
    double nextReload_ = 0;
    int nextMinute_ = 1;
    long warmUpKiB_ = 0, warmUpHeapKiB_ = 0;
    double simulated_ = 0;

    // what is held down, so it can be let go
    std::vector<std::string> heldKeys_;
    std::vector<std::string> heldPad_;
    bool leftHeld_ = false, rightHeld_ = false;
    std::vector<int> touches_;  // ids of the fingers down
    int nextTouchId_ = 1;
};

}  // namespace unseen
