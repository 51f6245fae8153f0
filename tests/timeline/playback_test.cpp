// Timelines played at normal speed: signals in order, wrap modes, activation clips and their end
// states, curves, sounds, time modes, and players steered from inside their own timeline.
#include "timeline_fixture.h"

namespace unseen::test {
namespace {

using Lines = std::vector<std::string>;

constexpr const char* kCues = R"({"duration": 2, "tracks": [
  {"name": "A cues", "type": "signal", "binding": "A", "markers": [
     {"time": 0, "component": "Cue", "method": "Hit", "arg": 1},
     {"time": 1, "component": "Cue", "method": "Hit", "arg": 3},
     {"time": 1, "component": "Cue", "method": "Say", "arg": "same time, written later"}]},
  {"name": "B cues", "type": "signal", "markers": [
     {"time": 2, "target": "B", "component": "Cue", "method": "Hit", "arg": 5},
     {"time": 0.5, "target": "B", "component": "Cue", "method": "Hit", "arg": 2}]}]})";

TEST_F(TimelineTest, SignalsFireOnceEachInTimeOrderAcrossTracksAtTheFrameThatReachesThem) {
    WriteTimeline("t.timeline.json", kCues);
    ASSERT_TRUE(LoadScene());
    int stops = 0;
    Subscription s = player->stopped.Subscribe([&](TimelinePlayer&) { ++stops; });
    Frames(3);  // 0.375 s
    EXPECT_EQ(journal, Lines{"A.Hit 1"});
    Frames(1);  // 0.5 s
    EXPECT_EQ(journal.size(), 2u);
    Run(3);
    EXPECT_EQ(journal, (Lines{"A.Hit 1", "B.Hit 2", "A.Hit 3", "A.Say same time, written later", "B.Hit 5"}));
    EXPECT_EQ(stops, 1);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(player->time(), 0.0);
}

struct WrapCase {
    int mode;
    bool playingAfter;
    double timeAfter;
    int stops;
    int firstMarkerHits;  // the marker at 0 over 4.5 s of a 2 s timeline
};

class WrapModeTest : public TimelineTest, public ::testing::WithParamInterface<WrapCase> {};

TEST_P(WrapModeTest, TheEndStopsHoldsOrLoops) {
    const WrapCase& c = GetParam();
    WriteTimeline("t.timeline.json", kCues);
    ASSERT_TRUE(LoadScene("\"wrapMode\": " + std::to_string(c.mode)));
    int stops = 0;
    Subscription s = player->stopped.Subscribe([&](TimelinePlayer&) { ++stops; });
    Run(4.5);
    EXPECT_EQ(player->isPlaying(), c.playingAfter);
    EXPECT_DOUBLE_EQ(player->time(), c.timeAfter);
    EXPECT_EQ(stops, c.stops);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "A.Hit 1"), c.firstMarkerHits);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "B.Hit 5"), c.firstMarkerHits == 3 ? 2 : 1);
}

INSTANTIATE_TEST_SUITE_P(Modes, WrapModeTest,
                         ::testing::Values(WrapCase{0, false, 0.0, 1, 1}, WrapCase{1, true, 2.0, 0, 1},
                                           WrapCase{2, true, 0.5, 0, 3}));

TEST_F(TimelineTest, StopEndsPlaybackAtOnceAndAStoppedPlayerStaysQuiet) {
    WriteTimeline("t.timeline.json", kCues);
    ASSERT_TRUE(LoadScene("\"wrapMode\": 1"));
    int stops = 0;
    Subscription s = player->stopped.Subscribe([&](TimelinePlayer&) { ++stops; });
    Run(0.75);
    player->Stop();
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(stops, 1);
    player->Stop();
    EXPECT_EQ(stops, 1) << "stopping a stopped player raises nothing";
    Run(3);
    EXPECT_EQ(journal, (Lines{"A.Hit 1", "B.Hit 2"}));
    player->Play();
    Frames(1);
    EXPECT_EQ(journal.back(), "A.Hit 1") << "a new play starts from the beginning";
}

