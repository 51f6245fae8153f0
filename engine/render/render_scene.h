#pragma once
// Which render components are live. Components add themselves when enabled and leave when disabled,
// so the renderer and the camera rig walk short lists instead of the whole world every frame.
// A service in the world, present headless too (the camera rig needs it).
#include <algorithm>
#include <vector>

#include "engine/core/world.h"

namespace unseen {

class Camera;
class VirtualCamera;
class MeshRenderer;
class Light;
class RenderSettings;
class VisibilityZone;
class VisibilityPortal;

class RenderScene {
public:
    std::vector<Camera*> cameras;
    std::vector<VirtualCamera*> virtualCameras;  // in the order they were enabled
    std::vector<MeshRenderer*> meshRenderers;
    std::vector<Light*> lights;
    std::vector<RenderSettings*> settings;
    std::vector<VisibilityZone*> visibilityZones;
    std::vector<VisibilityPortal*> visibilityPortals;
    long activationCounter = 0;

    template <class T>
    static void Add(std::vector<T*>& list, T* item) {
        if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
    }
    template <class T>
    static void Remove(std::vector<T*>& list, T* item) {
        list.erase(std::remove(list.begin(), list.end(), item), list.end());
    }

    // The enabled camera tagged "MainCamera"; null when there is none.
    Camera* mainCamera() const;
    // The scene's settings (the first enabled RenderSettings), or null for the defaults.
    const RenderSettings* activeSettings() const { return settings.empty() ? nullptr : settings.front(); }

    static RenderScene* Of(World& world) { return world.services().Get<RenderScene>(); }
};

}  // namespace unseen
