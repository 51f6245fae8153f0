#pragma once
// The process-wide `Instance` of a component class, held weakly: once the component is destroyed the
// instance reads as absent, so nothing reaches a freed manager.
//
// Two rules exist in the game:
// - keep the first: a later copy finds a live instance and removes its own object (ClaimFirst false);
// - the newest wins: a later copy replaces the instance and the older one is destroyed (Replace).
#include "engine/core/handle.h"

namespace unseen {

template <class T>
class ProcessInstance {
public:
    T* get() const { return handle_.get(); }
    explicit operator bool() const { return get() != nullptr; }

    // Becomes `self` unless another live instance exists; false then, and the caller removes itself.
    bool ClaimFirst(T* self) {
        T* live = get();
        if (live && live != self) return false;
        handle_ = Handle<T>(self);
        return true;
    }
    // Becomes `self`; returns the older live instance (or null) for the caller to destroy.
    T* Replace(T* self) {
        T* older = get();
        handle_ = Handle<T>(self);
        return older == self ? nullptr : older;
    }
    // Empties the instance when it is `self` (a component's destruction).
    void Release(T* self) {
        if (get() == self) handle_.reset();
    }
    void Reset() { handle_.reset(); }

private:
    Handle<T> handle_;
};

}  // namespace unseen
