// A timeline run out at ten thousand times normal speed ends as the same timeline played at normal
// speed ends: every signal once, in order, every activation and pose in its end state.
#include "timeline_fixture.h"

namespace unseen::test {
namespace {

// 60 s: three signal tracks with markers every 1.5 s (and two at the very end), two activation
// tracks with several clips, and a pose that keeps moving to the end.
std::string LongTimeline() {
    std::string markers[3];
    // Markers are dealt out in turn, so firing order has to be merged across tracks: i = 7 goes to
    // the second list at 10.5 s, between neighbours on the first and third. The last of the 40 is
    // at 58.5 s.
    for (int i = 0; i < 40; ++i) {
        std::string& list = markers[i % 3];
        if (!list.empty()) list += ", ";
        list += R"({"time": )" + std::to_string(i * 1.5) + R"(, "component": "Cue", "method": "Hit", "arg": )" +
                std::to_string(i) + "}";
    }
    // Both extra markers sit exactly on the 60 s duration, so a run that stops short of its end
    // point loses them. They share a time, and the later track's marker is expected last.
    markers[0] += R"(, {"time": 60, "component": "Cue", "method": "Say", "arg": "last"})";
    markers[2] += R"(, {"time": 60, "target": "B", "component": "Cue", "method": "Say", "arg": "very last"})";
    // Lamp's second clip ends at 30 + 30 = 60, so it ends active, while Arm's clip is over at 20
    // and its end state decides. Drift's last keys fall at 10 + 50 = 60, giving x = 25 and level =
    // -1 only if the final instant is evaluated.
    return R"({"duration": 60, "tracks": [
      {"name": "Lamp", "type": "activation", "binding": "Lamp", "clips": [
         {"start": 5, "duration": 10}, {"start": 30, "duration": 30}]},
      {"name": "Arm", "type": "activation", "binding": "A/Arm", "endState": "inactive", "clips": [{"start": 0, "duration": 20}]},
      {"name": "One", "type": "signal", "binding": "A", "markers": [)" + markers[0] + R"(]},
      {"name": "Two", "type": "signal", "binding": "B", "markers": [)" + markers[1] + R"(]},
      {"name": "Three", "type": "signal", "binding": "A", "markers": [)" + markers[2] + R"(]},
      {"name": "Drift", "type": "animation", "binding": "B", "clips": [{"start": 10, "duration": 50, "curves": [
         {"property": "localPosition.x", "keys": [{"time": 0, "value": 0}, {"time": 50, "value": 25}]},
         {"component": "Cue", "field": "level", "keys": [{"time": 0, "value": 1}, {"time": 50, "value": -1}]}]}]},
      {"name": "Drone", "type": "audio", "binding": "Speaker", "clips": [{"start": 50, "clip": "sounds/drone.ogg"}]}]})";
}

// What a run leaves behind, copied out so that it survives the next scene load.
struct EndOfRun {
    std::vector<std::string> journal;
    bool lamp, arm;
    float x, level;
    bool sounding;
    int stops;
};

class FastForwardTest : public TimelineTest {
protected:
    // Loads the scene afresh, plays `before` seconds at normal speed, then (when `skip`) rebuilds
    // the graph and sets the root speed to 10000; runs until the player stops (at most 1000 frames).
    EndOfRun RunOut(double before, bool skip, int* framesAfterSkip = nullptr) {
        // One test makes several runs, and each journal must hold its own run alone.
        journal.clear();
        EXPECT_TRUE(LoadScene());
        int stops = 0;
        // The callback refers to `stops`, which is declared first and so outlives the
        // subscription.
        Subscription s = player->stopped.Subscribe([&](TimelinePlayer&) { ++stops; });
        Run(before);
        if (skip) {
            // The rebuild comes before the speed: a newly built graph plays at speed 1, so the
            // other order would lose the 10000.
            player->RebuildGraph();
            player->SetRootSpeed(10000);
        }
        int frames = 0;
        // A frame is 0.125 s, so normal play needs about 480 frames for the 60 s; the cap ends the
        // loop if the player never stops.
        while (player->isPlaying() && frames < 1000) {
            Frames(1);
            ++frames;
        }
        if (framesAfterSkip) *framesAfterSkip = frames;
        return {journal, object("Lamp").activeSelf(), object("A/Arm").activeSelf(),
                object("B").transform().localPosition().x, cue("B").level, speaker().isPlaying(), stops};
    }
};

