// Runs the real executable headless, as a player's machine or CI would.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <optional>

#include "tests/render/xvfb_display.h"
#include "tests/support/run_game.h"
#include "tests/support/temp_dir.h"

namespace unseen::test {
namespace {

TEST(ExecutableTest, HelpAndBadArguments) {
    EXPECT_EQ(RunGame("--help").status, 0);
    RunResult bad = RunGame("--frames banana");
    EXPECT_NE(bad.status, 0);
    EXPECT_NE(bad.output.find("--frames"), std::string::npos);
}

// A match counts only at the start of the output or right after a newline, so "[error]" inside a
// message is ignored. The prefix must not be empty, because the search advances by its length.
int CountLines(const std::string& output, const std::string& prefix) {
    int n = 0;
    for (size_t at = 0; (at = output.find(prefix, at)) != std::string::npos; at += prefix.size())
        if (at == 0 || output[at - 1] == '\n') ++n;
    return n;
}

// Sets (or with null unsets) an environment variable for one scope.
class ScopedEnv {
public:
    // The old value is copied into a string, since the pointer from getenv may stop being valid
    // once setenv changes the variable.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    // A variable that did not exist before is removed again, not set to an empty string, which
    // programs can tell apart.
    ~ScopedEnv() {
        if (old_) setenv(name_, old_->c_str(), 1);
        else unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive the object; the tests pass literals.
    const char* name_;
    std::optional<std::string> old_;
};

TEST(ExecutableTest, ExitStatusesAndTheirLines) {
    TempDir dir;
    const std::string data = " --data-dir " + dir.path();
    struct Case {
        std::string args;
        int status;
        std::string printed;
    } cases[] = {
        {"--version", 0, "Unseen "},
        {"--list-scenes", 0, "0 title\n"},
        {"--headless --frames 3 --fixed-dt 0.0167" + data, 0, ""},
        {"--frames banana", 1, "[error] --frames"},
        {"--headless --frames 99999999999999999999999" + data, 1, "[error] --frames 99999999999999999999999 is too large"},
        {"--headless --fixed-dt 1e-300" + data, 1, "[error] --fixed-dt needs seconds from 0.0001 to 1"},
        {"--headless --data-dir ''", 1, "[error] --data-dir needs a value"},
        {"--headless --frames 3 --screenshot " + dir.file("shot.png") + data, 1, "[error] --screenshot needs a window"},
        {"--headless --frames 3 --input " + dir.file("missing.json") + data, 1, "[error]"},
    };
    for (const Case& c : cases) {
        RunResult r = RunGame(c.args);
        EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.output;
        // An empty printed is found in any output, so that case checks the status alone.
        EXPECT_NE(r.output.find(c.printed), std::string::npos) << c.args << "\n" << r.output;
        // Status 1 must come with exactly one error line, so a follow-up message about the same
        // mistake fails the case.
        if (c.status == 1) {
            EXPECT_EQ(CountLines(r.output, "[error]"), 1) << c.args << "\n" << r.output;
        }
    }
}

TEST(ExecutableTest, NoDisplayExitsTwoWithOneLine) {
    TempDir dir;
    // The executable inherits this environment. Without a display to connect to or a driver forced
    // on SDL, opening the window has to fail; --headless is left out so that a window is wanted at
    // all.
    ScopedEnv display("DISPLAY", nullptr), wayland("WAYLAND_DISPLAY", nullptr), driver("SDL_VIDEODRIVER", nullptr);
    RunResult r = RunGame("--frames 3 --fixed-dt 0.0167 --data-dir " + dir.path());
    EXPECT_EQ(r.status, 2) << r.output;
    EXPECT_NE(r.output.find("[error] Cannot open the window: no display"), std::string::npos) << r.output;
    EXPECT_EQ(CountLines(r.output, "[error]"), 1) << r.output;
}

TEST(ExecutableTest, OpenGlBelowThreeThreeExitsTwoWithOneLine) {
    // A virtual display lets the window step succeed, so the run gets as far as OpenGL. Where it
    // cannot start, the test is skipped, not failed.
    XvfbDisplay xvfb;
    std::string whyNot;
    if (!xvfb.Start(whyNot)) GTEST_SKIP() << whyNot;
    TempDir dir;
    ScopedEnv old("MESA_GL_VERSION_OVERRIDE", "3.0");  // Mesa then offers no 3.3 core context
    RunResult r = RunGame("--frames 3 --fixed-dt 0.0167 --data-dir " + dir.path());
    EXPECT_EQ(r.status, 2) << r.output;
    EXPECT_NE(r.output.find("[error] Cannot start OpenGL: the game needs OpenGL 3.3"), std::string::npos) << r.output;
    EXPECT_EQ(CountLines(r.output, "[error]"), 1) << r.output;
}

TEST(ExecutableTest, UnknownSceneFailsWithAnErrorLine) {
    TempDir dir;
    RunResult r = RunGame("--headless --frames 1 --data-dir " + dir.path() + " --scene no_such_scene");
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.output.find("[error] Scene 'no_such_scene'"), std::string::npos) << r.output;
}

TEST(ExecutableTest, HeadlessRunWritesTheDump) {
    TempDir dir;
    RunResult r = RunGame("--headless --frames 5 --fixed-dt 0.02 --data-dir " + dir.path() + " --dump " + dir.file("dump.json"));
    ASSERT_EQ(r.status, 0) << r.output;
    nlohmann::json dump = nlohmann::json::parse(dir.read("dump.json"), nullptr, false);
    ASSERT_FALSE(dump.is_discarded());
    // The dump shows the state after the last of the 5 frames, so its counter equals the --frames
    // value.
    EXPECT_EQ(dump["frame"], 5);
    EXPECT_TRUE(dump["objects"].is_array());
    EXPECT_TRUE(dump.contains("scene"));
    EXPECT_EQ(dump["timeScale"], 1.0);
}

}  // namespace
}  // namespace unseen::test
