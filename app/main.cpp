#include <cstdio>

#include "app/application.h"

int main(int argc, char** argv) {
    using namespace unseen;
    std::vector<std::string> args(argv + 1, argv + argc);
    AppOptions options;
    std::string error;
    if (!ParseCommandLine(args, options, error)) {
        Log::Error(error);
        std::fputs(UsageText(), stderr);
        return 2;
    }
    if (options.help) {
        std::fputs(UsageText(), stdout);
        return 0;
    }
    return RunApplication(options);
}
