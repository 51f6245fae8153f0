// Finding objects and components by path, name, tag and type.
#include <functional>
#include <string_view>
#include <vector>

#include "engine/core/world.h"

namespace unseen {

// ---- finding ----

static bool VisitTree(GameObject& o, const std::function<bool(GameObject&)>& fn) {
    // False means "not found here", so the children are skipped as well while the search goes on
    // with the siblings.
    if (o.destroyRequested()) return false;  // on its way out: no longer found
    if (fn(o)) return true;
    for (GameObject* c : o.children())
        if (VisitTree(*c, fn)) return true;
    return false;
}

void World::visitUntil(const std::function<bool(GameObject&)>& fn) const {
    // The active scene comes first, so a match there wins over one among the kept objects.
    for (const Scene* s : {activeScene_.get(), persistent_.get()})
        for (GameObject* root : s->roots_)
            if (VisitTree(*root, fn)) return;
}

Component* World::liveInstanceOf(std::type_index type, bool includeInactive) const {
    const TypeInfo* info = registry_.find(type);
    // Null sends FindFirstObjectOfType on to its ordinary search of the hierarchy, which is the
    // route for types not registered this way.
    if (!info || !info->persistentSingleton || !info->liveInstance) return nullptr;
    Component* live = info->liveInstance();
    if (!live || live->destroyRequested() || live->gameObject().destroyRequested()) return nullptr;
    if (!includeInactive && !live->gameObject().activeInHierarchy()) return nullptr;
    return live;
}

void World::ForEachObject(const std::function<void(GameObject&)>& fn, bool includeInactive) const {
    visitUntil([&](GameObject& o) {
        if (includeInactive || o.activeInHierarchy()) fn(o);
        // Never stops early, and an inactive object is only passed over: its children are still
        // visited.
        return false;
    });
}

static GameObject* FindInRoots(const std::vector<GameObject*>& roots, std::string_view path, bool includeInactive) {
    // "Ship/Deck/Door" splits into the root name "Ship" and the rest "Deck/Door". With no slash,
    // substr(0, npos) is the whole text and the rest is empty, so the root itself is the result.
    size_t slash = path.find('/');
    std::string_view rootName = path.substr(0, slash);
    std::string_view rest = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    for (GameObject* root : roots) {
        if (root->name() != rootName || root->destroyRequested()) continue;
        GameObject* found = rest.empty() ? root : root->FindChild(rest);
        // A failed match moves on to the next root, so among several roots of the same name the
        // first that holds the path wins.
        if (found && (includeInactive || found->activeInHierarchy())) return found;
    }
    return nullptr;
}

GameObject* World::FindByPath(std::string_view path, bool includeInactive) const {
    if (GameObject* found = FindInRoots(activeScene_->roots_, path, includeInactive)) return found;
    return FindInRoots(persistent_->roots_, path, includeInactive);
}

GameObject* World::FindKeptByPath(std::string_view path) const { return FindInRoots(persistent_->roots_, path, true); }

GameObject* World::FindObject(std::string_view nameOrPath) const {
    // With a slash the text must start at a root's name; without one, the name matches at any
    // depth, parents before their children.
    if (nameOrPath.find('/') != std::string_view::npos) return FindByPath(nameOrPath, false);
    GameObject* found = nullptr;
    visitUntil([&](GameObject& o) {
        if (o.activeInHierarchy() && o.name() == nameOrPath) found = &o;
        return found != nullptr;
    });
    return found;
}

GameObject* World::FindWithTag(std::string_view tag) const {
    GameObject* found = nullptr;
    visitUntil([&](GameObject& o) {
        if (o.activeInHierarchy() && o.CompareTag(tag)) found = &o;
        return found != nullptr;
    });
    return found;
}

std::vector<GameObject*> World::FindObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    ForEachObject([&](GameObject& o) {
        // The false passed below leaves inactive objects out, as in FindWithTag.
        if (o.CompareTag(tag)) out.push_back(&o);
    }, false);
    return out;
}

}  // namespace unseen
