#pragma once
// Loads Mesa's OpenGL driver on a worker while SDL connects to the display on the main thread.
// Mesa builds one driver file for llvmpipe and every GPU it drives (the *_dri.so names are links to
// it); loading and linking it (with LLVM) is ~40 ms of the window's start. When GLX asks for its
// driver later, the loader finds the file already in (the same file under any of its names).
#include <string>
#include <thread>

namespace unseen {

class GlDriverPreload {
public:
    GlDriverPreload() = default;
    ~GlDriverPreload();
    GlDriverPreload(const GlDriverPreload&) = delete;
    GlDriverPreload& operator=(const GlDriverPreload&) = delete;

    // The driver file to load: "swrast_dri.so" in the first folder of `driversPath` (Mesa's
    // LIBGL_DRIVERS_PATH, folders split by ':') when given, else in `systemFolder`. Empty when that
    // file is missing, or when NVIDIA's own driver runs (its OpenGL is not Mesa's: nothing to win).
    static std::string DriverFile(const char* driversPath, const std::string& systemFolder, bool nvidiaDriver);

    // DriverFile for this system: LIBGL_DRIVERS_PATH, Debian's Mesa folder, NVIDIA's driver running.
    static std::string SystemDriverFile();

    // Starts loading SystemDriverFile(); nothing when it names none.
    void Start();

private:
    std::thread worker_;
    void* handle_ = nullptr;  // written by the worker, read after the join
};

}  // namespace unseen
