#pragma once
// Handed to each module's install function: the world, the command line, and a keeper that owns the
// module's servers until shutdown (destroyed in reverse order of installation).
#include <memory>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/platform/app_config.h"

namespace unseen {

class ModuleContext {
public:
    ModuleContext(World& w, const AppConfig& c) : world(w), config(c) {}
    ~ModuleContext() {
        while (!kept_.empty()) kept_.pop_back();
    }
    ModuleContext(const ModuleContext&) = delete;
    ModuleContext& operator=(const ModuleContext&) = delete;

    template <class T>
    T* Keep(std::unique_ptr<T> server) {
        T* raw = server.get();
        kept_.push_back(std::shared_ptr<void>(std::move(server)));
        return raw;
    }

    // A server the game cannot run without (the window, OpenGL) did not start: one line saying what
    // is missing. The first failure is kept; the application reports it and exits.
    void FailToStart(std::string what) {
        if (startFailure_.empty()) startFailure_ = std::move(what);
    }
    const std::string& startFailure() const { return startFailure_; }

    World& world;
    const AppConfig& config;

private:
    std::vector<std::shared_ptr<void>> kept_;
    std::string startFailure_;
};

// Shutdown order: objects first (the servers they call still exist), then the servers (the world they
// unhook from still exists), then the world.
inline void ShutDown(std::unique_ptr<ModuleContext>& modules, std::unique_ptr<World>& world) {
    if (world) world->DestroyAllObjects();
    modules.reset();
    world.reset();
}

}  // namespace unseen
