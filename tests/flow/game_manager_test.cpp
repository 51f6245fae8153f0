// The game flow manager: the intro and its skip, the "FirstTimeIntro" preference, game-over and
// game-clear, the scene loads and their waits on real time, reloads, quitting.
#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/timeline/timeline_player.h"
#include "engine/ui/graphics.h"
#include "game/flow/GameManager.h"
#include "game/story/DialogueManager.h"
#include "tests/flow/flow_world.h"

namespace unseen::test {
namespace {

using GameFlowTest = FlowWorld;

TEST_F(GameFlowTest, OnAFirstRunTheIntroCannotBeSkippedAndItsEndMarksItSeen) {
    Load();
    Seconds(0.5);
    manager().SkipIntro();
    Frames(1);
    EXPECT_TRUE(manager().isIntroPlaying);
    EXPECT_TRUE(intro(1).isPlaying());
    EXPECT_EQ(intro(1)._rootSpeed, 1.0);
    EXPECT_FALSE(Active("Marks/Early")) << "the intro goes on at its own pace";
    EXPECT_FALSE(prefs.HasKey("FirstTimeIntro"));
    Seconds(1.375);  // 2.0 s: the second intro has just ended
    EXPECT_FALSE(intro(2).isPlaying());
    EXPECT_FALSE(manager().isIntroPlaying);
    EXPECT_EQ(prefs.GetInt("FirstTimeIntro"), 1);
    EXPECT_TRUE(intro(1).isPlaying());
    Seconds(2.5);
    EXPECT_TRUE(Active("Marks/Seen"));
    EXPECT_FALSE(Active("Marks/Caption"));
}

TEST_F(GameFlowTest, OnceSeenTheSkipRunsBothIntrosOutWithinAFrame) {
    prefs.SetInt("FirstTimeIntro", 1);
    Load();
    Seconds(0.75);
    ASSERT_TRUE(Active("Marks/Caption"));
    manager().SkipIntro();
    EXPECT_FALSE(manager().isIntroPlaying);
    EXPECT_EQ(intro(1)._rootSpeed, GameManager::kSkipSpeed);
    EXPECT_EQ(intro(2)._rootSpeed, GameManager::kSkipSpeed);
    Frames(1);
    EXPECT_FALSE(intro(1).isPlaying());
    EXPECT_FALSE(intro(2).isPlaying());
    EXPECT_TRUE(Active("Marks/Early"));
    EXPECT_TRUE(Active("Marks/Seen"));
    EXPECT_TRUE(Active("Marks/Second"));
    EXPECT_FALSE(Active("Marks/Caption")) << "the caption's clip ended before the intro did";
}

TEST_F(GameFlowTest, ASkipWithNoDialogueRunningLeavesTheIntroDialogueObjectsAlone) {
    prefs.SetInt("FirstTimeIntro", 1);
    Load();
    Seconds(0.5);
    manager().SkipIntro();
    Frames(2);
    EXPECT_TRUE(HasObject("AutoDialogue"));
    EXPECT_TRUE(Active("AutoDialogue"));
    EXPECT_FALSE(Active("IntroEnd"));
}

TEST_F(GameFlowTest, ASkipDuringTheIntroDialogueEndsItRemovesItAndTriggersTheIntroEnd) {
    prefs.SetInt("FirstTimeIntro", 1);
    Load();
    Frames(1);
    dialogue().BeginByTrigger(0, false);
    Seconds(0.5);
    ASSERT_TRUE(Talking());
    ASSERT_TRUE(Active("UI/NpcPanel"));
    manager().SkipIntro();
    EXPECT_FALSE(Talking());
    EXPECT_FALSE(Active("UI/NpcPanel")) << "ended through the dialogue manager: the panels go";
    EXPECT_TRUE(Active("IntroEnd"));
    Frames(1);
    EXPECT_FALSE(HasObject("AutoDialogue"));
    EXPECT_FALSE(intro(1).isPlaying());
    EXPECT_FALSE(intro(2).isPlaying());
    EXPECT_TRUE(Active("Marks/Seen"));
}

TEST_F(GameFlowTest, ASkipDuringADialogueWithoutAnIntroEndTriggerOnlyEndsTheDialogue) {
    prefs.SetInt("FirstTimeIntro", 1);
    Entry("Managers")["components"][0].erase("timelineIntroEndTrigger");
    Load();
    Frames(1);
    dialogue().BeginByTrigger(0, false);
    Frames(1);
    manager().SkipIntro();
    Frames(1);
    EXPECT_FALSE(Talking());
    EXPECT_TRUE(HasObject("AutoDialogue"));
    EXPECT_FALSE(Active("IntroEnd"));
}

TEST_F(GameFlowTest, OnAFirstRunASkipLeavesARunningDialogueAlone) {
    Load();
    Frames(1);
    dialogue().BeginByTrigger(0, false);
    Frames(1);
    manager().SkipIntro();
    EXPECT_TRUE(Talking());
    EXPECT_TRUE(HasObject("AutoDialogue"));
}

// Which intros a skip runs out, by the state of the first one.
struct SkipCase {
    const char* label;
    bool seen;            // "FirstTimeIntro" is 1
    const char* intro1;   // "set", "unset", "inactive" (its own flag), "parentInactive", "disabled"
    bool runsOutFirst;
    bool runsOutSecond;
};

class SkipConditionTest : public FlowWorld, public ::testing::WithParamInterface<SkipCase> {};

TEST_P(SkipConditionTest, TheSkipConditionsAreTestedOnEachIntro) {
    const SkipCase& c = GetParam();
    if (c.seen) prefs.SetInt("FirstTimeIntro", 1);
    const std::string how = c.intro1;
    Json& intros = Entry("Intro");
    Json& first = intros["children"][0];
    if (how == "unset") Entry("Managers")["components"][0].erase("gameIntro1");
    if (how == "inactive") first["active"] = false;
    if (how == "parentInactive") {
        // Intro1 under a parent that is off: its own flag is what counts.
        Json moved = first;
        intros["children"].erase(0);
        Entry("Managers")["components"][0]["gameIntro1"] = "Shelf/Intro1";
        level["objects"].push_back({{"name", "Shelf"}, {"active", false}, {"children", Json::array({moved})}});
    }
    if (how == "disabled") first["components"][0]["enabled"] = false;
    Load();
    Seconds(0.25);
    manager().SkipIntro();
    TimelinePlayer* one = Object(how == "parentInactive" ? "Shelf/Intro1" : "Intro/Intro1")->GetComponent<TimelinePlayer>();
    EXPECT_EQ(one->_rootSpeed == GameManager::kSkipSpeed, c.runsOutFirst);
    EXPECT_EQ(intro(2)._rootSpeed == GameManager::kSkipSpeed, c.runsOutSecond);
    EXPECT_EQ(manager().isIntroPlaying, !(c.runsOutFirst || c.runsOutSecond));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SkipConditionTest,
    ::testing::Values(SkipCase{"FirstRun", false, "set", false, false},
                      SkipCase{"Seen", true, "set", true, true},
                      SkipCase{"FirstUnset", true, "unset", false, true},
                      SkipCase{"FirstInactive", true, "inactive", false, true},
                      SkipCase{"FirstUnderAnInactiveParent", true, "parentInactive", true, true},
                      SkipCase{"FirstDisabled", true, "disabled", false, true},
                      SkipCase{"FirstDisabledOnAFirstRun", false, "disabled", false, false}),
    [](const ::testing::TestParamInfo<SkipCase>& info) { return std::string(info.param.label); });

TEST_F(GameFlowTest, ASceneWithoutIntroPlayersHasNoIntroToWaitFor) {
    Entry("Managers")["components"][0].erase("gameIntro1");
    Entry("Managers")["components"][0].erase("gameIntro2");
    Load();
    Frames(1);
    EXPECT_FALSE(manager().isIntroPlaying) << "else the pause input would go to SkipIntro for the whole scene";
}

TEST_F(GameFlowTest, ASceneWithOneIntroPlayerEndsItsIntroWhenThatPlayerStops) {
    Entry("Managers")["components"][0].erase("gameIntro1");
    Load();
    Seconds(1);
    EXPECT_TRUE(manager().isIntroPlaying);
    Seconds(1.5);
    EXPECT_FALSE(manager().isIntroPlaying);
    EXPECT_EQ(prefs.GetInt("FirstTimeIntro"), 1);
}

TEST_F(GameFlowTest, EveryStartPutsTheTimeScaleBackAndClearsTheTransition) {
    world->time().timeScale = 0;
    Load();
    transition().SetBool("IsTransitioning", true);
    Frames(1);
    EXPECT_EQ(world->time().timeScale, 1.0f);
    EXPECT_FALSE(transition().GetBool("IsTransitioning"));
}

TEST_F(GameFlowTest, GameOverAndGameClearSwitchTheirSequencesOn) {
    Load();
    Frames(1);
    manager().BeginGameOver();
    EXPECT_TRUE(Active("GameOver"));
    EXPECT_FALSE(Active("GameClear"));
    manager().BeginGameClear();
    EXPECT_TRUE(Active("GameClear"));
}

// ---- loads ----

TEST_F(GameFlowTest, ATransitionLoadRequestedWhilePausedCompletesAfterOneRealSecondAtTimeScaleOne) {
    Load();
    Frames(1);
    world->time().timeScale = 0;  // paused
    manager().LoadSceneWithTransition(2);
    EXPECT_TRUE(transition().GetBool("IsTransitioning"));
    Frames(7);
    EXPECT_EQ(sceneName(), "level");
    EXPECT_FLOAT_EQ(transition().GetComponent<Image>()->color.a, 1.0f) << "the fade plays on real time while paused";
    Frames(1);
    EXPECT_EQ(sceneName(), "other");
    Frames(1);
    EXPECT_EQ(world->time().timeScale, 1.0f);
}

TEST_F(GameFlowTest, ATransitionLoadDuringADialogueEndsTheRuntimeAndLeavesThePanelsUpUntilTheLoad) {
    Load();
    Frames(1);
    dialogue().BeginByTrigger(0, false);
    Frames(1);
    manager().LoadSceneWithTransition(2);
    EXPECT_FALSE(Talking()) << "the runtime ends at once";
    Frames(7);
    EXPECT_TRUE(Active("UI/NpcPanel")) << "the dialogue manager was not told: its panel stays behind the fade";
    Frames(1);
    EXPECT_TRUE(HasObject("OtherMark"));
}

TEST_F(GameFlowTest, AnInstantOrDelayedLoadDuringADialogueEndsItThroughTheDialogueManager) {
    for (bool delayed : {false, true}) {
        Load();
        Frames(1);
        dialogue().BeginByTrigger(0, false);
        Frames(1);
        if (delayed) manager().LoadSceneDelayed(2);
        else manager().LoadSceneInstant(2);
        EXPECT_FALSE(Talking());
        EXPECT_FALSE(Active("UI/NpcPanel"));
        Seconds(1);
        EXPECT_TRUE(HasObject("OtherMark"));
    }
}

TEST_F(GameFlowTest, AReloadBehindTheTransitionLeavesARunningDialogueGoingUntilTheLoad) {
    Load();
    Frames(1);
    dialogue().BeginByTrigger(0, false);
    Frames(1);
    manager().ReloadSceneWithTransition();
    Frames(7);
    EXPECT_TRUE(Talking());
    Frames(1);
    EXPECT_FALSE(Talking()) << "the old scene's dialogue manager ended it as it went";
    EXPECT_EQ(sceneName(), "level");
}

TEST_F(GameFlowTest, AnInstantReloadDuringADialogueEndsTheRuntime) {
    Load();
    Frames(1);
    dialogue().BeginByTrigger(0, false);
    Frames(1);
    manager().ReloadSceneInstant();
    EXPECT_FALSE(Talking());
    EXPECT_TRUE(Active("UI/NpcPanel"));
    Frames(1);
    EXPECT_EQ(sceneName(), "level");
}

TEST_F(GameFlowTest, ADelayedLoadWaitsOneRealSecondWithoutTheTransition) {
    Load();
    Frames(1);
    world->time().timeScale = 0;
    manager().LoadSceneDelayed(0);
    EXPECT_FALSE(transition().GetBool("IsTransitioning"));
    Frames(7);
    EXPECT_EQ(sceneName(), "level");
    Frames(1);
    EXPECT_TRUE(HasObject("TitleMark"));
}

TEST_F(GameFlowTest, AnInstantLoadHappensAtTheEndOfTheFrame) {
    Load();
    Frames(1);
    manager().LoadSceneInstant(2);
    EXPECT_EQ(sceneName(), "level");
    Frames(1);
    EXPECT_TRUE(HasObject("OtherMark"));
}

TEST_F(GameFlowTest, ReloadsLoadTheActiveSceneByNameOrByBuildIndex) {
    Load(3);  // the second file listed under the name "level"
    Frames(1);
    ASSERT_TRUE(HasObject("SecondFile"));
    manager().ReloadSceneWithTransition();
    Seconds(1);
    EXPECT_TRUE(HasObject("SecondFile")) << "by build index: the same entry";
    Frames(1);
    manager().ReloadSceneInstant();
    Frames(1);
    EXPECT_EQ(sceneName(), "level");
    EXPECT_FALSE(HasObject("SecondFile")) << "by name: the first entry of that name";
}

TEST_F(GameFlowTest, WithoutATransitionLayerTheWaitAndTheLoadStillHappen) {
    Entry("Managers")["components"][0].erase("transitionLayer");
    Load();
    Frames(1);
    manager().LoadSceneWithTransition(0);
    Seconds(1);
    EXPECT_TRUE(HasObject("TitleMark"));
}

TEST_F(GameFlowTest, ABuildIndexOutsideTheSceneListIsReportedOnceAndTheSceneStays) {
    Load();
    Frames(1);
    for (int index : {-1, 4, 99}) {
        LogCapture log;
        manager().LoadSceneWithTransition(index);
        manager().LoadSceneInstant(index);
        manager().LoadSceneDelayed(index);
        Seconds(1.5);
        EXPECT_EQ(sceneName(), "level");
        EXPECT_FALSE(transition().GetBool("IsTransitioning"));
        ASSERT_EQ(log.count(LogLevel::Error), 3);
        EXPECT_TRUE(log.contains(LogLevel::Error, "LoadSceneWithTransition(" + std::to_string(index) + ")"));
        EXPECT_TRUE(log.contains(LogLevel::Error, "staying in this scene"));
    }
}

TEST_F(GameFlowTest, ExitGameAsksTheApplicationToQuit) {
    Load();
    manager().ExitGame();
    EXPECT_TRUE(world->quitRequested());
}

}  // namespace
}  // namespace unseen::test
