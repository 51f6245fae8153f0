// Nothing in the game's content flashes more than three times a second: no animation clip drives a
// light, an emission or a colour up and down faster than that, and no timeline switches an object on
// and off faster. Three flashes are six changes of direction (or switches) in any one second.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <vector>

namespace unseen::test {
namespace {

constexpr int kMostChangesPerSecond = 6;

nlohmann::json Read(const std::filesystem::path& p) {
    std::ifstream in(p);
    return nlohmann::json::parse(in, nullptr, false);
}

// Brightness-like fields: what a flash is made of.
bool DrivesBrightness(const nlohmann::json& curve) {
    const std::string field = curve.value("field", curve.value("property", ""));
    return field.find("intensity") != std::string::npos || field.find("emission") != std::string::npos ||
           field.rfind("color", 0) == 0 || field.find("exposure") != std::string::npos;
}

float ScalarOf(const nlohmann::json& v) { return v.is_array() ? v[0].get<float>() : v.get<float>(); }

// Times at which a curve turns from rising to falling or back, over `seconds` (a looping clip repeats).
std::vector<double> Turns(const nlohmann::json& keys, double length, bool loop, double seconds) {
    std::vector<std::pair<double, float>> k;
    for (const auto& key : keys) k.push_back({key["time"].get<double>(), ScalarOf(key["value"])});
    std::vector<double> out;
    if (k.size() < 2) return out;
    float lo = k[0].second, hi = k[0].second;
    for (const auto& [t, v] : k) lo = std::min(lo, v), hi = std::max(hi, v);
    const float small = (hi - lo) * 0.1f;  // wobbles under a tenth of the swing are no flash
    const int repeats = loop && length > 0 ? static_cast<int>(std::ceil(seconds / length)) + 1 : 1;
    int direction = 0;
    float anchor = k[0].second;
    for (int r = 0; r < repeats; ++r)
        for (const auto& [t, v] : k) {
            const int d = v > anchor + small ? 1 : v < anchor - small ? -1 : 0;
            if (d == 0) continue;
            if (direction != 0 && d != direction) out.push_back(r * length + t);
            direction = d;
            anchor = v;
        }
    return out;
}

int MostInOneSecond(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    int most = 0;
    for (size_t i = 0, j = 0; i < times.size(); ++i) {
        while (times[i] - times[j] >= 1.0) ++j;
        most = std::max(most, static_cast<int>(i - j + 1));
    }
    return most;
}

TEST(FlashingContent, NoClipOrTimelineFlashesFasterThanThreeTimesASecond) {
    const std::filesystem::path content(UNSEEN_TEST_CONTENT_DIR);
    int curves = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(content)) {
        const std::string name = entry.path().filename().string();
        if (name.ends_with(".clip.json")) {
            nlohmann::json clip = Read(entry.path());
            ASSERT_FALSE(clip.is_discarded()) << entry.path();
            const double length = clip.value("length", 1.0);
            for (const auto& curve : clip.value("curves", nlohmann::json::array())) {
                if (!DrivesBrightness(curve)) continue;
                ++curves;
                EXPECT_LE(MostInOneSecond(Turns(curve["keys"], length, clip.value("loop", false), 10.0)), kMostChangesPerSecond)
                    << entry.path().filename() << ": " << curve.dump();
            }
        } else if (name.ends_with(".timeline.json")) {
            nlohmann::json timeline = Read(entry.path());
            ASSERT_FALSE(timeline.is_discarded()) << entry.path();
            for (const auto& track : timeline.value("tracks", nlohmann::json::array())) {
                if (track.value("type", "") != "activation") continue;
                std::vector<double> switches;
                for (const auto& c : track.value("clips", nlohmann::json::array())) {
                    switches.push_back(c.value("start", 0.0));
                    switches.push_back(c.value("start", 0.0) + c.value("duration", 0.0));
                }
                EXPECT_LE(MostInOneSecond(switches), kMostChangesPerSecond) << entry.path().filename() << ": " << track.dump();
            }
        }
    }
    EXPECT_GT(curves, 0) << "the check saw the lamps' and the transitions' curves";
}

TEST(FlashingContent, TheCheckCatchesAStrobe) {
    // A light at 5 Hz, and the lamp's single flicker.
    const nlohmann::json strobe = nlohmann::json::parse(
        R"([{"time": 0, "value": 0}, {"time": 0.1, "value": 1}, {"time": 0.2, "value": 0}])");
    EXPECT_GT(MostInOneSecond(Turns(strobe, 0.2, true, 10.0)), kMostChangesPerSecond);
    const nlohmann::json lamp = nlohmann::json::parse(
        R"([{"time": 0, "value": 0}, {"time": 0.08, "value": 1.6}, {"time": 0.14, "value": 0.3}, {"time": 0.6, "value": 2.6}])");
    EXPECT_EQ(MostInOneSecond(Turns(lamp, 0.6, false, 10.0)), 2);
}

}  // namespace
}  // namespace unseen::test
