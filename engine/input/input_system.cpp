/*
 * Runs the input step of a frame: users first, then action assets, all with one time value, and
 * last the devices' EndFrame, so that deltas and peaks have been read before they are cleared.
 * Assets are owned here; users are only pointed to and must be removed before they die.
 */
#include "engine/input/input_system.h"

#include <algorithm>

#include "engine/core/world.h"

namespace unseen {

double InputSystem::now() const { return world_.time().unscaledTime; }

void InputSystem::AddAsset(InputActionAsset* asset) {
    if (!asset) return;
    // Adding an asset twice would give it two owners and delete it twice.
    for (const auto& a : assets_)
        if (a.get() == asset) return;
    asset->AttachDevices(&devices_, now());
    assets_.emplace_back(asset);
}

void InputSystem::RemoveAsset(InputActionAsset* asset) {
    // Leaves a hole while stepping; the list is compacted after the step.
    for (auto& a : assets_)
        if (a.get() == asset) a.reset();
    if (!stepping_) std::erase_if(assets_, [](const auto& a) { return !a; });
}

void InputSystem::AddUser(InputUser* user) {
    if (user && std::find(users_.begin(), users_.end(), user) == users_.end()) users_.push_back(user);
}

void InputSystem::RemoveUser(InputUser* user) {
    for (auto& u : users_)
        if (u == user) u = nullptr;
    // During a step the entry is only nulled, since erasing would shift the list and make Step
    // skip a user.
    if (!stepping_) std::erase(users_, nullptr);
}

void InputSystem::Step() {
    double time = now();
    stepping_ = true;
    // Index loops: a listener may enable or disable players and assets.
    for (size_t i = 0; i < users_.size(); ++i)
        if (users_[i]) users_[i]->OnInputStep(time);
    for (size_t i = 0; i < assets_.size(); ++i)
        if (InputActionAsset* asset = assets_[i].get()) asset->Update(time);
    stepping_ = false;
    std::erase(users_, nullptr);
    std::erase_if(assets_, [](const auto& a) { return !a; });
    devices_.EndFrame();
}

void InputSystem::OnFrame(FramePhase phase, World&) {
    if (phase == FramePhase::Input) Step();
}

}  // namespace unseen
