#pragma once
// The world: every live object and component, their lifecycle, the frame loop, scene loading, time,
// timed routines, and the servers reached through services(). Its parts live in world.cpp (frame and
// object lifecycle), world_find.cpp (finding), world_scenes.cpp (scene loading, templates, objects
// kept across loads) and RoutineScheduler (timed routines).
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/asset.h"
#include "engine/core/component.h"
#include "engine/core/frame_system.h"
#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include "engine/core/routine.h"
#include "engine/core/routine_scheduler.h"
#include "engine/core/scene.h"
#include "engine/core/services.h"
#include "engine/core/task.h"
#include "engine/core/time.h"

namespace unseen {

class World {
public:
    World(const TypeRegistry& registry, AssetStore& assets);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    const TypeRegistry& registry() const { return registry_; }
    AssetStore& assets() { return assets_; }
    Services& services() { return services_; }
    Time& time() { return time_; }
    const Time& time() const { return time_; }
    TaskRunner& tasks() { return tasks_; }
    SceneList& sceneList() { return sceneList_; }

    // ---- frame ----
    // One frame: input, physics, starts, updates, routines, late updates, after-update systems,
    // rendering, then destruction and a requested scene load.
    void Tick(float realDeltaSeconds);
    void AddSystem(FramePhase phase, FrameSystem* system, int order = 0);
    void RemoveSystem(FrameSystem* system);
    bool inFrame() const { return inFrame_; }

    // ---- objects ----
    // A new active root object in the active scene (or under `parent`).
    GameObject* CreateObject(std::string name, GameObject* parent = nullptr);
    // Takes effect at the end of the frame; outside a frame, at the next FlushDestroyed(), Tick() or
    // scene load.
    void Destroy(GameObject* object);
    void Destroy(Component* component);
    void FlushDestroyed();
    // Destroys every object, the kept ones too, with their OnDisable and OnDestroy calls. Shutdown
    // does this while the servers still exist, then removes the servers, then the world.
    void DestroyAllObjects();
    void DontDestroyOnLoad(GameObject* object);
    // Builds content/templates/<name>.json as a new root at a position and rotation, no parent.
    GameObject* Instantiate(const std::string& templateName, Vec3 position, Quat rotation, std::string* error = nullptr);

    // ---- finding ----
    // Visits every object in hierarchy order: the active scene, then the objects kept across loads.
    void ForEachObject(const std::function<void(GameObject&)>& fn, bool includeInactive = true) const;
    // A type that lives once per process (TypeBuilder::persistentSingleton) gives its live instance,
    // never a later scene copy that is about to remove itself.
    template <class T>
    T* FindFirstObjectOfType(bool includeInactive = false) const {
        if (Component* live = liveInstanceOf(typeid(T), includeInactive)) return static_cast<T*>(live);
        T* found = nullptr;
        visitUntil([&](GameObject& o) {
            if (!includeInactive && !o.activeInHierarchy()) return false;
            found = o.GetComponent<T>();
            return found != nullptr;
        });
        return found;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        ForEachObject([&](GameObject& o) {
            if (!includeInactive && !o.activeInHierarchy()) return;
            for (const auto& c : o.components())
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        });
        return out;
    }
    // An active object by name, or by path when the text holds '/'.
    GameObject* FindObject(std::string_view nameOrPath) const;
    GameObject* FindByPath(std::string_view path, bool includeInactive = true) const;
    // Among the objects kept across loads only.
    GameObject* FindKeptByPath(std::string_view path) const;
    GameObject* FindWithTag(std::string_view tag) const;
    std::vector<GameObject*> FindObjectsWithTag(std::string_view tag) const;

    // ---- scenes ----
    // Replaces the active scene now. On failure logs one error, keeps the loaded scene and returns false.
    bool LoadSceneNow(const std::string& nameOrIndex, std::string* error = nullptr);
    // Replaces the active scene at the end of this frame.
    void LoadScene(const std::string& name);
    void LoadScene(int buildIndex);
    Scene* activeScene() const { return activeScene_.get(); }
    // The content file of the scene an object belongs to ("scenes/x.json"), else the scene's name,
    // for messages about bad content.
    std::string SceneFileOf(const GameObject& object) const;
    const std::vector<GameObject*>& persistentRoots() const { return persistent_->roots_; }

    // ---- application ----
    void Quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }
    // The run goes on after all (a soak that found the menu's Quit).
    void CancelQuit() { quitRequested_ = false; }
    void SetApplicationFocus(bool hasFocus);

    // Writes every object with its registered fields (for --dump).
    OrderedJson Dump() const;

    // ---- routines (Component::StartRoutine is the usual way in) ----
    RoutineHandle StartRoutine(Component* owner, Routine routine) { return routines_.Start(owner, std::move(routine)); }
    void StopRoutine(RoutineHandle handle) { routines_.Stop(handle); }
    bool IsRoutineRunning(RoutineHandle handle) const { return routines_.IsRunning(handle); }

    // Adds fully built inert roots (from SceneBuilder) to `scene`, then runs their lifecycle.
    void Adopt(std::vector<std::unique_ptr<GameObject>>& built, const std::vector<GameObject*>& roots, Scene* scene);

private:
    // The lifecycle hooks GameObject and Component report to.
    friend class GameObject;
    friend class Component;
    void OnHierarchyActivated(const std::vector<GameObject*>& objects);
    void OnHierarchyDeactivated(const std::vector<GameObject*>& objects);
    void OnComponentEnabledChanged(Component* c);
    void OnComponentAttached(Component* c);
    void StopRoutinesOf(Component* owner) { routines_.StopAllOf(owner); }
    void RemoveRoot(GameObject* object);
    void AddRoot(GameObject* object);

    struct SystemEntry {
        FramePhase phase;
        int order;
        FrameSystem* system;
    };

    void runSystems(FramePhase phase);
    void flushPendingStarts();
    void deliverEnable(Component* c);  // OnEnable, queueing Start the first time
    enum class UpdateStep { Update, Late, AfterCamera };
    void runUpdates(UpdateStep step);
    void destroyBatch(const std::vector<GameObject*>& roots);
    void destroyComponentNow(Component* c);
    void compactLists();
    void visitUntil(const std::function<bool(GameObject&)>& fn) const;
    Component* liveInstanceOf(std::type_index type, bool includeInactive) const;
    bool loadSceneNowImpl(const std::string& nameOrIndex, std::string* error);
    void teardownScene();

    const TypeRegistry& registry_;
    AssetStore& assets_;
    Services services_;
    Time time_;
    TaskRunner tasks_;
    SceneList sceneList_;

    std::vector<std::unique_ptr<GameObject>> objects_;  // owner of every object
    std::unique_ptr<Scene> activeScene_;
    std::unique_ptr<Scene> persistent_;
    std::vector<SystemEntry> systems_;

    std::vector<Component*> frameList_;     // started components, in start order
    std::vector<Component*> pendingStart_;
    std::vector<GameObject*> pendingDestroy_;
    std::vector<Component*> pendingComponentDestroy_;
    bool listsNeedCompacting_ = false;

    RoutineScheduler routines_{time_};

    std::string pendingSceneLoad_;
    bool hasPendingSceneLoad_ = false;
    bool inFrame_ = false;
    bool quitRequested_ = false;
    bool tearingDown_ = false;
};

}  // namespace unseen