TEST_F(TimelineTest, AStoppedListenerMayPlayAnotherTimelineOrTheSameOneAgain) {
    WriteTimeline("t.timeline.json", kCues);
    ASSERT_TRUE(LoadScene());
    int restarts = 0;
    Subscription s = player->stopped.Subscribe([&](TimelinePlayer& p) {
        if (restarts++ == 0) p.Play();
    });
    Run(2.5);
    EXPECT_TRUE(player->isPlaying());
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "A.Hit 1"), 2);
}

TEST_F(TimelineTest, ADisabledOrInactivePlayerKeepsItsPlaceAndGoesOn) {
    WriteTimeline("t.timeline.json", kCues);
    ASSERT_TRUE(LoadScene());
    Run(0.25);
    player->setEnabled(false);
    Run(2);
    EXPECT_DOUBLE_EQ(player->time(), 0.25);
    player->setEnabled(true);
    object("Player").SetActive(false);
    Run(2);
    EXPECT_TRUE(player->isPlaying());
    object("Player").SetActive(true);
    Run(3);
    EXPECT_EQ(journal, (Lines{"A.Hit 1", "B.Hit 2", "A.Hit 3", "A.Say same time, written later", "B.Hit 5"}));
}

// ---- activation ----

struct EndStateCase {
    const char* endState;
    bool afterFinish;   // the lamp's clip runs to the timeline's end
    bool afterStop;     // stopped while the clip holds the lamp on
};

class EndStateTest : public TimelineTest, public ::testing::WithParamInterface<EndStateCase> {
protected:
    void Load() {
        WriteTimeline("t.timeline.json", std::string(R"({"duration": 2, "tracks": [
          {"name": "Lamp", "type": "activation", "binding": "Lamp", "endState": ")") +
                                             GetParam().endState + R"(", "clips": [{"start": 0.5, "duration": 1.5}]}]})");
        ASSERT_TRUE(LoadScene());
    }
};

TEST_P(EndStateTest, AtTheEnd) {
    Load();
    Run(1);
    EXPECT_TRUE(object("Lamp").activeSelf());
    Run(2);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(object("Lamp").activeSelf(), GetParam().afterFinish);
}

TEST_P(EndStateTest, OnAStop) {
    Load();
    Run(1);
    player->Stop();
    EXPECT_EQ(object("Lamp").activeSelf(), GetParam().afterStop);
}

INSTANTIATE_TEST_SUITE_P(States, EndStateTest,
                         ::testing::Values(EndStateCase{"atEnd", true, true}, EndStateCase{"active", true, true},
                                           EndStateCase{"inactive", false, false},
                                           EndStateCase{"revert", false, false}));

TEST_F(TimelineTest, ActivationFollowsItsClipsAndAClipInsideOneStepLeavesTheObjectAlone) {
    WriteTimeline("t.timeline.json", R"({"duration": 3, "tracks": [
      {"name": "Lamp", "type": "activation", "binding": "Lamp", "clips": [
         {"start": 0.25, "duration": 0.25}, {"start": 1.05, "duration": 0.01}, {"start": 2, "duration": 0.5}]}]})");
    ASSERT_TRUE(LoadScene());
    Frames(1);
    EXPECT_FALSE(object("Lamp").activeSelf());
    Frames(2);  // 0.375
    EXPECT_TRUE(object("Lamp").activeSelf());
    Frames(1);  // 0.5: the clip's end
    EXPECT_FALSE(object("Lamp").activeSelf());
    Run(1);     // past the 10 ms clip, which no frame lands in
    EXPECT_FALSE(object("Lamp").activeSelf());
    EXPECT_EQ(cue("Lamp").enables, 1) << "the lamp never flickers on for a clip no frame saw";
    Run(0.75);  // 2.25
    EXPECT_TRUE(object("Lamp").activeSelf());
    Run(2);
    EXPECT_FALSE(object("Lamp").activeSelf());
}

// ---- curves ----

