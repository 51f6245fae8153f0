#pragma once
// Answers of platform services, handed to the main thread: posted from any thread (a platform
// callback may come on its own thread), delivered in the input phase of a later frame, in the order
// posted. An answer posted while answers are being delivered waits for the next frame.
#include <functional>
#include <mutex>
#include <vector>

#include "engine/core/frame_system.h"

namespace unseen {

class World;

class ServiceAnswers : public FrameSystem {
public:
    // After the input devices and the menus' input (answers then see this frame's input).
    static constexpr int kFrameOrder = 300;

    // Hooks into `world`'s frame; null for a queue driven by hand with DeliverFrame (tests).
    explicit ServiceAnswers(World* world = nullptr);
    ~ServiceAnswers() override;
    ServiceAnswers(const ServiceAnswers&) = delete;
    ServiceAnswers& operator=(const ServiceAnswers&) = delete;

    // Delivered `framesLater` frames from now (1: the next frame; less than 1 counts as 1).
    void Post(std::function<void()> answer, int framesLater = 1);
    // One frame's delivery: every answer whose frame has come, in the order posted.
    void DeliverFrame();
    // Answers not delivered yet, the ones posted from other threads included.
    size_t pending() const;

    void OnFrame(FramePhase phase, World& world) override;

private:
    struct Entry {
        std::function<void()> answer;
        int framesLeft;
    };
    World* world_;
    mutable std::mutex inboxMutex_;
    std::vector<Entry> inbox_;    // posted since the last delivery; any thread
    std::vector<Entry> waiting_;  // main thread only
    std::vector<Entry> due_;      // main thread only; kept to reuse its storage
};

}  // namespace unseen
