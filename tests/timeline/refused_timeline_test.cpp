// A damaged timeline file, or one whose tracks name what the scene does not hold, is refused with
// one error naming the file and the track; the scene loads and the player does nothing.
#include "engine/core/log.h"
#include "timeline_fixture.h"

namespace unseen::test {
namespace {

struct RefusedCase {
    const char* label;
    const char* timeline;
    const char* track;  // expected in the message ("" when the file cannot be read at all)
    const char* place;  // expected in the message
};

class RefusedTimelineTest : public TimelineTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedTimelineTest, OneErrorNamingFileAndTrackAndThePlayerDoesNothing) {
    const RefusedCase& c = GetParam();
    WriteTimeline("t.timeline.json", c.timeline);
    LogCapture log;
    ASSERT_TRUE(LoadScene()) << "the scene loads all the same";
    player->Play();
    player->RebuildGraph();
    player->SetRootSpeed(10000);
    player->Play();
    Run(3);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_TRUE(journal.empty());
    EXPECT_FALSE(object("Lamp").activeSelf());
    EXPECT_EQ(log.count(LogLevel::Warning), 0);
    ASSERT_EQ(log.count(LogLevel::Error), 1);
    const std::string line = log.texts(LogLevel::Error).front();
    EXPECT_NE(line.find("timelines/t.timeline.json"), std::string::npos) << line;
    EXPECT_EQ(line.find(dir.path()), std::string::npos) << "named as content names it: " << line;
    EXPECT_NE(line.find(c.track), std::string::npos) << line;
    EXPECT_NE(line.find(c.place), std::string::npos) << line;
}

// A good track ahead of the bad one, so a refusal is seen to be whole.
#define LAMP_ON R"({"name": "Lamp", "type": "activation", "binding": "Lamp", "clips": [{"start": 0, "duration": 1}]}, )"
#define CUE_AT(t) R"({"name": "Cues", "type": "signal", "binding": "A", "markers": [{"time": )" #t R"(, "component": "Cue", "method": "Hit", "arg": 1}]})"

INSTANTIATE_TEST_SUITE_P(
    Files, RefusedTimelineTest,
    ::testing::Values(
        RefusedCase{"Syntax", "{\"tracks\": [\n  {\"type\": \"signal\",,}\n]}", "", "line 2"},
        RefusedCase{"UnknownTrackType", R"({"tracks": [)" LAMP_ON R"({"name": "Fx", "type": "particles"}]})",
                    "track 'Fx' (tracks[1])", "type"},
        RefusedCase{"UnknownKey", R"({"tracks": [)" LAMP_ON R"({"name": "Cues", "type": "signal", "markers": [], "bindng": "A"}]})",
                    "track 'Cues' (tracks[1])", "bindng"},
        RefusedCase{"UnnamedTrackWithoutBinding", R"({"tracks": [)" LAMP_ON R"({"type": "activation", "clips": []}]})",
                    "track tracks[1]", "binding"},
        RefusedCase{"UnknownOperation",
                    R"({"tracks": [)" LAMP_ON R"({"name": "Cues", "type": "signal", "binding": "A", "markers": [
                        {"time": 0.5, "component": "Cue", "method": "Hit", "arg": 1},
                        {"time": 1, "component": "Cue", "method": "Explode"}]}]})",
                    "track 'Cues' (tracks[1])", "markers[1]: unknown operation Cue.Explode"},
        RefusedCase{"ArgumentOfTheWrongKind",
                    R"({"tracks": [)" LAMP_ON R"({"name": "Cues", "type": "signal", "binding": "A", "markers": [
                        {"time": 1, "component": "Cue", "method": "Hit", "arg": "three"}]}]})",
                    "track 'Cues' (tracks[1])", "markers[0]: Hit takes an integer"},
        RefusedCase{"OverlappingClips",
                    R"({"tracks": [{"name": "Lamp", "type": "activation", "binding": "Lamp", "clips": [
                        {"start": 0, "duration": 1}, {"start": 0.5, "duration": 1}]}]})",
                    "track 'Lamp' (tracks[0])", "clips[1]"},
        RefusedCase{"NegativeTime", R"({"tracks": [)" LAMP_ON CUE_AT(-1) "]}", "track 'Cues' (tracks[1])", "markers[0].time"},
        RefusedCase{"BadInlineCurve",
                    R"({"tracks": [)" LAMP_ON R"({"name": "Move", "type": "animation", "binding": "A", "clips": [
                        {"start": 0, "duration": 1, "curves": [{"property": "position", "keys": [{"time": 0, "value": [0, 0, 0]}]}]}]}]})",
                    "track 'Move' (tracks[1])", "clips[0].curves[0].property"},
        RefusedCase{"NoDuration", R"({"tracks": []})", "", "duration"},
        // Bindings, checked against the scene when the player is created.
        RefusedCase{"MissingBinding",
                    R"({"tracks": [)" LAMP_ON R"({"name": "Ghost", "type": "activation", "binding": "Ghost", "clips": [{"start": 0, "duration": 1}]}]})",
                    "track 'Ghost' (tracks[1])", "no object 'Ghost'"},
        RefusedCase{"MissingSignalTarget",
                    R"({"tracks": [)" LAMP_ON R"({"name": "Cues", "type": "signal", "markers": [
                        {"time": 1, "target": "Nobody/Here", "component": "Cue", "method": "Hit", "arg": 1}]}]})",
                    "track 'Cues' (tracks[1])", "markers[0]: no object 'Nobody/Here'"},
        RefusedCase{"SignalTargetWithoutTheComponent",
                    R"({"tracks": [)" LAMP_ON R"({"name": "Cues", "type": "signal", "markers": [
                        {"time": 1, "target": "Speaker", "component": "Cue", "method": "Hit", "arg": 1}]}]})",
                    "track 'Cues' (tracks[1])", "has no Cue"},
        RefusedCase{"CurveOnAMissingChild",
                    R"({"tracks": [)" LAMP_ON R"({"name": "Move", "type": "animation", "binding": "A", "clips": [
                        {"start": 0, "duration": 1, "curves": [{"path": "Leg", "property": "localPosition", "keys": [{"time": 0, "value": [0, 0, 0]}]}]}]}]})",
                    "track 'Move' (tracks[1])", "no child 'Leg'"},
        RefusedCase{"AudioWithoutASource",
                    R"({"tracks": [)" LAMP_ON R"({"name": "Drone", "type": "audio", "binding": "B", "clips": [{"start": 0, "clip": "sounds/drone.ogg"}]}]})",
                    "track 'Drone' (tracks[1])", "has no AudioSource"}),
    [](const ::testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.label); });

TEST_F(TimelineTest, APlayerWithNoTimelineDoesNothingAndSaysNothing) {
    LogCapture log;
    ASSERT_TRUE(LoadScene("\"timeline\": null"));
    player->Play();
    player->RebuildGraph();
    player->SetRootSpeed(10000);
    Run(1);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_FALSE(player->graphBuilt());
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(TimelineTest, ABindingMissingOnlyAtPlayTimeIsRefusedThenAndOnce) {
    WriteTimeline("t.timeline.json", R"({"tracks": [{"name": "Lamp", "type": "activation", "binding": "Lamp",
        "clips": [{"start": 0, "duration": 1}]}]})");
    ASSERT_TRUE(LoadScene("\"playOnAwake\": false"));
    LogCapture log;
    world.Destroy(&object("Lamp"));
    world.FlushDestroyed();
    player->Play();
    player->Play();
    Run(2);
    EXPECT_FALSE(player->isPlaying());
    ASSERT_EQ(log.count(LogLevel::Error), 1);
    EXPECT_TRUE(log.contains(LogLevel::Error, "track 'Lamp' (tracks[0]): no object 'Lamp'"));
}

}  // namespace
}  // namespace unseen::test
