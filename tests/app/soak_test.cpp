// The short soak: two simulated minutes of seeded random input from every device over the
// playground and the level, with scene reloads, on the real executable. tools/soak runs the hour
// under the sanitizers.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <regex>

#include "app/command_line.h"
#include "tests/support/run_game.h"
#include "tests/support/temp_dir.h"

namespace unseen::test {
namespace {

TEST(SoakTest, RandomInputOptions) {
    AppOptions o;
    std::string error;
    ASSERT_TRUE(ParseCommandLine({"--random-input", "42", "--random-scenes", "playground,,level"}, o, error)) << error;
    EXPECT_EQ(o.randomInputSeed, 42);
    EXPECT_EQ(o.randomScenes, (std::vector<std::string>{"playground", "level"}));
    for (const std::vector<std::string>& bad : std::vector<std::vector<std::string>>{
             {"--random-input"}, {"--random-input", "-1"}, {"--random-input", "x"}, {"--random-input", "4294967296"},
             {"--random-scenes", ","}}) {
        AppOptions b;
        EXPECT_FALSE(ParseCommandLine(bad, b, error)) << bad.back();
    }
}

// Every number in the dump is finite: nlohmann writes NaN and infinity as null, so a null where a
// position or rotation should be means something turned into NaN during the run.
void ExpectNoNullNumbers(const nlohmann::json& v, const std::string& where) {
    if (v.is_object()) {
        for (auto it = v.begin(); it != v.end(); ++it) ExpectNoNullNumbers(it.value(), where + "." + it.key());
    } else if (v.is_array()) {
        bool numbers = false;
        for (const auto& e : v) numbers = numbers || e.is_number();
        for (size_t i = 0; i < v.size(); ++i) {
            if (numbers) EXPECT_FALSE(v[i].is_null()) << where << "[" << i << "] is not a finite number";
            ExpectNoNullNumbers(v[i], where + "[" + std::to_string(i) + "]");
        }
    }
}

TEST(SoakTest, TwoMinutesOfRandomInputOverPlaygroundAndLevel) {
    TempDir dir;
    const int frames = 7186;  // 120 s of 0.0167 s
    RunResult run = RunGame("--headless --fixed-dt 0.0167 --frames " + std::to_string(frames) +
                            " --scene playground --random-input 3 --random-scenes playground,level --data-dir " +
                            dir.path() + " --dump " + dir.file("dump.json"));
    ASSERT_EQ(run.status, 0) << run.output.substr(run.output.size() > 4000 ? run.output.size() - 4000 : 0);
    std::smatch m;
    std::regex summary(R"(Random input: (\d+) frames, (\d+) s simulated, (\d+) device events, (\d+) scene loads)");
    ASSERT_TRUE(std::regex_search(run.output, m, summary)) << "no closing line";
    EXPECT_EQ(std::stol(m[1]), frames);
    EXPECT_GE(std::stol(m[2]), 119);
    EXPECT_GT(std::stol(m[3]), 1000) << "every device gets events";
    EXPECT_GE(std::stol(m[4]), 1) << "scenes reload during the run";
    EXPECT_EQ(run.output.find("[error]"), std::string::npos) << run.output.substr(run.output.find("[error]"), 400);
    nlohmann::json dump = nlohmann::json::parse(dir.read("dump.json"), nullptr, false);
    ASSERT_TRUE(dump.is_object());
    ExpectNoNullNumbers(dump, "dump");
}

}  // namespace
}  // namespace unseen
