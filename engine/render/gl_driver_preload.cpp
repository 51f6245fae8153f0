#include "engine/render/gl_driver_preload.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <string_view>

namespace unseen {

std::string GlDriverPreload::DriverFile(const char* driversPath, const std::string& systemFolder, bool nvidiaDriver) {
    if (nvidiaDriver) return {};
    std::string folder = systemFolder;
    if (driversPath && *driversPath) {
        std::string_view paths(driversPath);
        folder = std::string(paths.substr(0, paths.find(':')));
    }
    if (folder.empty()) return {};
    std::string file = folder + "/swrast_dri.so";
    return access(file.c_str(), R_OK) == 0 ? file : std::string();
}

std::string GlDriverPreload::SystemDriverFile() {
    return DriverFile(std::getenv("LIBGL_DRIVERS_PATH"), UNSEEN_DRI_FOLDER, access("/proc/driver/nvidia/version", F_OK) == 0);
}

void GlDriverPreload::Start() {
    if (worker_.joinable()) return;
    const std::string file = SystemDriverFile();
    if (file.empty()) return;
    // The flags Mesa's loader opens its driver with, so its own open finds this one.
    worker_ = std::thread([this, file] { handle_ = dlopen(file.c_str(), RTLD_NOW | RTLD_GLOBAL); });
}

GlDriverPreload::~GlDriverPreload() {
    if (worker_.joinable()) worker_.join();
    if (handle_) dlclose(handle_);  // GLX holds its own reference while it uses the driver
}

}  // namespace unseen
