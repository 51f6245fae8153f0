// Damaged copies of content and data files, as a new user made them: each is refused (or its bad value
// replaced) with one line naming the file and the place, and nothing crashes or turns into NaN.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "engine/anim/animation_clip.h"
#include "engine/core/log.h"
#include "engine/core/scripted_input.h"
#include "engine/core/world.h"
#include "engine/input/action_document.h"
#include "engine/input/input_devices.h"
#include "engine/input/input_module.h"
#include "engine/input/player_input.h"
#include "engine/platform/preferences.h"
#include "engine/render/render_module.h"
#include "engine/render/render_settings.h"
#include "tests/hostile/hostile_text.h"

namespace unseen::test {
namespace {

// A content folder holding the shipped input actions and, under scenes/, the fixture being tried.
class HostileSceneTest : public ::testing::Test {
protected:
    // Members are built in declaration order, so `dir` exists before the store takes its path, and
    // the store before the world refers to it.
    HostileSceneTest() : assets(dir.path()), world(registry, assets) {
        RegisterInputTypes(registry);
        RegisterRenderTypes(registry);
        // copy_file creates no parent folders, so the folder has to be there first.
        std::filesystem::create_directories(dir.file("input"));
        std::filesystem::copy_file(std::string(UNSEEN_TEST_CONTENT_DIR) + "/input/PlayerControls.json",
                                   dir.file("input/PlayerControls.json"));
    }

    // Writes the fixture into the content folder and loads it, with the file name doubling as the
    // scene name. IndexOf is negative for an unknown name, so a fixture loaded twice is rewritten
    // but listed once.
    bool Load(const std::string& fixture) {
        dir.write("scenes/" + fixture, ReadHostileFixture(fixture));
        if (world.sceneList().IndexOf(fixture) < 0) world.sceneList().Add({fixture, "scenes/" + fixture});
        return world.LoadSceneNow(fixture);
    }

