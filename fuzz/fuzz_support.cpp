/*
 * Gives the fuzz targets a temporary folder tree of their own, so that files written there stay
 * apart from the real data and content. ScratchFolder creates the root on first use and arranges
 * its removal at exit; Prepare and ContentFolder build on it, each doing its setup once per
 * process.
 */
#include "fuzz/fuzz_support.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/core/log.h"
#include "engine/platform/folders.h"

namespace unseen::fuzz {

namespace fs = std::filesystem;

namespace {
std::string ContentFolderRoot() { return ScratchFolder() + "/content"; }
}  // namespace

void Prepare() {
    static bool done = [] {
        Log::SetConsoleEnabled(false);
        AppFolders::Set(ScratchFolder() + "/data", ScratchFolder() + "/config", ContentFolderRoot());
        fs::create_directories(ScratchFolder() + "/data");
        fs::create_directories(ScratchFolder() + "/config");
        return true;
    }();
    (void)done;
}

namespace {
void RemoveScratch() {
    std::error_code ec;
    // remove_all deletes symbolic links without following them, so the real content they point to
    // remains.
    fs::remove_all(ScratchFolder(), ec);
}
}  // namespace

const std::string& ScratchFolder() {
    // Never destroyed: the removal at exit still needs the name.
    static const std::string& path = *new std::string([] {
        std::string pattern = (fs::temp_directory_path() / "unseen-fuzz-XXXXXX").string();
        // mkdtemp fills in the X characters in place, so afterwards pattern holds the real name.
        std::string made = mkdtemp(pattern.data()) ? pattern : std::string();
        if (made.empty()) std::abort();  // a target without its folder would test nothing
        return made;
    }());
    static const bool removeAtExit = (std::atexit(RemoveScratch), true);
    (void)removeAtExit;
    return path;
}

const std::string& ContentFolder(const std::string& ownFolder) {
    // Built once: the first caller's ownFolder decides the layout, and later calls get the same
    // root whatever they pass.
    static const std::string root = [&] {
        std::string dir = ContentFolderRoot();
        fs::create_directories(dir + "/" + ownFolder);
        for (const fs::directory_entry& entry : fs::directory_iterator(UNSEEN_FUZZ_CONTENT_DIR)) {
            std::string name = entry.path().filename().string();
            // The target's folder stays a real directory; a link would send its fuzz files into
            // the real content.
            if (name == ownFolder) continue;
            std::error_code ec;
            fs::create_symlink(entry.path(), dir + "/" + name, ec);
        }
        // The target's own folder keeps the real files too, so names inside it still resolve.
        std::error_code ec;
        for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(UNSEEN_FUZZ_CONTENT_DIR) / ownFolder, ec))
            fs::create_symlink(entry.path(), dir + "/" + ownFolder + "/" + entry.path().filename().string(), ec);
        return dir;
    }();
    return root;
}

bool WriteFile(const std::string& path, std::string_view bytes) {
    // Truncating matters because targets reuse one path: a short input must not keep the tail of a
    // longer one.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

}  // namespace unseen::fuzz
