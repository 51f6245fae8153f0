/*
 * Plays the game with random device input and keeps count for a memory report. On each Input phase
 * OnFrame advances its own clock, draws keyboard, mouse, pad and touch events, and may load a
 * scene; the events leave through send to the ScriptedDeviceSink service. The draws share the one
 * generator rng_, so adding, removing or reordering one shifts those after it for a given seed.
 * What is held down is remembered from frame to frame and decides what can be released.
 */
#include "engine/bot/random_player.h"

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "engine/core/log.h"
#include "engine/core/world.h"

// Being weak, this symbol has a null address when no sanitizer runtime is linked in, which is what
// HeapInUseKiB tests.
extern "C" size_t __sanitizer_get_current_allocated_bytes() __attribute__((weak));

namespace unseen {

namespace {
// Movement, looking and jumping are pressed often and held; the rest are tapped.
const char* const kHeldKeys[] = {"w", "a", "s", "d", "leftShift", "space", "upArrow", "downArrow", "leftArrow", "rightArrow"};
const char* const kTappedKeys[] = {"e", "p", "escape", "enter", "tab", "backspace", "space", "q", "f", "1"};
const char* const kPadButtons[] = {"south", "east", "west", "north", "start", "select", "leftShoulder",
                                   "rightShoulder", "leftStickPress", "rightStickPress"};
}  // namespace

// The seed is read from settings_, because the parameter has already been moved from; this needs
// settings_ to be declared before rng_.
RandomPlayer::RandomPlayer(World& world, RandomPlayerSettings settings)
    : world_(world), settings_(std::move(settings)), rng_(settings_.seed) {
    // key adds no name twice, so 20 slots are enough for the 19 different names and the list does
    // not reallocate while playing.
    heldKeys_.reserve(std::size(kHeldKeys) + std::size(kTappedKeys));
    heldPad_.reserve(std::size(kPadButtons));
    touches_.reserve(8);
    nextReload_ = settings_.reloadEvery * uniform(0.5f, 1.5f);
    Log::Info("Random input: seed " + std::to_string(settings_.seed) + ", resident memory " +
              std::to_string(ResidentKiB()) + " KiB");
}

RandomPlayer::~RandomPlayer() = default;

long RandomPlayer::ResidentKiB() {
    FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return 0;
    long pages = 0, resident = 0;
    int read = std::fscanf(f, "%ld %ld", &pages, &resident);
    std::fclose(f);
    // The second number in statm counts resident pages. With 4096-byte pages the factor is 4, so
    // 1000 pages give 4000 KiB.
    return read == 2 ? resident * (sysconf(_SC_PAGESIZE) / 1024) : 0;
}

long RandomPlayer::HeapInUseKiB() {
    // AddressSanitizer's allocator replaces malloc's and answers for itself.
    if (__sanitizer_get_current_allocated_bytes) return static_cast<long>(__sanitizer_get_current_allocated_bytes() / 1024);
    struct mallinfo2 info = mallinfo2();
    // hblkhd adds the blocks malloc got straight from mmap, which uordblks does not include.
    return static_cast<long>((info.uordblks + info.hblkhd) / 1024);
}

// Without a sink the event is dropped and not counted, though the callers still record the key,
// button or finger as held.
void RandomPlayer::send(ScriptedDeviceEvent& event) {
    ScriptedDeviceSink* sink = world_.services().Get<ScriptedDeviceSink>();
    if (!sink) return;
    event.frame = world_.time().frameCount;
    sink->OnScriptedEvent(event);
    ++events_;
}

void RandomPlayer::key(const char* name, bool down) {
    ScriptedDeviceEvent e;
    e.kind = ScriptedDeviceEvent::Kind::Key;
    e.control = name;
    e.down = down;
    send(e);
    auto it = std::find(heldKeys_.begin(), heldKeys_.end(), name);
    if (down && it == heldKeys_.end()) heldKeys_.emplace_back(name);
    // name may point into heldKeys_ itself, as in the release loop of randomKeys, so it must not
    // be used after the erase.
    if (!down && it != heldKeys_.end()) heldKeys_.erase(it);
}

void RandomPlayer::tapOrToggleKey(const char* name) {
    bool held = std::find(heldKeys_.begin(), heldKeys_.end(), name) != heldKeys_.end();
    key(name, !held);
}

void RandomPlayer::randomKeys() {
    // A key such as "w" is drawn with 0.05 / 10 = 0.005 a frame, so it stays up or down for about
    // 200 frames on average.
    if (chance(0.05)) tapOrToggleKey(kHeldKeys[pick(static_cast<int>(std::size(kHeldKeys)))]);
    // Tapped keys go down one frame and up a few frames later (released below).
    if (chance(0.03)) key(kTappedKeys[pick(static_cast<int>(std::size(kTappedKeys)))], true);
    for (size_t i = 0; i < heldKeys_.size(); ++i) {
        const std::string& k = heldKeys_[i];
        // "space" is in both tables and counts as a held key, so this loop does not release it;
        // only another toggle does.
        bool tapped = std::find(std::begin(kTappedKeys), std::end(kTappedKeys), k) != std::end(kTappedKeys) &&
                      std::find(std::begin(kHeldKeys), std::end(kHeldKeys), k) == std::end(kHeldKeys);
        if (tapped && chance(0.3)) {
            key(heldKeys_[i].c_str(), false);
            break;  // the list changed
        }
    }
    // Spells of mashing pause and interact, as a player stuck in a menu would.
    if (chance(0.002))
        for (const char* k : {"p", "e", "escape", "e", "p"}) {
            key(k, true);
            key(k, false);
        }
}

// Movement, pointer position and scroll share one event, sent only when at least one of them was
// drawn. Values in braces are evaluated left to right, so x is drawn before y whatever the
// compiler.
void RandomPlayer::randomMouse() {
    ScriptedDeviceEvent e;
    e.kind = ScriptedDeviceEvent::Kind::MouseMove;
    bool any = false;
    if (chance(0.4)) {
        e.delta = {uniform(-40, 40), uniform(-25, 25)};
        any = true;
    }
    if (chance(0.02)) {
        e.hasPointerPosition = true;
        e.pointerPosition = {uniform(0, 1), uniform(0, 1)};
        any = true;
    }
    if (chance(0.01)) {
        e.hasScroll = true;
        e.scroll = {0, static_cast<float>(pick(7) - 3)};
        any = true;
    }
    if (any) send(e);
    // The pairs carry pointers, so the change reaches leftHeld_ and rightHeld_. At 0.2 a frame a
    // press lasts about 5 frames on average, and at 0.01 about 100 pass before the next.
    for (auto [name, held] : {std::pair{"left", &leftHeld_}, std::pair{"right", &rightHeld_}}) {
        if (!chance(*held ? 0.2 : 0.01)) continue;
        ScriptedDeviceEvent b;
        b.kind = ScriptedDeviceEvent::Kind::MouseButton;
        b.control = name;
        b.down = !*held;
        *held = b.down;
        send(b);
    }
}

void RandomPlayer::randomPad() {
    if (chance(0.03)) {
        ScriptedDeviceEvent e;
        e.kind = ScriptedDeviceEvent::Kind::Pad;
        switch (pick(4)) {
            case 0:
                e.hasLeftStick = true;
                e.leftStick = chance(0.3) ? Vec2{} : Vec2{uniform(-1, 1), uniform(-1, 1)};
                break;
            case 1:
                e.hasRightStick = true;
                e.rightStick = chance(0.3) ? Vec2{} : Vec2{uniform(-1, 1), uniform(-1, 1)};
                break;
            case 2:
                e.hasDpad = true;
                e.dpad = {static_cast<float>(pick(3) - 1), static_cast<float>(pick(3) - 1)};
                break;
            default:
                e.hasLeftTrigger = e.hasRightTrigger = true;
                e.leftTrigger = uniform(0, 1);
                e.rightTrigger = chance(0.5) ? 0.0f : uniform(0, 1);
                break;
        }
        send(e);
    }
    if (chance(0.015)) {
        const char* name = kPadButtons[pick(static_cast<int>(std::size(kPadButtons)))];
        auto it = std::find(heldPad_.begin(), heldPad_.end(), name);
        ScriptedDeviceEvent e;
        e.kind = ScriptedDeviceEvent::Kind::PadButton;
        e.control = name;
        e.down = it == heldPad_.end();
        if (e.down) heldPad_.emplace_back(name);
        else heldPad_.erase(it);
        send(e);
    }
}

// Up to four fingers are down at once, and an id is not used again after its finger lifts. Lifting
// one ends the loop, since the erase has shifted the later entries; those fingers get no move that
// frame.
void RandomPlayer::randomTouch() {
    auto touch = [&](int id, const char* phase) {
        ScriptedDeviceEvent e;
        e.kind = ScriptedDeviceEvent::Kind::Touch;
        e.touchId = id;
        e.phase = phase;
        e.touchPosition = {uniform(0, 1), uniform(0, 1)};
        send(e);
    };
    if (touches_.size() < 4 && chance(0.01)) {
        touches_.push_back(nextTouchId_++);
        touch(touches_.back(), "down");
    }
    for (size_t i = 0; i < touches_.size(); ++i) {
        if (chance(0.05)) {
            touch(touches_[i], "up");
            touches_.erase(touches_.begin() + static_cast<long>(i));
            break;
        }
        if (chance(0.3)) touch(touches_[i], "move");
    }
}

void RandomPlayer::maybeReload() {
    if (simulated_ < nextReload_) return;
    // Set before the scene name is checked, so with nothing to load the next try also waits its
    // turn instead of coming on the next frame.
    nextReload_ = simulated_ + settings_.reloadEvery * uniform(0.5f, 1.5f);
    std::string scene = settings_.scenes.empty()
                            ? (world_.activeScene() ? world_.activeScene()->name() : std::string())
                            : settings_.scenes[pick(static_cast<int>(settings_.scenes.size()))];
    if (scene.empty()) return;
    Log::Info("Random input: loading scene '" + scene + "' at " + std::to_string(static_cast<long>(simulated_)) + " s");
    world_.LoadScene(scene);
    ++sceneLoads_;
}

void RandomPlayer::OnFrame(FramePhase phase, World& world) {
    if (phase != FramePhase::Input) return;
    ++frames_;
    simulated_ += world.time().unscaledDeltaTime;
    randomKeys();
    randomMouse();
    randomPad();
    randomTouch();
    maybeReload();
    if (simulated_ >= nextMinute_ * 60.0) {
        long kib = ResidentKiB();
        // The baseline is only taken along with a minute line: a warmUp of 90 is met at the second
        // one, at 120 seconds. 0 stands for not taken yet.
        if (warmUpKiB_ == 0 && simulated_ >= settings_.warmUp) {
            warmUpKiB_ = kib;
            warmUpHeapKiB_ = HeapInUseKiB();
        }
        Log::Info("Random input: minute " + std::to_string(nextMinute_) + ", resident memory " + std::to_string(kib) +
                  " KiB, heap in use " + std::to_string(HeapInUseKiB()) + " KiB");
        ++nextMinute_;
    }
}

void RandomPlayer::OnRunEnded() {
    long end = ResidentKiB();
    long heap = HeapInUseKiB();
    std::string warm = warmUpKiB_ ? std::to_string(warmUpKiB_) + " KiB" : std::string("not reached");
    // Growth is left out when there is no baseline, and it is negative when the run ends with less
    // resident memory than it had then.
    std::string growth = warmUpKiB_ ? ", growth " + std::to_string(end - warmUpKiB_) + " KiB" : std::string();
    Log::Info("Random input: " + std::to_string(frames_) + " frames, " + std::to_string(static_cast<long>(simulated_)) +
              " s simulated, " + std::to_string(events_) + " device events, " + std::to_string(sceneLoads_) +
              " scene loads; resident memory after warm-up " + warm + ", at the end " + std::to_string(end) +
              " KiB" + growth + "; heap in use after warm-up " + std::to_string(warmUpHeapKiB_) + " KiB, at the end " +
              std::to_string(heap) + " KiB");
}

}  // namespace unseen
