#pragma once
// Decodes ahead, on a worker thread, the pictures a scene shows as it opens: the game starts it
// before the window and the graphics driver start on the main thread (a second core idles then),
// and the first draw of each picture takes its pixels instead of decoding them itself.
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace unseen {

class AssetStore;

class SpritePrefetch {
public:
    SpritePrefetch() = default;
    ~SpritePrefetch() { Finish(); }
    SpritePrefetch(const SpritePrefetch&) = delete;
    SpritePrefetch& operator=(const SpritePrefetch&) = delete;

    // The pictures (content paths, each once, in file order) of the enabled Images on the active
    // objects of a scene file's text: what its first frame can draw. Templates are not followed.
    static std::vector<std::string> ShownPictures(const nlohmann::json& scene);

    // Reads the scene file (content path) and decodes its shown pictures, on a worker.
    void Start(const AssetStore& assets, const std::string& sceneFile);

    // Moves the decoded pixels of the picture at `fullPath` out, waiting for the worker when it has
    // not reached it yet. False when it is not one of the scene's pictures, was taken already or
    // could not be decoded (the caller then decodes it itself and reports the error).
    bool Take(const std::string& fullPath, int& width, int& height, std::vector<uint8_t>& rgba);

    // Waits for the worker and drops the pixels nobody took.
    void Finish();

private:
    struct Picture {
        int width = 0, height = 0;
        std::vector<uint8_t> rgba;
        bool decoded = false;  // tried: `rgba` is empty when the file could not be decoded
    };
    void run(std::string sceneFullPath, std::string contentRoot);

    std::thread worker_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool listed_ = false;  // the scene has been read: `pictures_` holds every picture asked for
    std::map<std::string, Picture> pictures_;  // by full path
};

}  // namespace unseen
