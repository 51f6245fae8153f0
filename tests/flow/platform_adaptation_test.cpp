#include <gtest/gtest.h>

#include "engine/core/scene_builder.h"
#include "engine/core/world.h"
#include "engine/platform/screen.h"
#include "game/flow/flow_types.h"
#include "game/flow/PlatformManager.h"

namespace unseen {
namespace {

constexpr const char* kScene = R"({"objects": [
  {"name": "PhoneOnly", "active": false},
  {"name": "DesktopOnly"},
  {"name": "Both", "active": false},
  {"name": "MobileExtra", "active": false},
  {"name": "TouchHint", "components": [{"type": "MobileElementDisabler"}]},
  {"name": "Platform", "components": [
     {"type": "PlatformManager", "pcCamMult": 1.0, "mobileCamMult": 2.5, "simulateMobile": SIMULATE,
      "enableInMobile": ["PhoneOnly", "Both"], "disableInMobile": ["DesktopOnly", "Both"]},
     {"type": "MobileManager", "objectsToEnable": ["MobileExtra"]}]}
]})";

class PlatformAdaptationTest : public ::testing::Test {
protected:
    PlatformAdaptationTest() : world(registry, assets) {
        RegisterFlowTypes(registry);
        world.services().Set<Screen>(&screen);
    }
    void load(bool mobile, bool simulate) {
        screen.setMobile(mobile);
        std::string text = kScene;
        text.replace(text.find("SIMULATE"), 8, simulate ? "true" : "false");
        SceneBuilder builder(world);
        std::vector<std::unique_ptr<GameObject>> built;
        std::vector<GameObject*> roots;
        std::string error;
        ASSERT_TRUE(builder.BuildFromJson(Json::parse(text), "platform.json", built, roots, error)) << error;
        world.Adopt(built, roots, world.activeScene());
        world.Tick(0.016f);
    }
    bool active(const char* path) { return world.FindByPath(path)->activeSelf(); }
    float camMult() { return world.FindFirstObjectOfType<PlatformManager>()->currentCamMult; }

    TypeRegistry registry;
    AssetStore assets;
    HeadlessScreen screen;
    World world;
};

TEST_F(PlatformAdaptationTest, DesktopLeavesEverythingAsAuthored) {
    load(false, false);
    EXPECT_FLOAT_EQ(camMult(), 1.0f);
    EXPECT_FALSE(active("PhoneOnly"));
    EXPECT_TRUE(active("DesktopOnly"));
    EXPECT_FALSE(active("MobileExtra"));
    EXPECT_FALSE(active("TouchHint")) << "phone-only element switched itself off";
}

TEST_F(PlatformAdaptationTest, PhoneSwitchesListsAndAnObjectInBothEndsInactive) {
    load(true, false);
    EXPECT_FLOAT_EQ(camMult(), 2.5f);
    EXPECT_TRUE(active("PhoneOnly"));
    EXPECT_FALSE(active("DesktopOnly"));
    EXPECT_FALSE(active("Both"));
    EXPECT_TRUE(active("MobileExtra"));
    EXPECT_TRUE(active("TouchHint"));
}

TEST_F(PlatformAdaptationTest, SimulatedPhoneAffectsOnlyThePlatformManager) {
    load(false, true);
    EXPECT_FLOAT_EQ(camMult(), 2.5f);
    EXPECT_TRUE(active("PhoneOnly"));
    EXPECT_FALSE(active("DesktopOnly"));
    EXPECT_FALSE(active("MobileExtra")) << "MobileManager ignores simulateMobile";
    EXPECT_FALSE(active("TouchHint")) << "so does MobileElementDisabler";
}

TEST_F(PlatformAdaptationTest, DesktopDisablerActsEveryTimeItsObjectWakes) {
    load(false, false);
    GameObject* hint = world.FindByPath("TouchHint");
    for (int i = 0; i < 3; ++i) {
        hint->SetActive(true);
        EXPECT_FALSE(hint->activeSelf());
    }
}

}  // namespace
}  // namespace unseen