TEST_F(TimelineTest, AnimationTracksPoseFromClipFilesAndInlineCurvesAndHoldTheLastPose) {
    dir.write("animations/walk.clip.json", R"({"length": 2, "curves": [
      {"property": "localPosition", "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 2, "value": [0, 0, 4]}]}]})");
    dir.write("animations/pulse.clip.json", R"({"length": 0.5, "loop": true, "curves": [
      {"component": "Cue", "field": "level", "keys": [{"time": 0, "value": 0}, {"time": 0.5, "value": 1}]}]})");
    WriteTimeline("t.timeline.json", R"({"duration": 4, "tracks": [
      {"name": "Walk", "type": "animation", "binding": "A", "clips": [{"start": 1, "clip": "animations/walk.clip.json"}]},
      {"name": "Reach", "type": "animation", "binding": "A", "clips": [{"start": 0, "duration": 1, "curves": [
         {"path": "Arm", "component": "Cue", "field": "offset.y", "keys": [{"time": 0, "value": 0}, {"time": 1, "value": 2}]}]}]},
      {"name": "Pulse", "type": "animation", "binding": "B", "clips": [{"start": 0, "duration": 2, "clip": "animations/pulse.clip.json"}]}]})");
    ASSERT_TRUE(LoadScene("", R"({"name": "Mark", "position": [5, 0, 0]})"));
    object("A").transform().setLocalPosition({5, 1, 0});
    Run(0.5);
    EXPECT_EQ(object("A").transform().localPosition(), (Vec3{5, 1, 0})) << "nothing is written before a clip starts";
    EXPECT_FLOAT_EQ(cue("A/Arm").offset.y, 1.0f);
    Run(0.25);
    EXPECT_FLOAT_EQ(cue("B").level, 0.5f) << "the looping clip is in its second round";
    Run(1.25);  // 2.0
    EXPECT_FLOAT_EQ(object("A").transform().localPosition().z, 2.0f);
    EXPECT_FLOAT_EQ(cue("A/Arm").offset.y, 2.0f);
    EXPECT_FLOAT_EQ(cue("B").level, 1.0f) << "four whole loops end on the last pose";
    Run(3);
    EXPECT_EQ(object("A").transform().localPosition(), (Vec3{0, 0, 4}));
}

// ---- audio ----

TEST_F(TimelineTest, AudioTracksSoundInsideTheirClipsOnly) {
    // A clip's duration defaults to its sound's length; this one is cut short.
    WriteTimeline("t.timeline.json", R"({"duration": 4, "tracks": [
      {"name": "Drone", "type": "audio", "binding": "Speaker", "clips": [{"start": 0.5, "duration": 1, "clip": "sounds/drone.ogg"}]}]})");
    ASSERT_TRUE(LoadScene());
    Run(0.25);
    EXPECT_FALSE(speaker().isPlaying());
    Run(0.5);
    EXPECT_TRUE(speaker().isPlaying());
    ASSERT_NE(speaker().clip, nullptr);
    EXPECT_EQ(speaker().clip->path(), "sounds/drone.ogg");
    Run(1);
    EXPECT_FALSE(speaker().isPlaying());
}

TEST_F(TimelineTest, ASoundStartedInsideItsClipStartsFromTheRightPlace) {
    WriteTimeline("t.timeline.json", R"({"duration": 12, "tracks": [
      {"name": "Drone", "type": "audio", "binding": "Speaker", "clips": [{"start": 0, "clip": "sounds/drone.ogg"}]}]})");
    ASSERT_TRUE(LoadScene("\"playOnAwake\": false"));
    player->RebuildGraph();
    player->SetRootSpeed(24);  // one frame moves the playhead 3 s
    player->Play();
    Frames(1);
    EXPECT_TRUE(speaker().isPlaying());
    EXPECT_NEAR(speaker().time(), 3.0f, 0.2f);
    Frames(3);  // past the sound's 10 s
    EXPECT_FALSE(speaker().isPlaying());
}

// ---- time ----

