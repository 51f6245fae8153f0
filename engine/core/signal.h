#pragma once
// One notification type for the whole engine and game (in the spirit of Godot's signals).
//
// Re-entrancy, so that a listener may do anything from inside its own call:
// - a listener connected while the signal is being raised is first called by the next Raise;
// - a listener disconnected while the signal is being raised is not called again, not even later in
//   the same Raise;
// - a listener may raise the same signal again (nested raises see the same rules);
// - the signal itself may be destroyed by a listener: the running Raise stops after that call.
// Raising allocates nothing; connecting may.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace unseen {

using SignalConnectionId = uint64_t;

namespace signal_detail {

struct StateBase {
    virtual ~StateBase() = default;
    virtual void Disconnect(SignalConnectionId id) = 0;
};

}  // namespace signal_detail

// Owns one connection and disconnects it when destroyed or reset. Safe to outlive its signal.
class Subscription {
public:
    Subscription() = default;
    Subscription(std::weak_ptr<signal_detail::StateBase> state, SignalConnectionId id)
        : state_(std::move(state)), id_(id) {}
    ~Subscription() { reset(); }
    Subscription(Subscription&& o) noexcept : state_(std::move(o.state_)), id_(std::exchange(o.id_, 0)) {}
    Subscription& operator=(Subscription&& o) noexcept {
        if (this != &o) {
            reset();
            state_ = std::move(o.state_);
            id_ = std::exchange(o.id_, 0);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;

    bool connected() const { return id_ != 0 && !state_.expired(); }
    void reset() {
        if (id_ == 0) return;
        if (auto s = state_.lock()) s->Disconnect(id_);
        state_.reset();
        id_ = 0;
    }

private:
    std::weak_ptr<signal_detail::StateBase> state_;
    SignalConnectionId id_ = 0;
};

template <class... Args>
class Signal {
public:
    using Listener = std::function<void(Args...)>;

    Signal() : state_(std::make_shared<State>()) {}
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;

    // Keeps the listener until Disconnect(id) or DisconnectAll().
    SignalConnectionId Connect(Listener listener) {
        SignalConnectionId id = ++state_->nextId;
        state_->slots.push_back(std::make_unique<Slot>(Slot{id, std::move(listener)}));
        return id;
    }
    // Keeps the listener as long as the returned subscription lives.
    [[nodiscard]] Subscription Subscribe(Listener listener) {
        SignalConnectionId id = Connect(std::move(listener));
        return Subscription(std::weak_ptr<signal_detail::StateBase>(state_), id);
    }
    void Disconnect(SignalConnectionId id) { state_->Disconnect(id); }
    void DisconnectAll() {
        for (auto& s : state_->slots) s->id = 0;
        state_->needsCompacting = true;
        state_->CompactIfIdle();
    }

    size_t listenerCount() const {
        size_t n = 0;
        for (const auto& s : state_->slots) n += s->id != 0;
        return n;
    }
    bool empty() const { return listenerCount() == 0; }

    void Raise(Args... args) {
        // Hold the state: a listener may destroy this signal.
        std::shared_ptr<State> state = state_;
        ++state->depth;
        const size_t count = state->slots.size();  // listeners connected from here on wait for the next raise
        for (size_t i = 0; i < count && !state->destroyed; ++i) {
            // Slots live on the heap: a listener that connects others may grow the list, not move them.
            Slot* slot = state->slots[i].get();
            if (slot->id != 0) slot->listener(args...);
        }
        --state->depth;
        state->CompactIfIdle();
    }

    ~Signal() { state_->destroyed = true; }

private:
    struct Slot {
        SignalConnectionId id;
        Listener listener;
    };
    struct State : signal_detail::StateBase {
        std::vector<std::unique_ptr<Slot>> slots;  // removed only when no raise is running
        SignalConnectionId nextId = 0;
        int depth = 0;
        bool needsCompacting = false;
        bool destroyed = false;

        void Disconnect(SignalConnectionId id) override {
            if (id == 0) return;
            for (auto& s : slots)
                if (s->id == id) {
                    s->id = 0;
                    needsCompacting = true;
                }
            CompactIfIdle();
        }
        void CompactIfIdle() {
            if (depth > 0 || !needsCompacting) return;
            needsCompacting = false;
            std::erase_if(slots, [](const std::unique_ptr<Slot>& s) { return s->id == 0; });
        }
    };
    std::shared_ptr<State> state_;
};

}  // namespace unseen
