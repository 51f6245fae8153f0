/*
 * Turns the process arguments into options, answers --help and --version at once, and leaves the
 * rest to RunApplication, whose result becomes the exit status.
 */
#include <cstdio>

#include "app/application.h"
#include "engine/platform/heap_tuning.h"
#include "engine/platform/x_compose.h"

int main(int argc, char** argv) {
    using namespace unseen;
    TuneHeap();
    SkipXComposeTable();
    // Leaves out argv[0], the program's own name, so ParseCommandLine sees only the options.
    std::vector<std::string> args(argv + 1, argv + argc);
    AppOptions options;
    std::string error;
    if (!ParseCommandLine(args, options, error)) {
        Log::Error(error);
        std::fputs("Try 'unseen --help'.\n", stderr);
        return kExitBadArgumentsOrContent;
    }
    if (options.help) {
        std::fputs(UsageText().c_str(), stdout);
        return kExitPlayed;
    }
    if (options.version) {
        std::fputs(VersionText().c_str(), stdout);
        return kExitPlayed;
    }
    return RunApplication(options);
}
