#pragma once
// Fixed pool of voice slots with generation-checked ids, shared by the outputs: a freed slot gets a
// new generation, so an id kept by a source after its sound ended never reaches the next sound.
#include <array>
#include <cstdint>

#include "engine/audio/audio_backend.h"

namespace unseen {

template <int N>
class VoiceSlots {
    static_assert(N > 0 && N < 256);

public:
    static constexpr int kCapacity = N;

    // A free slot, marked busy; -1 when all are busy.
    int Acquire() {
        for (int i = 0; i < N; ++i) {
            int slot = (next_ + i) % N;
            if (!busy_[slot]) {
                busy_[slot] = true;
                next_ = (slot + 1) % N;
                return slot;
            }
        }
        return -1;
    }
    void Release(int slot) {
        busy_[slot] = false;
        generation_[slot] = (generation_[slot] + 1) & 0xFFFFFF;
        if (generation_[slot] == 0) generation_[slot] = 1;
    }
    VoiceId IdOf(int slot) const { return (generation_[slot] << 8) | VoiceId(slot + 1); }
    // The slot an id names, or -1 when it is 0, out of range or stale.
    int SlotOf(VoiceId id) const {
        int slot = int(id & 0xFF) - 1;
        if (slot < 0 || slot >= N || !busy_[slot] || generation_[slot] != (id >> 8)) return -1;
        return slot;
    }
    bool busy(int slot) const { return busy_[slot]; }

private:
    std::array<bool, N> busy_{};
    std::array<uint32_t, N> generation_ = [] {
        std::array<uint32_t, N> g{};
        g.fill(1);
        return g;
    }();
    int next_ = 0;
};

}  // namespace unseen
