/*
 * Prints the start's timing lines on stdout, if the environment asks for them.
 */
#include "app/start_timeline.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace unseen {

bool PrintFiguresOn() {
    // Looked up once and kept; a variable set to empty text also counts as on.
    static const bool on = std::getenv("UNSEEN_PRINT_FIGURES") != nullptr;
    return on;
}

void MarkStartStep(const char* step) {
    if (!PrintFiguresOn()) return;
    const double epoch = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    std::printf("start_%s_epoch %.4f\n", step, epoch);
}

}  // namespace unseen
