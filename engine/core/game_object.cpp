/*
 * Keeps the object tree and the active state derived from it, and tells the world what changed. An
 * object counts as active only when it is adopted, not marked for destruction, switched on itself
 * and under an active parent. Changes to a flag or a parent first settle the new state of the
 * whole subtree, then hand the world one list of the objects that flipped, so its callbacks see a
 * consistent tree. Until the world adopts an object, these changes are recorded without notifying
 * it.
 */
#include "engine/core/game_object.h"

#include <algorithm>

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace unseen {

GameObject::GameObject(World& world, std::string name) : world_(world), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() = default;

void GameObject::setLayer(int l) {
    if (l < 0 || l > 31) {
        Log::Warning("Layer " + std::to_string(l) + " of '" + name_ + "' is outside 0..31; using 0");
        l = 0;
    }
    layer_ = l;
}

// Parents are settled before their children, since each child reads its parent's fresh flag;
// `changed` therefore lists parents first.
void GameObject::updateActiveInHierarchy(std::vector<GameObject*>& changed) {
    bool now = adopted_ && !destroyRequested_ && activeSelf_ && (!parent_ || parent_->activeInHierarchy_);
    if (now != activeInHierarchy_) {
        activeInHierarchy_ = now;
        changed.push_back(this);
    }
    for (GameObject* child : children_) child->updateActiveInHierarchy(changed);
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    std::vector<GameObject*> changed;
    updateActiveInHierarchy(changed);
    // Nothing flips under an inactive parent or before adoption; activeSelf_ still keeps the
    // choice for later.
    if (changed.empty()) return;
    if (active) world_.OnHierarchyActivated(changed);
    else world_.OnHierarchyDeactivated(changed);
}

void GameObject::SetParent(GameObject* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    for (GameObject* p = newParent; p; p = p->parent_)
        if (p == this) return;  // would make a cycle
    // Read before relinking, so the pose can be put back under the new parent.
    Vec3 pos = transform_.position();
    Quat rot = transform_.rotation();
    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    } else if (adopted_) {
        // The world's root list holds adopted objects without a parent, so it must follow each
        // move to or from the top.
        world_.RemoveRoot(this);
    }
    parent_ = newParent;
    if (parent_) {
        parent_->children_.push_back(this);
        scene_ = parent_->scene_;
    } else if (adopted_) {
        world_.AddRoot(this);
    }
    if (worldPositionStays) {
        transform_.setPosition(pos);
        transform_.setRotation(rot);
    }
    if (adopted_) {
        std::vector<GameObject*> changed;
        // Taken before the update overwrites it; it tells which way the subtree flipped.
        bool wasActive = activeInHierarchy_;
        updateActiveInHierarchy(changed);
        if (!changed.empty()) {
            if (!wasActive) world_.OnHierarchyActivated(changed);
            else world_.OnHierarchyDeactivated(changed);
        }
    }
}

// Takes one name per step: "A/B" finds child A, then B below it. Among equal names the first child
// wins, with no return to try the others. An empty path gives this object.
GameObject* GameObject::FindChild(std::string_view pathBelowThis) const {
    const GameObject* current = this;
    while (!pathBelowThis.empty() && current) {
        size_t slash = pathBelowThis.find('/');
        std::string_view part = pathBelowThis.substr(0, slash);
        const GameObject* next = nullptr;
        for (GameObject* c : current->children_)
            if (c->name_ == part) {
                next = c;
                break;
            }
        current = next;
        pathBelowThis = slash == std::string_view::npos ? std::string_view() : pathBelowThis.substr(slash + 1);
    }
    return const_cast<GameObject*>(current);
}

std::string GameObject::path() const {
    return parent_ ? parent_->path() + "/" + name_ : name_;
}

void GameObject::attachComponentInert(std::unique_ptr<Component> c) {
    c->gameObject_ = this;
    components_.push_back(std::move(c));
}

Component* GameObject::AttachComponent(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    attachComponentInert(std::move(c));
    // Before adoption the component is only stored.
    if (adopted_) world_.OnComponentAttached(raw);
    return raw;
}

bool GameObject::SendMessage(std::string_view method, const CallArg& arg) {
    bool received = false;
    // Index loop: a receiver may add components.
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        const TypeInfo* type = world_.registry().typeOf(c);
        if (!type) continue;
        const MethodInfo* m = type->findMethod(method);
        if (!m) continue;
        // The call stands left of ||, so an earlier receiver doesn't keep later ones from being
        // called.
        received = type->InvokeResolved(c, *m, arg) || received;
    }
    return received;
}

}  // namespace unseen
