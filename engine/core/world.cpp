/*
 * Runs the frame loop and the lifecycle of objects and components. Activation calls Awake, then
 * OnEnable, and queues Start for the next flushPendingStarts; flags on each component keep these
 * calls from being delivered twice. Destroy only marks and queues, and FlushDestroyed later makes
 * the calls and frees the memory. frameList_ and pendingStart_ hold raw pointers, so a removed
 * component's slots are set to null, which keeps index loops over them valid until the lists are
 * compacted or cleared.
 */
#include "engine/core/world.h"

#include <algorithm>
#include <unordered_set>

#include "engine/core/log.h"

namespace unseen {

World::World(const TypeRegistry& registry, AssetStore& assets)
    : registry_(registry),
      assets_(assets),
      activeScene_(std::make_unique<Scene>("Untitled", -1)),
      persistent_(std::make_unique<Scene>("DontDestroyOnLoad", -1)) {
    frameList_.reserve(1024);
    pendingStart_.reserve(256);
}

World::~World() {
    tearingDown_ = true;
    // Objects go first, because their OnDisable and OnDestroy calls may still use the routines and
    // scenes that are members of this world.
    DestroyAllObjects();
    routines_.DestroyAll();
    objects_.clear();
}

// ---- frame ----

void World::AddSystem(FramePhase phase, FrameSystem* system, int order) {
    systems_.push_back({phase, order, system});
    // The sort is stable, so systems with equal phase and order run in the order they were added.
    std::stable_sort(systems_.begin(), systems_.end(), [](const SystemEntry& a, const SystemEntry& b) {
        return a.phase != b.phase ? a.phase < b.phase : a.order < b.order;
    });
}

void World::RemoveSystem(FrameSystem* system) {
    systems_.erase(std::remove_if(systems_.begin(), systems_.end(), [&](const SystemEntry& e) { return e.system == system; }),
                   systems_.end());
}

void World::runSystems(FramePhase phase) {
    for (size_t i = 0; i < systems_.size(); ++i)
        if (systems_[i].phase == phase) systems_[i].system->OnFrame(phase, *this);
}

void World::Tick(float realDeltaSeconds) {
    inFrame_ = true;
    ++time_.frameCount;
    // A fixed step is taken as it is; only measured time is clamped. A 2 s stall becomes 0.25 s,
    // and with timeScale 0.5 deltaTime is then 0.125 while unscaledDeltaTime stays 0.25.
    float dt = time_.fixedDeltaTime > 0 ? time_.fixedDeltaTime
                                        : std::min(std::max(realDeltaSeconds, 0.0f), time_.maximumDeltaTime);
    time_.unscaledDeltaTime = dt;
    time_.deltaTime = dt * time_.timeScale;
    time_.time += time_.deltaTime;
    time_.unscaledTime += dt;

    runSystems(FramePhase::Input);
    runSystems(FramePhase::Physics);
    // Starts come before the updates, so a component started here gets its first Update in this
    // same frame.
    flushPendingStarts();
    runUpdates(UpdateStep::Update);
    routines_.ResumeReady();
    runUpdates(UpdateStep::Late);
    runSystems(FramePhase::AfterUpdate);
    runUpdates(UpdateStep::AfterCamera);
    runSystems(FramePhase::Layout);
    runSystems(FramePhase::Render);

    // inFrame_ is still true here, so a LoadSceneNow made from an OnDestroy is turned into a
    // request and picked up just below.
    FlushDestroyed();
    inFrame_ = false;
    if (hasPendingSceneLoad_) {
        // The request is taken out before loading, so a LoadScene call made by the new scene's
        // Awake is a fresh request that survives to the end of the next frame.
        hasPendingSceneLoad_ = false;
        std::string name = std::move(pendingSceneLoad_);
        loadSceneNowImpl(name, nullptr);
    }
    compactLists();
    runSystems(FramePhase::EndOfFrame);
}

void World::flushPendingStarts() {
    // Index loop: a Start may activate objects whose components join the list.
    for (size_t i = 0; i < pendingStart_.size(); ++i) {
        Component* c = pendingStart_[i];
        if (!c) continue;
        // Cleared before the checks, so that deliverEnable can queue a component skipped here
        // again.
        c->startPending_ = false;
        if (c->started_ || c->destroyRequested_ || c->gameObject().destroyRequested()) continue;
        if (!c->isActiveAndEnabled()) continue;  // queued again when it is next enabled
        c->started_ = true;
        // Listed before Start runs: if Start leads to the component being freed, its entry is
        // already there to be set to null.
        frameList_.push_back(c);
        c->Start();
    }
    pendingStart_.clear();
}

void World::runUpdates(UpdateStep step) {
    // The count is taken once, so the pass covers just the components listed when it began.
    const size_t n = frameList_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = frameList_[i];
        // Checked anew in each step: a component disabled during Update gets no LateUpdate in that
        // frame.
        if (!c || c->destroyRequested_ || !c->isActiveAndEnabled()) continue;
        switch (step) {
            case UpdateStep::Update:
                if (c->wantsUpdate_) c->Update();
                break;
            case UpdateStep::Late:
                if (c->wantsLateUpdate_) c->LateUpdate();
                break;
            case UpdateStep::AfterCamera:
                if (c->wantsAfterCamera_) c->AfterCameraUpdate();
                break;
        }
    }
}

