/*
 * Decodes a scene's visible pictures on a worker thread before they are first drawn. Start
 * launches run, which lists the pictures, announces the list, then decodes them one by one; Take
 * waits for the picture it wants and moves it out. The list, its flag and the results are shared
 * under mutex_, with changed_ signalling each step.
 */
#include "engine/ui/sprite_prefetch.h"

#include <algorithm>

#include "engine/core/asset.h"
#include "engine/core/json_read.h"
#include "engine/ui/graphics.h"

namespace unseen {

namespace {

void CollectShown(const nlohmann::json& objects, std::vector<std::string>& out) {
    if (!objects.is_array()) return;
    for (const nlohmann::json& o : objects) {
        if (!o.is_object() || o.contains("template")) continue;
        // An inactive object is skipped before its children are reached, so its whole subtree is
        // left out. A missing or non-boolean flag counts as active.
        auto active = o.find("active");
        if (active != o.end() && active->is_boolean() && !active->get<bool>()) continue;
        auto components = o.find("components");
        if (components != o.end() && components->is_array()) {
            for (const nlohmann::json& c : *components) {
                if (!c.is_object() || c.value("type", std::string()) != "Image") continue;
                auto enabled = c.find("enabled");
                if (enabled != c.end() && enabled->is_boolean() && !enabled->get<bool>()) continue;
                auto sprite = c.find("sprite");
                if (sprite == c.end() || !sprite->is_string()) continue;
                const std::string path = sprite->get<std::string>();
                // A picture used by several Images is listed once, at its first place in the
                // scene.
                if (!path.empty() && std::find(out.begin(), out.end(), path) == out.end()) out.push_back(path);
            }
        }
        auto children = o.find("children");
        if (children != o.end()) CollectShown(*children, out);
    }
}

}  // namespace

std::vector<std::string> SpritePrefetch::ShownPictures(const nlohmann::json& scene) {
    std::vector<std::string> out;
    if (scene.is_object() && scene.contains("objects")) CollectShown(scene["objects"], out);
    return out;
}

void SpritePrefetch::Start(const AssetStore& assets, const std::string& sceneFile) {
    // Joins the previous worker first: assigning over a thread that is still joinable would end
    // the program.
    Finish();
    std::string full, error;
    if (!assets.contentPath(sceneFile, full, error)) return;  // the scene load reports it
    {
        std::lock_guard<std::mutex> lock(mutex_);
        listed_ = false;
    }
    // The thread gets copies of both strings and builds its own AssetStore, so it does not depend
    // on the caller's.
    worker_ = std::thread(&SpritePrefetch::run, this, full, assets.contentRoot());
}

void SpritePrefetch::run(std::string sceneFullPath, std::string contentRoot) {
    // Errors are the scene load's and the first draw's to report: here a picture is only skipped.
    nlohmann::json scene;
    std::string error;
    std::vector<std::string> paths;
    if (ReadJsonFile(sceneFullPath, scene, error)) paths = ShownPictures(scene);
    AssetStore assets(contentRoot);
    std::vector<std::string> fulls;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (const std::string& p : paths) {
            std::string full;
            if (!assets.contentPath(p, full, error)) continue;
            // Entries go in undecoded before listed_ is set, so Take can tell a picture still to
            // come from one that is not in the scene.
            pictures_.emplace(full, Picture{});
            fulls.push_back(full);
        }
        listed_ = true;
    }
    changed_.notify_all();
    for (const std::string& full : fulls) {
        Picture decoded;
        // Decoding runs without the lock. A failure is stored as decoded with no pixels, so a
        // waiting Take wakes up instead of hanging.
        if (!DecodePicture(full, decoded.width, decoded.height, decoded.rgba, error)) decoded.rgba.clear();
        decoded.decoded = true;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            auto it = pictures_.find(full);
            if (it != pictures_.end()) it->second = std::move(decoded);
        }
        changed_.notify_all();
    }
}

bool SpritePrefetch::Take(const std::string& fullPath, int& width, int& height, std::vector<uint8_t>& rgba) {
    std::unique_lock<std::mutex> lock(mutex_);
    // No worker was started, so nothing would ever end the wait below.
    if (!worker_.joinable() && !listed_) return false;
    changed_.wait(lock, [&] { return listed_; });
    auto it = pictures_.find(fullPath);
    if (it == pictures_.end()) return false;
    changed_.wait(lock, [&] { return it->second.decoded; });
    Picture picture = std::move(it->second);
    // Each result is handed out once; a later Take for that file returns false and the caller
    // decodes it.
    pictures_.erase(it);
    if (picture.rgba.empty()) return false;
    width = picture.width;
    height = picture.height;
    rgba = std::move(picture.rgba);
    return true;
}

void SpritePrefetch::Finish() {
    // Joined before locking, because the worker needs the mutex to finish. This waits for all
    // remaining decodes.
    if (worker_.joinable()) worker_.join();
    std::lock_guard<std::mutex> lock(mutex_);
    pictures_.clear();
    listed_ = false;
}

}  // namespace unseen
