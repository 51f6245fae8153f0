/*
 * Runs Xvfb as a child process on a display number that looks unused and points DISPLAY at it once
 * the server's socket appears. Start keeps the child's process id in pid_, which Stop needs to end
 * and reap it. Both fields are -1 while no server is held, so Stop may be called again without
 * effect.
 */
#include "tests/render/xvfb_display.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace unseen::test {

namespace {

std::string FindXvfb() {
    for (const char* dir : {"/usr/bin", "/usr/local/bin", "/bin"}) {
        std::string p = std::string(dir) + "/Xvfb";
        if (access(p.c_str(), X_OK) == 0) return p;
    }
    return {};
}

}  // namespace

bool XvfbDisplay::Start(std::string& whyNot, const std::string& screen) {
    std::string xvfb = FindXvfb();
    if (xvfb.empty()) {
        whyNot = "Xvfb is not installed (tools/install-deps installs it)";
        return false;
    }
    // The process id spreads parallel test runs over first numbers 140 to 339: pid 1234 begins at
    // 174. Numbers skipped as taken also use up tries.
    for (int n = 140 + getpid() % 200, tries = 0; tries < 40; ++n, ++tries) {
        std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
        std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
        if (std::filesystem::exists(lock) || std::filesystem::exists(socket)) continue;
        pid_t pid = fork();
        if (pid == 0) {
            std::string disp = ":" + std::to_string(n);
            execl(xvfb.c_str(), "Xvfb", disp.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp", "-noreset", (char*)nullptr);
            // Reached only when exec fails; _exit leaves the parent's exit handlers and copied
            // buffers alone.
            _exit(127);
        }
        if (pid < 0) break;
        pid_ = pid;
        display_ = n;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {  // it died: the number was taken after all
                pid_ = -1;
                break;
            }
            if (std::filesystem::exists(socket)) {
                setenv("DISPLAY", (":" + std::to_string(n)).c_str(), 1);
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        // Ends a server that missed the ten seconds. After an early death pid_ is already -1, so
        // nothing is signalled.
        Stop();
    }
    whyNot = "Xvfb did not start";
    return false;
}

void XvfbDisplay::Stop() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    pid_ = -1;
    display_ = -1;
}

}  // namespace unseen::test
