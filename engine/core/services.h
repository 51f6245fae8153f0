#pragma once
// Servers the world's components reach by type (physics world, screen, mixer, preferences...).
// Looked up when a component is created, never per frame.
#include <typeindex>
#include <unordered_map>

namespace unseen {

class Services {
public:
    template <class T>
    void Set(T* service) {
        if (service) map_[typeid(T)] = service;
        else map_.erase(typeid(T));
    }
    template <class T>
    T* Get() const {
        auto it = map_.find(typeid(T));
        return it == map_.end() ? nullptr : static_cast<T*>(it->second);
    }

private:
    std::unordered_map<std::type_index, void*> map_;
};

}  // namespace unseen
