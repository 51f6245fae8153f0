// Which OpenGL driver file is loaded ahead of GLX: Mesa's, from its drivers path or the system's
// folder, and none when the file is missing or NVIDIA's own driver runs.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <chrono>
#include <thread>

#include "engine/render/gl_driver_preload.h"
#include "tests/support/temp_dir.h"

namespace unseen::test {
namespace {

TEST(GlDriverPreloadTest, TheDriverFileComesFromMesasPathOrTheSystemFolder) {
    TempDir system, chosen;
    system.write("swrast_dri.so", "x");
    chosen.write("swrast_dri.so", "x");
    const std::string withChosen = chosen.path() + ":" + system.path();
    struct Case {
        const char* what;
        const char* driversPath;
        std::string folder;
        bool nvidia;
        std::string file;
    } cases[] = {
        {"the system's folder", nullptr, system.path(), false, system.file("swrast_dri.so")},
        {"an empty drivers path", "", system.path(), false, system.file("swrast_dri.so")},
        {"the first folder of the drivers path", withChosen.c_str(), system.path(), false, chosen.file("swrast_dri.so")},
        {"a drivers path without the file", "/nonexistent:/also", system.path(), false, ""},
        {"no Mesa driver installed", nullptr, system.path() + "/none", false, ""},
        {"NVIDIA's own driver", nullptr, system.path(), true, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GlDriverPreload::DriverFile(c.driversPath, c.folder, c.nvidia), c.file) << c.what;
}

TEST(GlDriverPreloadTest, TheWorkerLoadsTheDriver) {
    const std::string file = GlDriverPreload::SystemDriverFile();
    if (file.empty()) GTEST_SKIP() << "no Mesa driver on this system";
    GlDriverPreload preload;
    preload.Start();
    // RTLD_NOLOAD: a handle only to a library already in the process.
    void* loaded = nullptr;
    for (int i = 0; i < 1000 && !loaded; ++i) {
        loaded = dlopen(file.c_str(), RTLD_NOW | RTLD_NOLOAD);
        if (!loaded) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(loaded) << file << " was not loaded";
    if (loaded) dlclose(loaded);
}

}  // namespace
}  // namespace unseen::test
