#pragma once
// The window backend polls SDL once a frame and hands every event to the listeners here (input
// devices, UI pointer, focus). A service in the world; absent when headless.
#include <functional>
#include <vector>

union SDL_Event;

namespace unseen {

class SdlEventHub {
public:
    using Listener = std::function<void(const SDL_Event&)>;
    int AddListener(Listener listener) {
        listeners_.push_back({nextId_, std::move(listener)});
        return nextId_++;
    }
    void RemoveListener(int id) {
        for (auto it = listeners_.begin(); it != listeners_.end(); ++it)
            if (it->first == id) {
                listeners_.erase(it);
                return;
            }
    }
    void Dispatch(const SDL_Event& e) {
        for (auto& l : listeners_) l.second(e);
    }

private:
    std::vector<std::pair<int, Listener>> listeners_;
    int nextId_ = 1;
};

}  // namespace unseen
