#include "engine/platform/folders.h"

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

std::string AppFolders::FindContentFolder(const std::string& executablePath, const std::string& sourceContentDir) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path exe = fs::weakly_canonical(executablePath, ec);
    for (fs::path dir = exe.parent_path(); !dir.empty(); dir = dir.parent_path()) {
        if (fs::is_regular_file(dir / "content" / "scenes" / "index.json", ec)) return (dir / "content").string();
        if (dir == dir.root_path()) break;
    }
    return sourceContentDir;
}

}  // namespace unseen
