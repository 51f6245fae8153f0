#include <malloc.h>

#include <cstdio>

#include "app/application.h"

int main(int argc, char** argv) {
    using namespace unseen;
    // Blocks of 256 KB and more get pages of their own, given back when freed on any thread. By
    // default glibc raises that bound after each big free (a decoded picture), and the blocks under
    // it then stay in the heap of the thread that made them: 3 MB kept for good after the start
    // decodes its pictures on a worker, 3 MB on the level.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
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
