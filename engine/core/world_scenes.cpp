// Scene loading, templates.
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/scene_builder.h"
#include "engine/core/world.h"

namespace unseen {

// ---- templates ----

GameObject* World::Instantiate(const std::string& templateName, Vec3 position, Quat rotation, std::string* error) {
    SceneBuilder builder(*this);
    std::vector<std::unique_ptr<GameObject>> built;
    std::vector<GameObject*> roots;
    std::string err;
    // On failure nothing has been adopted yet, so the partly built objects are freed with the
    // local vector.
    if (!builder.BuildTemplate(templateName, built, roots, err)) {
        Log::Error(err);
        if (error) *error = err;
        return nullptr;
    }
    GameObject* root = roots.front();
    // Placed before Adopt, so Awake and OnEnable already see the final position. A root has no
    // parent, so local and world values are the same.
    root->transform().setLocalPosition(position);
    root->transform().setLocalRotation(rotation);
    Adopt(built, roots, activeScene_.get());
    return root;
}

// ---- scenes ----

bool World::LoadSceneNow(const std::string& nameOrIndex, std::string* error) {
    if (inFrame_) {
        // True only means the request was stored: a name that turns out to be wrong is logged at
        // the end of the frame, and error is not filled in.
        LoadScene(nameOrIndex);
        return true;
    }
    return loadSceneNowImpl(nameOrIndex, error);
}

void World::LoadScene(const std::string& name) {
    // There is one slot, so the last request made in a frame wins.
    pendingSceneLoad_ = name;
    hasPendingSceneLoad_ = true;
}

void World::LoadScene(int buildIndex) { LoadScene(std::to_string(buildIndex)); }

bool World::loadSceneNowImpl(const std::string& nameOrIndex, std::string* error) {
    int index = -1;
    const SceneInfo* info = sceneList_.Resolve(nameOrIndex, &index);
    std::string err;
    if (!info) {
        err = "Scene '" + nameOrIndex + "' is not in the scene list";
        Log::Error(err);
        if (error) *error = err;
        return false;
    }
    SceneBuilder builder(*this);
    std::vector<std::unique_ptr<GameObject>> built;
    std::vector<GameObject*> roots;
    // The new scene is built in full before the old one is touched, which is how a failed build
    // leaves the loaded scene in place.
    if (!builder.BuildScene(info->file, built, roots, err)) {
        Log::Error(err);
        if (error) *error = err;
        return false;
    }
    teardownScene();
    activeScene_ = std::make_unique<Scene>(info->name, index);
    Adopt(built, roots, activeScene_.get());
    FlushDestroyed();  // objects that removed themselves while being created
    compactLists();
    return true;
}

std::string World::SceneFileOf(const GameObject& object) const {
    const Scene* scene = object.scene() ? object.scene() : activeScene_.get();
    if (!scene) return "<no scene>";
    if (const SceneInfo* info = sceneList_.At(scene->buildIndex())) return info->file;
    return scene->name().empty() ? "<unnamed scene>" : scene->name();
}

void World::teardownScene() {
    for (GameObject* root : std::vector<GameObject*>(activeScene_->roots_)) Destroy(root);
    // Must finish before activeScene_ is replaced, because destroyBatch still unlinks the old
    // roots from it. Kept objects are not among these roots and live on.
    FlushDestroyed();
}

}  // namespace unseen
