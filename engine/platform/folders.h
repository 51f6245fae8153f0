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
    // content/ next to the executable, else the source tree's content/.
    static std::string FindContentFolder(const std::string& executablePath, const std::string& sourceContentDir);
};

}  // namespace unseen