    TempDir dir;
    TypeRegistry registry;
    AssetStore assets;
    World world;
};

TEST_F(HostileSceneTest, BadValuesRefuseTheSceneWithOneErrorNamingFileObjectAndField) {
    // Each case lists pieces that must all appear in the one error. A number the parser cannot
    // hold is placed by line and column; the others parse, so they are placed by object and field.
    // The binding index 2147483648 is one more than the largest 32-bit int.
    const struct {
        const char* fixture;
        std::vector<std::string> fragments;
    } cases[] = {
        {"scene_number_overflow.json", {"line 3, column 20", "number overflow"}},
        {"scene_position_beyond_float.json", {"'Player'", "field 'position'", "float range"}},
        {"scene_layer_wrap.json", {"'Wall'", "field 'layer'", "0 to 31"}},
        {"scene_binding_index.json", {"'Player'", "field 'bindingOverrides'", "[0]", "field 'binding'", "2147483648"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fixture);
        // A new capture for each case keeps the count of one error from including the case before.
        LogCapture log;
        EXPECT_FALSE(Load(c.fixture));
        auto errors = log.texts(LogLevel::Error);
        // Stops the test here, since the lines below read errors[0].
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("scenes/" + std::string(c.fixture)), std::string::npos) << errors[0];
        for (const auto& f : c.fragments) EXPECT_NE(errors[0].find(f), std::string::npos) << f << " in " << errors[0];
    }
}

TEST_F(HostileSceneTest, AFogModeOfNoModeFallsBackToLinearWithOneWarning) {
    LogCapture log;
    // An unknown mode must not cost the whole scene: the load succeeds and only the value is
    // replaced.
    ASSERT_TRUE(Load("scene_fog_mode.json"));
    auto* settings = world.FindObject("Look")->GetComponent<RenderSettings>();
    EXPECT_EQ(settings->fogMode, FogMode::Linear);
    auto warnings = log.texts(LogLevel::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("'Look'"), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[0].find("fogMode 99 is not one of"), std::string::npos) << warnings[0];
}

TEST_F(HostileSceneTest, ActionsOutsideTheContentFolderAreNeverOpened) {
    // Three ways out of the folder: an absolute path, one that climbs at once, and one that first
    // enters input/ and then climbs two levels, ending one above the content folder.
    for (const char* path : {"/etc/hostname", "../../../../etc/hostname", "input/../../outside.json"}) {
        SCOPED_TRACE(path);
        std::string scene = ReadHostileFixture("scene_actions_outside.json");
        // 13 is the length of "/etc/hostname", so exactly that text gives way to the path being
        // tried. The fixture has to contain it, or replace throws because find returned npos.
        scene.replace(scene.find("/etc/hostname"), 13, path);
        dir.write("outside.json", "{\"maps\": []}");  // would load, were it opened
        dir.write("scenes/outside.json", scene);
        // All three rounds share one list entry; only the file behind it changes.
        if (world.sceneList().IndexOf("outside") < 0) world.sceneList().Add({"outside", "scenes/outside.json"});
        LogCapture log;
        // The scene itself loads. The refusal concerns the actions alone, and the null FindAction
        // below shows that none were read.
        ASSERT_TRUE(world.LoadSceneNow("outside"));
        auto errors = log.texts(LogLevel::Error);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("\"actions\": the path must stay inside the content folder"), std::string::npos)
            << errors[0];
        EXPECT_EQ(world.FindObject("Player")->GetComponent<PlayerInput>()->FindAction("Look"), nullptr);
    }
}

TEST(HostileSceneList, AnEntryOfTheWrongTypeOrOutsideContentRefusesTheList) {
    // The entry number and its name are both part of the expected text, so the message has to lead
    // to the right entry of a long list.
    const struct {
        const char* fixture;
        std::string fragment;
    } cases[] = {
        {"scene_list_file_number.json", "entry 0 ('title'): \"file\" must be a text, not number"},
        {"scene_list_outside.json", "entry 1 ('host'): the file '../../../../etc/hostname' must stay inside the content folder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fixture);
        SceneList list;
        std::string error;
        EXPECT_FALSE(list.LoadFromFile(HostileFixture(c.fixture), error));
        EXPECT_NE(error.find(c.fixture), std::string::npos) << error;
        EXPECT_NE(error.find(c.fragment), std::string::npos) << error;
        // One bad entry refuses the whole list: in the second case the fault is in entry 1, and
        // entry 0 may not stay behind either.
        EXPECT_EQ(list.size(), 0);
    }
}

TEST(HostileScriptedInput, WrongTypesAndUnholdableNumbersRefuseTheScriptNamingTheEvent) {
    const struct {
        const char* fixture;
        std::string fragment;
    } cases[] = {
        {"input_touch_id_text.json", "event [0]: a touch \"id\" must be a whole number"},
        {"input_touch_x_null.json", "event [0]: a touch's \"x\" and \"y\" must be numbers"},
        {"input_mouse_delta_huge.json", "event [0]: \"mouse\" must be {\"dx\": X, \"dy\": Y} with numbers in the float range"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fixture);
        LogCapture log;
        // A new script for each case, so nothing from an earlier load can play a part.
        ScriptedInput script;
        EXPECT_FALSE(script.Load(HostileFixture(c.fixture)));
        auto errors = log.texts(LogLevel::Error);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(c.fixture), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(c.fragment), std::string::npos) << errors[0];
    }
}

TEST(HostileScriptedInput, ACallArgumentNestedAHundredThousandDeepIsRefused) {
    // The outer object, the event list and the event already take three levels, so the argument
    // begins at the fourth and passes the cap of 64 long before its end.
    const std::string text = "{\"events\": [{\"frame\": 0, \"call\": \"A/B.C\", \"arg\": " + Nested(100000, '[', ']') + "}]}";
    LogCapture log;
    ScriptedInput script;
    EXPECT_FALSE(script.LoadFromText(text, "deep.json"));
    EXPECT_TRUE(log.contains(LogLevel::Error, "Input script deep.json: invalid JSON, parse error at line 1, column"));
    EXPECT_TRUE(log.contains(LogLevel::Error, "nested deeper than 64 levels"));
}

TEST(HostileDevices, DeltasAndPositionsFromOutsideStayFinite) {
    InputDevices devices;
    // Each call below brings in an infinity or a NaN, or a value that is finite alone but not once
    // added to the one before. A float ends near 3.4e38, so 3e38 fits while 3e38 + 3e38 does not.
    const float inf = std::numeric_limits<float>::infinity();
    devices.AddPointerDelta({inf, 0});
    devices.AddPointerDelta({std::nanf(""), 1});
    devices.AddPointerDelta({3e38f, 3e38f});
    devices.AddPointerDelta({3e38f, 3e38f});  // the sum would be infinite
    devices.SetPointerPosition({-inf, 5});
    devices.AddScroll({0, 3e38f});
    devices.AddScroll({0, 3e38f});
    for (const char* control : {"delta", "position", "scroll"}) {
        // Read with no EndFrame in between, so the control still holds what the calls above added
        // up.
        Vec2 v = devices.mouse().control(control)->value;
        EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y)) << control;
    }
}

