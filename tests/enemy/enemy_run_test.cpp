// The enemy_test scene as a player gets it: the real executable, headless, with scripted mouse input.
// Looking down the corridor the thing at its end stays put; after turning around it comes all the way.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "tests/support/run_game.h"
#include "tests/support/temp_dir.h"

namespace unseen::test {
namespace {

float Planar(const nlohmann::json& a, const nlohmann::json& b) {
    const float dx = a["position"][0].get<float>() - b["position"][0].get<float>();
    const float dz = a["position"][2].get<float>() - b["position"][2].get<float>();
    return std::sqrt(dx * dx + dz * dz);
}

TEST(EnemyRunTest, HoldsWhileLookedAtAndReachesThePlayerAfterTheyTurnAway) {
    TempDir dir;
    // The staging starts the chase 1.5 s in; the player looks at the enemy until frame 200, then turns
    // half round with the mouse (a quarter degree a count) and stands there.
    std::string events = "[";
    for (int f = 200; f < 210; ++f) events += std::string(f > 200 ? ", " : "") + R"({"frame": )" + std::to_string(f) + R"(, "mouse": {"dx": 72, "dy": 0}})";
    events += "]";
    dir.write("input.json", "{\"events\": " + events + "}");
    auto run = [&](int frames, const std::string& dump) {
        return RunGame("--headless --scene enemy_test --fixed-dt 0.0167 --frames " + std::to_string(frames) + " --data-dir " +
                       dir.path() + " --input " + dir.file("input.json") + " --dump " + dir.file(dump));
    };

    RunResult looked = run(195, "looked.json");
    ASSERT_EQ(looked.status, 0) << looked.output;
    auto before = nlohmann::json::parse(dir.read("looked.json"));
    auto enemy = FindObject(before, "Enemy");
    EXPECT_TRUE(enemy["components"]["EnemyAI"]["chasing"].get<bool>());
    EXPECT_TRUE(enemy["components"]["EnemyAI"]["isOnPlayerFoV"].get<bool>());
    EXPECT_NEAR(enemy["position"][2].get<float>(), 19.0f, 0.1f) << "held where it stood while looked at";

    RunResult turned = run(420, "turned.json");
    ASSERT_EQ(turned.status, 0) << turned.output;
    auto after = nlohmann::json::parse(dir.read("turned.json"));
    EXPECT_LT(Planar(FindObject(after, "Enemy"), FindObject(after, "Player")), 1.6f) << "it reached the player";
}

}  // namespace
}  // namespace unseen::test
