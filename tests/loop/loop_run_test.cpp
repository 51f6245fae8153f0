// The loop_test scene as a player gets it: the real executable, headless, from scripted input
// (tests/fixtures/loop_*_input.json). Agnes's conversation plays through and its action node
// completes the objective; walking into the thing ends the run; the pause key pauses, resumes and
// leaves for the title, the intro skip once the intro has been seen; on a phone the touch buttons do it.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/support/run_game.h"
#include "tests/support/temp_dir.h"

namespace unseen::test {
namespace {

using nlohmann::json;

// Each Run starts the game afresh as its own process and reads the state it dumps after the last
// frame. The data directory belongs to the test, not to the run, so what one run saves is there
// for the next one in the same test.
class LoopRunTest : public ::testing::Test {
protected:
    // Runs loop_test for `frames` frames with `input` and returns the dump (null when the run failed).
    json Run(const std::string& input, int frames, const std::string& extra = "") {
        // The fixed step makes a frame number stand for the same moment in each run: 265 frames of
        // 0.0167 s are about 4.4 s. An input that begins with a slash is used as a full path,
        // anything else is a fixture's name; it must not be empty, since its first character is
        // read.
        RunResult run = RunGame("--headless --scene loop_test --fixed-dt 0.0167 --frames " + std::to_string(frames) +
                                " --data-dir " + data.path() + " --input " +
                                (input.front() == '/' ? input : UNSEEN_TEST_FIXTURE_DIR "/" + input) +
                                " --dump " + data.file("dump.json") + " " + extra);
        output = run.output;
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_EQ(run.output.find("[error]"), std::string::npos) << run.output;
        // The last argument makes the parser return a discarded value instead of throwing, so a
        // crashed run ends in a readable failure with the game's output. Callers get null and stop
        // at their own assertion.
        json dump = json::parse(data.read("dump.json"), nullptr, false);
        EXPECT_FALSE(dump.is_discarded()) << run.output;
        return dump.is_discarded() ? json() : dump;
    }
    // A missing object is reported here, and an empty one is returned so that the caller can go on
    // indexing.
    static json Object(const json& dump, const std::string& path) {
        json o = FindObject(dump, path);
        if (o.is_null()) ADD_FAILURE() << "no object " << path << " in the dump";
        return o.is_null() ? json::object() : o;
    }
    // For objects that are expected to be gone: unlike Object, it records no failure when the path
    // is not found.
    static bool Has(const json& dump, const std::string& path) { return !FindObject(dump, path).is_null(); }
    // A component or field that is absent reads as null. Comparing it with a value then fails
    // normally, while get<bool>() throws, which ends the test as a failure.
    static json Field(const json& dump, const std::string& path, const std::string& component, const std::string& field) {
        return Object(dump, path)["components"][component][field];
    }
    static bool Active(const json& dump, const std::string& path) { return Object(dump, path)["activeInHierarchy"].get<bool>(); }

