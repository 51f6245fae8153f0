#pragma once
// An albedo texture: RGBA8 pixels decoded from PNG (or any format stb_image reads), row 0 at the
// top. The renderer uploads it on first use and then drops the pixels (the driver holds them).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/asset.h"

namespace unseen {

class Texture : public Asset {
public:
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    bool hasPixels() const { return width > 0 && height > 0 && rgba.size() == size_t(width) * height * 4; }
    static std::shared_ptr<Texture> Load(const std::string& fullPath, std::string& error);
};

// Writes RGBA8 rows (row 0 at the top) as a PNG; false with a message on failure.
bool WritePng(const std::string& path, int width, int height, const uint8_t* rgba, std::string& error);

}  // namespace unseen
