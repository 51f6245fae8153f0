#pragma once
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/platform/app_config.h"

namespace unseen {

struct AppOptions {
    AppConfig config;
    std::string scene;      // empty: build index 0
    std::string inputFile;  // --input
    std::string dumpFile;   // --dump
    std::string recordFile; // --record
    std::string botRoute;   // --bot
    long randomInputSeed = -1;              // --random-input; -1: none
    std::vector<std::string> randomScenes;  // --random-scenes
    LogLevel logLevel = LogLevel::Info;
    bool help = false;
};

// False with a message in `error` for an unknown option or a bad value.
bool ParseCommandLine(const std::vector<std::string>& args, AppOptions& out, std::string& error);
const char* UsageText();

}  // namespace unseen