void World::compactLists() {
    routines_.Compact();
    if (!listsNeedCompacting_) return;
    listsNeedCompacting_ = false;
    // Erasing shifts the entries, so this must not run while runUpdates is looping over the list.
    frameList_.erase(std::remove(frameList_.begin(), frameList_.end(), nullptr), frameList_.end());
}

// ---- lifecycle ----

static bool Participates(const Component* c) {
    // Destroying an object marks the objects of its subtree but not their components, so both
    // flags have to be looked at.
    return !c->destroyRequested() && !c->gameObject().destroyRequested();
}

void World::OnHierarchyActivated(const std::vector<GameObject*>& objects) {
    // Every component of the newly active objects is created first, then activated, so activation
    // code can rely on the others' creation step.
    for (GameObject* o : objects) {
        // Indexed, with the size read each time, because an Awake may attach more components to
        // this same object.
        for (size_t i = 0; i < o->components_.size(); ++i) {
            // An Awake may switch its own object off; the remaining components then wait for the
            // next activation.
            if (!o->activeInHierarchy_) break;
            Component* c = o->components_[i].get();
            if (c->awakeCalled_ || !Participates(c)) continue;
            // Set before the call, so a nested activation started from inside Awake does not call
            // it again.
            c->awakeCalled_ = true;
            c->Awake();
        }
    }
    for (GameObject* o : objects) {
        for (size_t i = 0; i < o->components_.size(); ++i) {
            if (!o->activeInHierarchy_) break;
            Component* c = o->components_[i].get();
            if (!c->awakeCalled_ || !c->enabled_ || c->enableDelivered_ || !Participates(c)) continue;
            deliverEnable(c);
        }
    }
}

void World::deliverEnable(Component* c) {
    c->enableDelivered_ = true;
    // Being enabled, disabled and enabled again before the first Start gives two OnEnable calls
    // but one queue entry, as startPending_ stays set while the entry waits.
    if (!c->started_ && !c->startPending_) {
        c->startPending_ = true;
        pendingStart_.push_back(c);
    }
    c->OnEnable();
}

void World::OnHierarchyDeactivated(const std::vector<GameObject*>& objects) {
    for (GameObject* o : objects) {
        for (size_t i = 0; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            if (!c->enableDelivered_) continue;
            // Cleared before OnDisable, so code in that call that reaches this component again
            // does not deliver a second one.
            c->enableDelivered_ = false;
            StopRoutinesOf(c);
            c->OnDisable();
        }
    }
}

void World::OnComponentEnabledChanged(Component* c) {
    GameObject& o = c->gameObject();
    // A component not yet awake is left to OnHierarchyActivated, whose second pass reads enabled_
    // after the Awake calls.
    if (!o.activeInHierarchy_ || !c->awakeCalled_) return;
    if (c->enabled_ && !c->enableDelivered_ && Participates(c)) {
        deliverEnable(c);
    } else if (!c->enabled_ && c->enableDelivered_) {
        // Unlike the deactivation of a whole object, this path does not stop the component's
        // routines.
        c->enableDelivered_ = false;
        c->OnDisable();
    }
}

void World::OnComponentAttached(Component* c) {
    if (!c->gameObject().activeInHierarchy_) return;
    std::vector<GameObject*> one{&c->gameObject()};
    // Only this component is new; the others already had their calls, so the flags skip them.
    OnHierarchyActivated(one);
}

// ---- objects ----