TEST(HostileClip, ANumberBeyondADoubleLeavesTheClipEmptyWithOneError) {
    LogCapture log;
    auto clip = LoadAnimationClipFile(HostileFixture("clip_number_overflow.clip.json"));
    // A refused clip is an empty object and not null, so the pointer is checked before `valid` is
    // read through it.
    ASSERT_NE(clip, nullptr);
    EXPECT_FALSE(clip->valid);
    auto errors = log.texts(LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("clip_number_overflow.clip.json: invalid JSON, parse error at line 3, column 113"),
              std::string::npos)
        << errors[0];
}

TEST(HostileActions, AProcessorMissingItsClosingBracketIsRefusedNotDropped) {
    std::string error;
    // The document is refused outright: one malformed processor yields null instead of an action
    // that lacks it.
    EXPECT_EQ(ReadActionDocumentFile(HostileFixture("actions_processor_unclosed.json"), error), nullptr);
    EXPECT_NE(error.find("action 'Look'"), std::string::npos) << error;
    EXPECT_NE(error.find("'InvertVector2(invertY=true' lacks its closing ')'"), std::string::npos) << error;
}

TEST(HostilePreferences, ADamagedFileThatCannotBeCopiedAsideIsSaidSoAndNeverWrittenOver) {
    TempDir dir;
    const std::string path = dir.file("prefs.json");
    const std::string damaged = ReadHostileFixture("prefs_damaged.json");
    dir.write("prefs.json", damaged);
    // The copy's place is taken by a folder, as a read-only disk would refuse it.
    std::filesystem::create_directories(dir.file("prefs.json.damaged/held"));
    {
        LogCapture log;
        // The constructor reads the file and reports the damage, so its warning is already there
        // on the next line.
        Preferences prefs(path);
        auto warnings = log.texts(LogLevel::Warning);
        ASSERT_EQ(warnings.size(), 1u);
        // The two wordings exclude each other; a failed copy must not be announced as one that was
        // made.
        EXPECT_EQ(warnings[0].find("was copied"), std::string::npos) << warnings[0];
        EXPECT_NE(warnings[0].find("could not be copied to " + path + ".damaged"), std::string::npos) << warnings[0];
        EXPECT_NE(warnings[0].find("line 1, column"), std::string::npos) << warnings[0];
        // Gives Save something to write, so its false result comes from the refusal and not from
        // having no changes.
        prefs.SetInt("Quality", 2);
        EXPECT_FALSE(prefs.Save());
    }
    // Checked after the block has closed, because the destructor of `prefs` has to have run as
    // well.
    EXPECT_EQ(dir.read("prefs.json"), damaged) << "neither Save nor the destructor wrote over it";

    // Where the copy can be made, it is, and the file is then free to be replaced.
    std::filesystem::remove_all(dir.file("prefs.json.damaged"));
    // A second object over the same file, still damaged, now meets a free place for the copy.
    LogCapture log;
    Preferences prefs(path);
    EXPECT_TRUE(log.contains(LogLevel::Warning, "(the file was copied to " + path + ".damaged)"));
    // The copy must hold the damaged text exactly before Save is allowed to replace the original.
    EXPECT_EQ(dir.read("prefs.json.damaged"), damaged);
    prefs.SetInt("Quality", 2);
    EXPECT_TRUE(prefs.Save());
}

TEST(HostilePreferences, NumbersNoIntOrFloatHoldsReadAsTheirDefault) {
    TempDir dir;
    // 4294967298 is 2^32 + 2 and would come out as 2 if cut to 32 bits; the default of 1 below
    // tells that apart from a refusal. 1e300 fits a double but not a float.
    dir.write("prefs.json", R"({"Quality": 4294967298, "Volume": 1e300})");
    Preferences prefs(dir.file("prefs.json"));
    EXPECT_EQ(prefs.GetInt("Quality", 1), 1);
    EXPECT_EQ(prefs.GetFloat("Volume", 0.5f), 0.5f);
    // The value stays in the file as a number, yet it is not reported as an int that GetInt could
    // not deliver.
    EXPECT_EQ(prefs.Kind("Quality"), PreferenceKind::Other);
}

}  // namespace
}  // namespace unseen::test
