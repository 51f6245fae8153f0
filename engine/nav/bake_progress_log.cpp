/*
 * Turns the bake's frequent callbacks into log lines spaced by a deadline: the constructor sets
 * the start time and the first deadline, and Report checks the clock against it before formatting
 * anything.
 */
#include "engine/nav/bake_progress_log.h"

#include <chrono>
#include <cstdio>

#include "engine/core/log.h"

namespace unseen {

namespace {
constexpr double kQuietSeconds = 1.0;
constexpr double kLineInterval = 1.0;
}  // namespace

double BakeProgressLog::SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Members initialise in declaration order, so clock_ must stay declared ahead of start_, and
// start_ ahead of nextLine_.
BakeProgressLog::BakeProgressLog(std::string label, Clock clock)
    : label_(std::move(label)), clock_(std::move(clock)), start_(clock_()), nextLine_(start_ + kQuietSeconds) {}

void BakeProgressLog::Report(std::string_view stage, float fraction) {
    double now = clock_();
    if (now < nextLine_) return;
    // Counted from now, so a report at 3.4 s moves the deadline to 4.4 s and a long gap causes no
    // burst.
    nextLine_ = now + kLineInterval;
    char figures[64];
    std::snprintf(figures, sizeof figures, ", %d%% (%.1f s)", static_cast<int>(fraction * 100.0f + 0.5f), now - start_);
    Log::Info("Baking navigation mesh for '" + label_ + "': " + std::string(stage) + figures);
}

}  // namespace unseen
