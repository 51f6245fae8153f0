/*
 * Holds the process's three folder paths in one static state and works out their defaults and the
 * content folder. The state fills itself from the environment on first use; Set replaces all three
 * paths at once, which also changes what references handed out earlier show. FindContentFolder
 * only returns its choice and does not store it.
 */
#include "engine/platform/folders.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace unseen {

namespace {
struct FolderState {
    std::string data, config, content;
};
FolderState& State() {
    static FolderState state{AppFolders::DefaultPersistentDataPath(), AppFolders::DefaultConfigPath(), "content"};
    return state;
}
std::string Home() {
    const char* h = std::getenv("HOME");
    // An empty HOME counts as unset.
    return h && *h ? h : "/tmp";
}
}  // namespace

const std::string& AppFolders::persistentDataPath() { return State().data; }
const std::string& AppFolders::configPath() { return State().config; }
const std::string& AppFolders::streamingAssetsPath() { return State().content; }

void AppFolders::Set(std::string persistentData, std::string config, std::string streamingAssets) {
    State() = {std::move(persistentData), std::move(config), std::move(streamingAssets)};
}

std::string AppFolders::DefaultPersistentDataPath() {
    const char* x = std::getenv("XDG_DATA_HOME");
    return (x && *x ? std::string(x) : Home() + "/.local/share") + "/unseen";
}

std::string AppFolders::DefaultConfigPath() {
    const char* x = std::getenv("XDG_CONFIG_HOME");
    return (x && *x ? std::string(x) : Home() + "/.config") + "/unseen";
}

namespace {
bool IsInside(const std::filesystem::path& path, std::filesystem::path folder) {
    // A trailing slash leaves an empty last component, which would match nothing in the
    // executable's path.
    if (!folder.has_filename()) folder = folder.parent_path();  // "build/" names the same folder as "build"
    // An empty folder has no components to differ, so it would count as holding every path.
    if (folder.empty()) return false;
    // Compares whole components: /src/build/bin/game is inside /src/build, but /src/build2/game is
    // not, as the walk stops at build2 with f short of the end.
    auto [f, p] = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
    return f == folder.end();
}
}  // namespace

bool AppFolders::FindContentFolder(const std::string& executablePath, const std::string& buildDir,
                                   const std::string& sourceContentDir, std::string& folder, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path exe = fs::weakly_canonical(executablePath, ec);
    // Two levels up from the file: /opt/game/bin/unseen gives /opt/game/share/unseen/content.
    fs::path installed = exe.parent_path().parent_path() / "share" / "unseen" / "content";
    fs::path chosen;
    if (fs::is_directory(installed, ec)) {
        chosen = installed;
    } else if (!buildDir.empty() && IsInside(exe, fs::weakly_canonical(buildDir, ec))) {
        chosen = sourceContentDir;
    } else {
        error = "Cannot find the game's content: " + installed.string() + " does not exist and " + exe.string() +
                " is not in the build tree it was built in (" + buildDir + ")";
        return false;
    }
    fs::path list = chosen / "scenes" / "index.json";
    if (!fs::is_regular_file(list, ec)) {
        error = "The scene list " + list.string() + " is missing: the content folder " + chosen.string() +
                " is incomplete" + (chosen == installed ? " (reinstall the game)" : "");
        return false;
    }
    // Written only on success; the failures above set error and leave folder as it was.
    folder = chosen.string();
    return true;
}

}  // namespace unseen