GameObject* World::CreateObject(std::string name, GameObject* parent) {
    auto owned = std::make_unique<GameObject>(*this, std::move(name));
    GameObject* o = owned.get();
    std::vector<std::unique_ptr<GameObject>> built;
    built.push_back(std::move(owned));
    if (parent) {
        o->parent_ = parent;
        parent->children_.push_back(o);
        Scene* scene = parent->scene_;
        for (auto& b : built) {
            b->adopted_ = true;
            b->scene_ = scene;
            objects_.push_back(std::move(b));
        }
        std::vector<GameObject*> changed;
        o->updateActiveInHierarchy(changed);
        if (!changed.empty()) OnHierarchyActivated(changed);
    } else {
        Adopt(built, {o}, activeScene_.get());
    }
    return o;
}

void World::Adopt(std::vector<std::unique_ptr<GameObject>>& built, const std::vector<GameObject*>& roots, Scene* scene) {
    // Ownership moves to objects_ and the roots are linked before the first Awake, so lifecycle
    // code can already find the whole batch.
    for (auto& o : built) {
        o->adopted_ = true;
        o->scene_ = scene;
        objects_.push_back(std::move(o));
    }
    built.clear();
    std::vector<GameObject*> changed;
    for (GameObject* r : roots) {
        scene->roots_.push_back(r);
        r->updateActiveInHierarchy(changed);
    }
    if (!changed.empty()) OnHierarchyActivated(changed);
}

void World::RemoveRoot(GameObject* object) {
    // Both root lists are searched, so the caller need not know which one holds the object; if
    // neither does, nothing changes.
    for (Scene* s : {activeScene_.get(), persistent_.get()}) {
        auto& roots = s->roots_;
        roots.erase(std::remove(roots.begin(), roots.end(), object), roots.end());
    }
}

void World::AddRoot(GameObject* object) {
    Scene* scene = object->persistent_ ? persistent_.get() : activeScene_.get();
    object->scene_ = scene;
    scene->roots_.push_back(object);
}

static void CollectSubtree(GameObject* o, std::vector<GameObject*>& out) {
    out.push_back(o);
    for (GameObject* c : o->children()) CollectSubtree(c, out);
}

void World::Destroy(GameObject* object) {
    // Null and repeated requests are ignored, so an object is queued once however often it is
    // asked for.
    if (!object || object->destroyRequested_) return;
    std::vector<GameObject*> subtree;
    CollectSubtree(object, subtree);
    // The subtree stops taking part at once; its calls happen when the request is carried out.
    for (GameObject* o : subtree) o->destroyRequested_ = true;
    // Only the top object is queued; destroyBatch collects the subtree again when the request is
    // carried out.
    pendingDestroy_.push_back(object);
}

void World::Destroy(Component* component) {
    if (!component || component->destroyRequested_) return;
    component->destroyRequested_ = true;
    pendingComponentDestroy_.push_back(component);
}

void World::DestroyAllObjects() {
    for (GameObject* root : std::vector<GameObject*>(activeScene_->roots_)) Destroy(root);
    for (GameObject* root : std::vector<GameObject*>(persistent_->roots_)) Destroy(root);
    FlushDestroyed();
}

void World::FlushDestroyed() {
    // A destruction step may ask for more; keep going until nothing is left.
    while (!pendingDestroy_.empty() || !pendingComponentDestroy_.empty()) {
        std::vector<Component*> comps;
        // Swapped out first, so requests made by the callbacks land in an empty list and are
        // handled in the next round.
        comps.swap(pendingComponentDestroy_);
        // Components go before objects: one queued here may belong to an object that destroyBatch
        // is about to free, which would leave its pointer dangling.
        for (Component* c : comps) destroyComponentNow(c);
        std::vector<GameObject*> objs;
        objs.swap(pendingDestroy_);
        if (!objs.empty()) destroyBatch(objs);
    }
}

void World::destroyComponentNow(Component* c) {
    GameObject& o = c->gameObject();
    if (c->enableDelivered_) {
        c->enableDelivered_ = false;
        c->OnDisable();
    }
    StopRoutinesOf(c);
    // A component that never had Awake gets no OnDestroy either.
    if (c->awakeCalled_) c->OnDestroy();
    // Slots are set to null instead of erased, since a loop over these lists may be under way.
    for (auto& f : frameList_)
        if (f == c) f = nullptr;
    for (auto& p : pendingStart_)
        if (p == c) p = nullptr;
    listsNeedCompacting_ = true;
    auto& comps = o.components_;
    for (auto it = comps.begin(); it != comps.end(); ++it)
        if (it->get() == c) {
            // Erasing the owning pointer frees the component, so this comes last and c must not be
            // used afterwards.
            comps.erase(it);
            break;
        }
}