    TempDir data;
    std::string output;
};

TEST_F(LoopRunTest, MidConversationThePlayerIsFrozenAndTheChoicesAreUp) {
    // The same script serves this test and the next. Stopping at frame 265 catches the choice on
    // screen; letting it run to 340 shows the end of the conversation.
    json dump = Run("loop_talk_input.json", 265);
    ASSERT_FALSE(dump.is_null());
    EXPECT_TRUE(Field(dump, "Player", "FirstPersonController", "disableMovement").get<bool>());
    EXPECT_EQ(Field(dump, "Player", "FirstPersonController", "_interactableNearPlayer"), "Agnes/Talk Zone");
    EXPECT_TRUE(Active(dump, "DialogueUI/PlayerPanel")) << "Agnes's two lines are done; the choice is on screen";
    EXPECT_FALSE(Active(dump, "HUD/Talk Prompt/Prompt")) << "the interaction took the prompt away";
    EXPECT_EQ(Field(dump, "DialogueUI/PlayerPanel/Choice 1/Label", "Text", "text"), "What is it?");
    EXPECT_FALSE(Active(dump, "Back Door/Exit Light"));
}

TEST_F(LoopRunTest, TheConversationPlaysThroughAndItsActionCompletesTheObjective) {
    json dump = Run("loop_talk_input.json", 340);
    ASSERT_FALSE(dump.is_null());
    EXPECT_FALSE(Active(dump, "DialogueUI/NpcPanel")) << "the conversation ended";
    EXPECT_FALSE(Field(dump, "Player", "FirstPersonController", "disableMovement").get<bool>()) << "and freed the player";
    EXPECT_EQ(Field(dump, "DialogueUI/NpcPanel/Line", "Text", "text"),
              "Here, take it. Whatever you do, don't turn your back on it.");
    EXPECT_EQ(Field(dump, "DialogueUI", "DialogueAssign", "startNodeOverride"), 1) << "begun at the trigger's node";
    const json objective = Field(dump, "Objectives", "ObjectiveManager", "objectives")[0];
    EXPECT_TRUE(objective["completed"].get<bool>());
    EXPECT_EQ(Field(dump, "Notifications/Pop/Text", "Text", "text"), "Keys found 1/1") << "the progress notification";
    EXPECT_TRUE(Active(dump, "Back Door/Exit Light")) << "the objective switched its objects";
    EXPECT_FALSE(Active(dump, "Back Door/Lock Lamp"));
    // Absence is checked, not just being switched off: a trigger that fires once is destroyed and
    // so no longer appears in the dump.
    EXPECT_FALSE(Has(dump, "Triggers/Threshold")) << "the one-shot thought's trigger is gone";
}

TEST_F(LoopRunTest, WalkingIntoTheThingEndsTheRun) {
    json dump = Run("loop_caught_input.json", 460);
    ASSERT_FALSE(dump.is_null());
    EXPECT_TRUE(Active(dump, "GameOver")) << "the game-over sequence plays";
    EXPECT_TRUE(Active(dump, "HUD/GameOverText"));
    EXPECT_TRUE(Field(dump, "Player", "FirstPersonController", "disableMovement").get<bool>());
    // The flag alone would also be false if no chase had begun, so it is read together with the
    // game-over checks above.
    EXPECT_FALSE(Field(dump, "Enemy", "EnemyAI", "chasing").get<bool>()) << "the warning started the chase; the touch stopped it";
    EXPECT_EQ(Field(dump, "Hall Cam", "VirtualCamera", "priority"), 0) << "lowered again once the player left the hall's mouth";
    const float z = Object(dump, "Player")["position"][2].get<float>();
    EXPECT_GT(z, 10.0f) << "caught in the hall";
}

TEST_F(LoopRunTest, ThePauseKeyPausesResumesAndLeavesForTheTitle) {
    // One script is cut at three moments: at 160 the game is paused, at 180 resumed, and at 230 on
    // the title. The runs share a data directory, so the second and third start with the intro
    // already seen.
    json paused = Run("loop_pause_input.json", 160);
    ASSERT_FALSE(paused.is_null());
    EXPECT_FALSE(Field(paused, "Managers", "GameManager", "isIntroPlaying").get<bool>())
        << "a first run's press during the intro did not skip it; it played to its end";
    EXPECT_TRUE(Field(paused, "PauseMenu", "PauseMenuManager", "gameIsPaused").get<bool>());
    EXPECT_EQ(paused["timeScale"], 0.0);
    EXPECT_TRUE(Active(paused, "PauseMenu/Menu/Main"));
    EXPECT_EQ(Field(paused, "EventSystem", "EventSystem", "_selected"), "PauseMenu/Menu/Main/Resume");

    json resumed = Run("loop_pause_input.json", 180);
    ASSERT_FALSE(resumed.is_null());
    EXPECT_FALSE(Field(resumed, "PauseMenu", "PauseMenuManager", "gameIsPaused").get<bool>());
    EXPECT_EQ(resumed["timeScale"], 1.0);
    EXPECT_FALSE(Active(resumed, "PauseMenu/Menu"));

    json left = Run("loop_pause_input.json", 230);
    ASSERT_FALSE(left.is_null());
    EXPECT_EQ(left["scene"], "title") << "down twice to Exit, Enter";
    // The pause had set the time scale to 0, so leaving from the menu has to restore it, or the
    // title would stand still.
    EXPECT_EQ(left["timeScale"], 1.0);
}

TEST_F(LoopRunTest, OnceTheIntroHasBeenSeenThePauseKeySkipsIt) {
    // Its dump is not needed, but Run still checks that it ended well. The 140 frames must cover
    // the whole intro, because it is this run that leaves it marked as seen in the shared data
    // directory.
    Run("loop_pause_input.json", 140);  // a first run plays the intro to its end
    // Forty frames are just past the press at frame 30, and too few for the intro to have ended by
    // itself.
    json second = Run("loop_pause_input.json", 40);
    ASSERT_FALSE(second.is_null());
    EXPECT_FALSE(Field(second, "Managers", "GameManager", "isIntroPlaying").get<bool>()) << "the press at frame 30 skipped it";
    EXPECT_FALSE(Field(second, "Intro/Intro1", "TimelinePlayer", "_playing").get<bool>());
    EXPECT_FALSE(Active(second, "IntroCam"));
    EXPECT_FALSE(Field(second, "PauseMenu", "PauseMenuManager", "gameIsPaused").get<bool>()) << "and opened no menu";
}

TEST_F(LoopRunTest, OnAPhoneTheTouchButtonsPauseResumeAndExit) {
    // The touch script is cut at the same three frames as the keyboard one. The on-screen controls
    // are expected to vanish while the menu is open and to come back on resuming.
    json paused = Run("loop_touch_input.json", 160, "--mobile");
    ASSERT_FALSE(paused.is_null());
    EXPECT_TRUE(Field(paused, "PauseMenu", "PauseMenuManager", "gameIsPaused").get<bool>()) << "the on-screen pause button";
    EXPECT_FALSE(Active(paused, "TouchControls"));

    json resumed = Run("loop_touch_input.json", 180, "--mobile");
    ASSERT_FALSE(resumed.is_null());
    EXPECT_FALSE(Field(resumed, "PauseMenu", "PauseMenuManager", "gameIsPaused").get<bool>()) << "Resume, touched";
    EXPECT_TRUE(Active(resumed, "TouchControls"));

    json left = Run("loop_touch_input.json", 230, "--mobile");
    ASSERT_FALSE(left.is_null());
    EXPECT_EQ(left["scene"], "title") << "Exit to main menu, touched";
}

// Up to Agnes's choice (frame 265 shows it), then `events` (JSON text of more events).
std::string UpToTheChoice(const std::string& events) {
    // The walk key is held from frame 130 to 195, about 1.1 s, which brings the player to Agnes.
    // The array is left open here and closed in the return, so the events passed in must hold at
    // least one entry and no comma at either end.
    std::string text = "{\"events\": [{\"frame\": 130, \"key\": \"w\", \"down\": true}, {\"frame\": 195, \"key\": \"w\", \"down\": false}";
    // Seven presses, at 200, 210 and so on to 260, each released one frame later so that the next
    // counts as a new press. They begin the conversation and move it on to the choice.
    for (int f = 200; f <= 260; f += 10)
        text += ", {\"frame\": " + std::to_string(f) + ", \"key\": \"e\", \"down\": true}, {\"frame\": " + std::to_string(f + 1) +
                ", \"key\": \"e\", \"down\": false}";
    return text + ", " + events + "]}";
}

TEST_F(LoopRunTest, EnterTakesTheSelectedChoiceWithoutPausingTheGame) {
    // Enter goes down at 266, one frame after the choice is known to be up, and the dump is taken
    // at 290 while the answer is still appearing.
    data.write("enter.json", UpToTheChoice(R"({"frame": 266, "key": "enter", "down": true}, {"frame": 267, "key": "enter", "down": false})"));
    json dump = Run(data.file("enter.json"), 290);
    ASSERT_FALSE(dump.is_null());
    EXPECT_FALSE(Field(dump, "PauseMenu", "PauseMenuManager", "gameIsPaused").get<bool>()) << "Enter also is a pause key";
    EXPECT_FALSE(Active(dump, "PauseMenu/Menu"));
    EXPECT_FALSE(Active(dump, "DialogueUI/PlayerPanel")) << "the choice was taken";
    const std::string line = Field(dump, "DialogueUI/NpcPanel/Line", "Text", "text");
    EXPECT_FALSE(line.empty());
    // Compared the other way round from usual: the expected text must begin with what is shown so
    // far. Only up to ten characters are used, so the check holds however much has been revealed.
    // An empty line would match as well, which is why it is ruled out first.
    EXPECT_EQ(std::string("I don't know. It only moves").rfind(line.substr(0, 10), 0), 0u) << "the first choice's answer: " << line;
    EXPECT_LT(line.size(), 40u) << "still being revealed: the Enter press was not also a skip";
}

// The position is given as a fraction of the window: 0.7396 of 1280 and 0.551 of 720 is about
// (947, 397). The pointer is moved there two frames before the button goes down. A change to the
// panel's layout means new numbers here and in the touch test below.
TEST_F(LoopRunTest, TheMouseClicksTheChoiceUnderIt) {
    // The second choice of the panel at the right (1280x720, the headless window).
    data.write("click.json", UpToTheChoice(R"({"frame": 264, "mouse": {"dx": 0, "dy": 0, "x": 0.7396, "y": 0.551}},
        {"frame": 266, "button": "left", "down": true}, {"frame": 267, "button": "left", "down": false})"));
    json dump = Run(data.file("click.json"), 290);
    ASSERT_FALSE(dump.is_null());
    EXPECT_FALSE(Active(dump, "DialogueUI/PlayerPanel"));
    EXPECT_TRUE(Field(dump, "Objectives", "ObjectiveManager", "objectives")[0]["completed"].get<bool>())
        << "\"Give me the key.\" goes straight to the action that completes the objective";
    const std::string line = Field(dump, "DialogueUI/NpcPanel/Line", "Text", "text");
    EXPECT_EQ(std::string("Here, take it.").rfind(line.substr(0, 6), 0), 0u) << line;
}

TEST_F(LoopRunTest, OnAPhoneTapsAloneTalkChooseAndFinishTheConversation) {
    // The stick walks to Agnes, the interact button begins and advances, a tap on the second choice.
    const std::string stick = R"({"frame": 130, "touch": {"id": 1, "x": 0.1458, "y": 0.7407, "phase": "down"}},
        {"frame": 132, "touch": {"id": 1, "x": 0.1458, "y": 0.55, "phase": "move"}},
        {"frame": 210, "touch": {"id": 1, "x": 0.1458, "y": 0.55, "phase": "up"}})";
    // The finger lands at 130 and is dragged upwards from 0.7407 to 0.55, which pushes the stick
    // forward until it is lifted at 210. The taps start at 220, after that, and use another finger
    // id.
    std::string events = stick;
    // Five taps at 220 to 260, each lasting one frame, do the work of the interact key.
    for (int f = 220; f <= 260; f += 10)  // the interact button, bottom right
        events += R"(, {"frame": )" + std::to_string(f) + R"(, "touch": {"id": 2, "x": 0.875, "y": 0.509, "phase": "down"}}, {"frame": )" +
                  std::to_string(f + 1) + R"(, "touch": {"id": 2, "x": 0.875, "y": 0.509, "phase": "up"}})";
    data.write("touch.json", "{\"events\": [" + events + R"(,
        {"frame": 275, "touch": {"id": 3, "x": 0.7396, "y": 0.551, "phase": "down"}},
        {"frame": 276, "touch": {"id": 3, "x": 0.7396, "y": 0.551, "phase": "up"}}]})");
    // The script taps the choice at 275, so the run of 270 frames must still show the panel, and
    // the run of 290 must show it gone.
    json asked = Run(data.file("touch.json"), 270, "--mobile");
    ASSERT_FALSE(asked.is_null());
    EXPECT_TRUE(Active(asked, "DialogueUI/PlayerPanel")) << "the interact button talked and advanced to the choice";
    json dump = Run(data.file("touch.json"), 290, "--mobile");
    ASSERT_FALSE(dump.is_null());
    EXPECT_FALSE(Active(dump, "DialogueUI/PlayerPanel"));
    EXPECT_TRUE(Field(dump, "Objectives", "ObjectiveManager", "objectives")[0]["completed"].get<bool>()) << "the tapped choice";
}

}  // namespace
}  // namespace unseen::test

