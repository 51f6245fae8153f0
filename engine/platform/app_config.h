#pragma once
// What the command line asked for; read by the modules when they install their servers.
#include <string>

namespace unseen {

struct AppConfig {
    bool headless = false;
    bool mobile = false;             // --mobile: exercise the phone path on a desktop
    bool windowedRequested = false;  // --windowed
    bool fullscreenRequested = false;
    int width = 1280, height = 720;  // --resolution WxH
    bool resolutionRequested = false;
    std::string screenshotPath;      // --screenshot FILE.png: the last frame is saved there
    long frames = -1;                // --frames N, -1 runs until quit
    float fixedDt = 0;
    std::string contentDir;          // the streaming assets folder
    std::string dataDir;             // persistent data folder
    std::string configDir;           // preferences live here
    std::string systemLanguage;      // empty: from the locale
};

}  // namespace unseen