void World::destroyBatch(const std::vector<GameObject*>& roots) {
    // Every object of the batch is disabled, then every one gets OnDestroy, then all are freed, so
    // objects going together (a whole scene) may still reach each other in those calls.
    std::vector<GameObject*> all;
    // A child destroyed before its parent is queued by itself and also found in the parent's
    // subtree; the set admits it once, so it gets one OnDestroy.
    std::unordered_set<GameObject*> inBatch;
    for (GameObject* root : roots) {
        std::vector<GameObject*> subtree;
        CollectSubtree(root, subtree);
        for (GameObject* o : subtree)
            if (inBatch.insert(o).second) all.push_back(o);
    }
    std::vector<GameObject*> wereActive;
    for (GameObject* o : all)
        if (o->activeInHierarchy_) {
            // Cleared for the whole batch before the first OnDisable, so none of its objects still
            // counts as active during those calls.
            o->activeInHierarchy_ = false;
            wereActive.push_back(o);
        }
    OnHierarchyDeactivated(wereActive);
    std::unordered_set<Component*> dying;
    for (GameObject* o : all)
        for (auto& c : o->components_) {
            StopRoutinesOf(c.get());
            // Set before OnDestroy, so a component that asks for its own destruction there is not
            // queued again.
            c->destroyRequested_ = true;
            dying.insert(c.get());
            if (c->awakeCalled_) c->OnDestroy();
        }
    // Unlink the batch from what stays, one pass over each list it leaves: a whole scene of root
    // objects (or a parent's many children) would otherwise search the list once per object.
    auto dropBatch = [&](std::vector<GameObject*>& list) {
        list.erase(std::remove_if(list.begin(), list.end(), [&](GameObject* x) { return inBatch.count(x) != 0; }),
                   list.end());
    };
    bool removesRoots = false;
    std::unordered_set<GameObject*> keptParents;
    for (GameObject* o : all) {
        if (GameObject* p = o->parent_) {
            // When the parent goes too, the link needs no repair; only the tops of the batch are
            // taken out of a surviving list.
            if (inBatch.count(p)) continue;
            keptParents.insert(p);
            o->parent_ = nullptr;
        } else {
            removesRoots = true;
        }
    }
    for (GameObject* p : keptParents) dropBatch(p->children_);
    if (removesRoots)
        for (Scene* s : {activeScene_.get(), persistent_.get()}) dropBatch(s->roots_);
    // Forget every pointer to the batch's components, then free it.
    auto forget = [&](Component*& c) {
        if (c && dying.count(c)) c = nullptr;
    };
    for (auto& f : frameList_) forget(f);
    for (auto& p : pendingStart_) forget(p);
    // An OnDisable or OnDestroy may have queued a component of this batch; left in the list, it
    // would be used after being freed in the next round.
    for (auto& p : pendingComponentDestroy_) forget(p);
    pendingComponentDestroy_.erase(std::remove(pendingComponentDestroy_.begin(), pendingComponentDestroy_.end(), nullptr),
                                   pendingComponentDestroy_.end());
    listsNeedCompacting_ = true;
    for (GameObject* o : all) o->children_.clear();
    // objects_ owns the objects, so this erase frees them, and the raw pointers have to be dropped
    // before it.
    objects_.erase(std::remove_if(objects_.begin(), objects_.end(),
                                  [&](const std::unique_ptr<GameObject>& p) { return inBatch.count(p.get()) != 0; }),
                   objects_.end());
}

void World::DontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    while (object->parent_) object = object->parent_;  // the whole hierarchy it belongs to is kept
    // Without this check a second call would add the object to the persistent roots twice.
    if (object->persistent_) return;
    auto& roots = activeScene_->roots_;
    roots.erase(std::remove(roots.begin(), roots.end(), object), roots.end());
    persistent_->roots_.push_back(object);
    std::vector<GameObject*> subtree;
    CollectSubtree(object, subtree);
    for (GameObject* o : subtree) {
        // The whole subtree is flagged because AddRoot reads persistent_ of the single object it
        // is given to choose the scene.
        o->persistent_ = true;
        o->scene_ = persistent_.get();
    }
}

// ---- application ----

void World::SetApplicationFocus(bool hasFocus) {
    // Receivers are gathered as handles before any call, since a callback may change the hierarchy
    // being walked; a handle that gives null by its turn is skipped.
    std::vector<Handle<Component>> receivers;
    ForEachObject([&](GameObject& o) {
        for (const auto& c : o.components())
            if (c->isActiveAndEnabled()) receivers.emplace_back(c.get());
    }, false);
    for (auto& r : receivers)
        if (Component* c = r.get()) c->OnApplicationFocus(hasFocus);
}

}  // namespace unseen