namespace unseen::test {
namespace {

// Walking into the hall starts the chase; the player turns round and talks Agnes's warning through
// (tests/fixtures/loop_turn_input.json), and the thing comes up from behind: its steps are written on
// screen in the player's language (and stay up a moment past the touch), unless the player turned
// captions off.
TEST_F(LoopRunTest, TheThingComingUpBehindThePlayerIsCaptionedInTheirLanguage) {
    // The language is passed on the command line, so the expected caption is the German text and
    // shows that captions are translated.
    json dump = Run("loop_turn_input.json", 470, "--language German");
    ASSERT_FALSE(dump.is_null());
    EXPECT_TRUE(Active(dump, "GameOver")) << "it came up from behind and touched the player";
    EXPECT_TRUE(Active(dump, "Captions/Panel"));
    EXPECT_EQ(Field(dump, "Captions/Panel/Text", "Text", "text"), "[Schritte hinter dir]");
}

TEST_F(LoopRunTest, WithCaptionsOffNothingIsWritten) {
    // Written before the game starts, into the directory it is given as its data directory, so the
    // setting is in place from the first frame.
    data.write("preferences.json", R"({"captions": 0})");
    // Input and length are those of the captioned run above. The game-over check shows that the
    // chase took place, so the empty caption comes from the setting and not from a run in which
    // nothing came near.
    json dump = Run("loop_turn_input.json", 470);
    ASSERT_FALSE(dump.is_null());
    EXPECT_TRUE(Active(dump, "GameOver")) << "the same chase";
    EXPECT_FALSE(Active(dump, "Captions/Panel"));
    EXPECT_EQ(Field(dump, "Captions", "CaptionDisplay", "_shown"), "");
}

}  // namespace
}  // namespace unseen::test
