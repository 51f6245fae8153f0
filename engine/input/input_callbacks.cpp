#include "engine/input/input_callbacks.h"

#include <algorithm>

#include "engine/input/input_action.h"

namespace unseen {

bool CallbackContext::ReadValueAsButton() const { return value.magnitude() >= InputAction::kPressPoint; }

void CallbackList::Add(const void* owner, Callback callback) { entries_.push_back(std::make_unique<Entry>(Entry{owner, std::move(callback), true})); }

void CallbackList::RemoveOwner(const void* owner) {
    for (auto& e : entries_)
        if (e->owner == owner) e->live = false;
    if (invoking_ == 0) std::erase_if(entries_, [](const auto& e) { return !e->live; });
}

bool CallbackList::HasOwner(const void* owner) const {
    return std::any_of(entries_.begin(), entries_.end(), [&](const auto& e) { return e->live && e->owner == owner; });
}

size_t CallbackList::size() const {
    return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(), [](const auto& e) { return e->live; }));
}

void CallbackList::Invoke(const CallbackContext& context) {
    ++invoking_;
    // Handlers added while calling wait for the next notification.
    size_t count = entries_.size();
    for (size_t i = 0; i < count; ++i)
        if (entries_[i]->live) entries_[i]->callback(context);
    if (--invoking_ == 0) std::erase_if(entries_, [](const auto& e) { return !e->live; });
}

}  // namespace unseen
