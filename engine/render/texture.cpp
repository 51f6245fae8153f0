/*
 * Decodes image files into shared RGBA textures and writes RGBA buffers out as PNG through stb,
 * describing a failure in `error`.
 */
#include "engine/render/texture.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <cstring>

namespace unseen {

std::shared_ptr<Texture> Texture::Load(const std::string& fullPath, std::string& error) {
    int w = 0, h = 0, channels = 0;
    // The final 4 forces RGBA output; `channels` still receives the file's own count.
    stbi_uc* pixels = stbi_load(fullPath.c_str(), &w, &h, &channels, 4);
    if (!pixels) {
        const char* reason = stbi_failure_reason();
        error = fullPath + ": cannot decode the image (" + (reason ? reason : "unknown reason") + ")";
        return nullptr;
    }
    auto tex = std::make_shared<Texture>();
    tex->width = w;
    tex->height = h;
    // Widening w first keeps the product out of int; a 2x3 image copies 24 bytes.
    tex->rgba.assign(pixels, pixels + size_t(w) * h * 4);
    stbi_image_free(pixels);
    return tex;
}

bool WritePng(const std::string& path, int width, int height, const uint8_t* rgba, std::string& error) {
    if (width <= 0 || height <= 0 || !rgba) {
        error = "no image to write to " + path;
        return false;
    }
    // Rows must be tightly packed: 100 pixels make a 400-byte stride.
    if (!stbi_write_png(path.c_str(), width, height, 4, rgba, width * 4)) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace unseen
