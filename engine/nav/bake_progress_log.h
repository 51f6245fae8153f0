#pragma once
// Progress lines for a navigation bake: silent for a quick bake, then one line at most every second
// once the bake has run past a second.
#include <functional>
#include <string>
#include <string_view>

namespace unseen {

class BakeProgressLog {
public:
    using Clock = std::function<double()>;  // seconds, monotonic
    static double SteadySeconds();

    explicit BakeProgressLog(std::string label, Clock clock = &BakeProgressLog::SteadySeconds);

    void Report(std::string_view stage, float fraction);
    double elapsed() const { return clock_() - start_; }

private:
    std::string label_;
    Clock clock_;
    double start_;
    double nextLine_;
};

}  // namespace unseen
