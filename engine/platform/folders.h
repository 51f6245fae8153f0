#pragma once
// Where the game keeps things: the persistent data folder (save file), the configuration folder
// (preferences) and the streaming assets folder (content). Like the platform's application paths,
// these are one per process and set once at start-up.
#include <string>

namespace unseen {

class AppFolders {
public:
    static const std::string& persistentDataPath();
    static const std::string& configPath();
    static const std::string& streamingAssetsPath();
    static void Set(std::string persistentData, std::string config, std::string streamingAssets);

    // $XDG_DATA_HOME/unseen, else ~/.local/share/unseen.
    static std::string DefaultPersistentDataPath();
    // $XDG_CONFIG_HOME/unseen, else ~/.config/unseen.
    static std::string DefaultConfigPath();
    // The content of the game run from `executablePath`, in this order: <exe dir>/../share/unseen/content
    // (an installed game); else, when the executable lies in the build tree `buildDir`, the source
    // tree's `sourceContentDir`. The folder chosen must hold its scene list: a damaged install never
    // falls back to another tree. False with one message naming what is missing.
    static bool FindContentFolder(const std::string& executablePath, const std::string& buildDir,
                                  const std::string& sourceContentDir, std::string& folder, std::string& error);
};

}  // namespace unseen