TEST_F(FastForwardTest, ASkipEndsWithinAFrameExactlyAsThePlayedTimelineEnds) {
    WriteTimeline("t.timeline.json", LongTimeline());
    const EndOfRun played = RunOut(0, false);
    // 40 dealt markers and the two at the end.
    ASSERT_EQ(played.journal.size(), 42u);
    EXPECT_EQ(played.journal.back(), "B.Say very last");
    EXPECT_EQ(played.stops, 1);

    // The skip starts before any frame, one frame in, on a marker inside Lamp's first clip (7.5),
    // on a marker while Drift moves (12), and with a single frame left. Signals already fired must
    // not fire again, and those still due must not be lost.
    for (double before : {0.0, 0.125, 7.5, 12.0, 59.875}) {
        SCOPED_TRACE("skipped after " + std::to_string(before) + " s");
        int frames = 0;
        const EndOfRun skipped = RunOut(before, true, &frames);
        // At 10000 one frame covers 1250 s, far more than what is left.
        EXPECT_LE(frames, 2);
        EXPECT_EQ(skipped.journal, played.journal);
        EXPECT_EQ(skipped.lamp, played.lamp);
        EXPECT_TRUE(skipped.lamp) << "its last clip runs to the end";
        EXPECT_EQ(skipped.arm, played.arm);
        EXPECT_FALSE(skipped.arm) << "its end state says inactive";
        EXPECT_FLOAT_EQ(skipped.x, played.x);
        EXPECT_FLOAT_EQ(skipped.x, 25.0f);
        EXPECT_FLOAT_EQ(skipped.level, -1.0f);
        EXPECT_FALSE(skipped.sounding);
        EXPECT_EQ(skipped.stops, 1);
    }
}

TEST_F(FastForwardTest, ASkippedLampThatWasOnDuringTheSkipNeverFlickers) {
    WriteTimeline("t.timeline.json", LongTimeline());
    // After 1 s both Lamp clips still lie ahead, so the skip crosses on at 5, off at 15 and on at
    // 30 in one step.
    RunOut(1, true);
    EXPECT_EQ(cue("Lamp").enables, 1) << "off-on-off-on within the skip comes down to one switch on";
}

TEST_F(FastForwardTest, APlayerNotYetStartedKeepsTheSkipSpeedForItsPlay) {
    WriteTimeline("t.timeline.json", LongTimeline());
    ASSERT_TRUE(LoadScene("\"playOnAwake\": false"));
    player->RebuildGraph();
    player->SetRootSpeed(10000);
    // Speed alone must not start the player: these frames pass with nothing fired.
    Frames(3);
    EXPECT_TRUE(journal.empty());
    player->Play();
    Frames(2);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(journal.size(), 42u);
    // The first Play kept the graph rebuilt above, and its speed with it. That run has ended, so
    // this one builds a new graph.
    player->Play();
    EXPECT_EQ(player->_rootSpeed, 1.0) << "a graph built afresh plays at normal speed";
}

TEST_F(FastForwardTest, ALoopingTimelineAtSpeedFiresEachLoopsMarkersInOrder) {
    WriteTimeline("t.timeline.json", R"({"duration": 1, "tracks": [
      {"name": "Blink", "type": "signal", "binding": "A", "markers": [
         {"time": 0.25, "component": "Cue", "method": "Hit", "arg": 1},
         {"time": 0.75, "component": "Cue", "method": "Hit", "arg": 2}]}]})");
    ASSERT_TRUE(LoadScene("\"wrapMode\": 2"));
    player->SetRootSpeed(40);  // 5 loops a frame
    Frames(2);
    // 2 frames of 5 loops with 2 markers each.
    ASSERT_EQ(journal.size(), 20u);
    for (size_t i = 0; i < journal.size(); ++i) EXPECT_EQ(journal[i], i % 2 ? "A.Hit 2" : "A.Hit 1") << i;
    // 0.125 s at this speed would be 1.25 million loops; the step is cut to the limit, and the
    // player goes on playing.
    player->SetRootSpeed(1e7);
    Frames(1);
    EXPECT_EQ(journal.size(), 20u + 2 * TimelinePlayer::kMaxLoopsPerStep) << "one step plays at most so many loops";
    EXPECT_TRUE(player->isPlaying());
}

}  // namespace
}  // namespace unseen::test
