#pragma once
// Runs the built executable with arguments, as a player's machine or CI would, and collects what it
// printed (stdout and stderr) and its exit status.
#include <sys/wait.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>

namespace unseen::test {

struct RunResult {
    int status = -1;
    std::string output;
};

// Runs a shell command line (stderr joined to stdout).
inline RunResult RunCommand(const std::string& commandLine) {
    RunResult r;
    std::string command = commandLine + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return r;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) r.output.append(buffer, n);
    int raw = pclose(pipe);
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return r;
}

#ifdef UNSEEN_EXECUTABLE
inline RunResult RunGame(const std::string& args) { return RunCommand(std::string(UNSEEN_EXECUTABLE) + " " + args); }
#endif

// The object at `path` in a --dump file, or null.
inline nlohmann::json FindObject(const nlohmann::json& dump, const std::string& path) {
    for (const auto& o : dump["objects"])
        if (o["path"] == path) return o;
    return {};
}

}  // namespace unseen::test
