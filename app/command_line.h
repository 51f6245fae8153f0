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
    bool version = false;
    bool listScenes = false;
};

// One option of the command line. This table is the parser, the --help text and the README's
// option table (a test holds the README to it).
struct CommandLineOption {
    const char* name;   // "--frames"
    const char* value;  // "N"; null for a switch
    const char* help;   // one line
    // Stores the value (empty for a switch); false with a message in `error`.
    bool (*apply)(const std::string& value, AppOptions& out, std::string& error);
};
const std::vector<CommandLineOption>& CommandLineOptions();

// False with a message in `error` for an unknown option, a bad value or options that exclude each
// other.
bool ParseCommandLine(const std::vector<std::string>& args, AppOptions& out, std::string& error);
std::string UsageText();
std::string VersionText();

// Exit statuses of the executable (README: "Exit codes").
enum ExitStatus : int {
    kExitPlayed = 0,
    kExitBadArgumentsOrContent = 1,
    kExitCannotStart = 2,  // no window, no display, no OpenGL 3.3
    kExitBotStepFailed = 3,
};

}  // namespace unseen