TEST_F(TimelineTest, GameTimeHoldsWhilePausedAndRealTimeGoesOn) {
    WriteTimeline("t.timeline.json", kCues);
    ASSERT_TRUE(LoadScene());
    WriteTimeline("u.timeline.json", kCues);
    GameObject* realTime = world.CreateObject("RealTime");
    realTime->SetActive(false);
    auto* other = realTime->AddComponent<TimelinePlayer>();
    std::string error;
    other->timeline = assets.Load<TimelineAsset>("timelines/u.timeline.json", error);
    other->updateMode = TimelineUpdateMode::UnscaledGameTime;
    realTime->SetActive(true);
    world.time().timeScale = 0;
    Run(1);
    EXPECT_EQ(player->time(), 0.0);
    EXPECT_DOUBLE_EQ(other->time(), 1.0);
}

TEST_F(TimelineTest, ASignalMaySwitchAnObjectItself) {
    WriteTimeline("t.timeline.json", R"({"duration": 1, "tracks": [
      {"name": "Switch", "type": "signal", "binding": "Lamp", "markers": [
         {"time": 0.5, "component": "GameObject", "method": "SetActive", "arg": true},
         {"time": 0.5, "target": "B", "component": "GameObject", "method": "SetActive", "arg": false}]}]})");
    ASSERT_TRUE(LoadScene());
    Run(1);
    EXPECT_TRUE(object("Lamp").activeSelf());
    EXPECT_FALSE(object("B").activeSelf());
}

// ---- steering from inside ----

TEST_F(TimelineTest, ASignalThatStopsItsOwnPlayerEndsThePassThere) {
    WriteTimeline("t.timeline.json", R"({"duration": 2, "tracks": [
      {"name": "Cues", "type": "signal", "binding": "A", "markers": [
         {"time": 1, "component": "Cue", "method": "StopPlayer"},
         {"time": 1, "target": "B", "component": "Cue", "method": "Hit", "arg": 9},
         {"time": 1.5, "component": "Cue", "method": "Hit", "arg": 2}]}]})");
    ASSERT_TRUE(LoadScene());
    int stops = 0;
    Subscription s = player->stopped.Subscribe([&](TimelinePlayer&) { ++stops; });
    player->SetRootSpeed(10000);  // everything in the first frame
    Frames(3);
    EXPECT_EQ(journal, Lines{"A.StopPlayer"});
    EXPECT_EQ(stops, 1);
    EXPECT_FALSE(player->isPlaying());
}

TEST_F(TimelineTest, ASignalThatHidesItsOwnPlayerPausesItThereAndTheRestFollowsLater) {
    WriteTimeline("t.timeline.json", R"({"duration": 2, "tracks": [
      {"name": "Cues", "type": "signal", "binding": "B", "markers": [
         {"time": 1, "target": "A", "component": "Cue", "method": "HidePlayer"},
         {"time": 1, "component": "Cue", "method": "Hit", "arg": 7},
         {"time": 1.5, "component": "Cue", "method": "Hit", "arg": 8}]}]})");
    ASSERT_TRUE(LoadScene());
    player->SetRootSpeed(10000);
    Frames(2);
    EXPECT_EQ(journal, Lines{"A.HidePlayer"});
    EXPECT_TRUE(player->isPlaying());
    EXPECT_DOUBLE_EQ(player->time(), 1.0);
    object("Player").SetActive(true);
    Frames(2);
    EXPECT_EQ(journal, (Lines{"A.HidePlayer", "B.Hit 7", "B.Hit 8"}));
    EXPECT_FALSE(player->isPlaying());
}

TEST_F(TimelineTest, ASignalThatRebuildsItsOwnGraphFiresNothingTwice) {
    WriteTimeline("t.timeline.json", R"({"duration": 2, "tracks": [
      {"name": "Cues", "type": "signal", "binding": "A", "markers": [
         {"time": 0.5, "component": "Cue", "method": "Hit", "arg": 1},
         {"time": 1, "component": "Cue", "method": "RebuildPlayer"},
         {"time": 1, "component": "Cue", "method": "Hit", "arg": 2},
         {"time": 1.5, "component": "Cue", "method": "Hit", "arg": 3}]}]})");
    ASSERT_TRUE(LoadScene());
    Run(3);
    EXPECT_EQ(journal, (Lines{"A.Hit 1", "A.RebuildPlayer", "A.Hit 2", "A.Hit 3"}));
}

}  // namespace
}  // namespace unseen::test
