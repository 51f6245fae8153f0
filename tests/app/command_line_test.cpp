/*
 * Feeds argument lists straight to ParseCommandLine and checks the AppOptions it fills or the
 * error text it leaves, without launching the game. Accepted lists have their values or flags read
 * back; refused ones must return false with a message. Each parse gets a fresh AppOptions and
 * error string, so no result carries over into the next. The last two tests hold the
 * CommandLineOptions table against the usage text and the README, so an option added to the table
 * has to be documented in both.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>

#include "app/command_line.h"

namespace unseen {
namespace {

TEST(CommandLineTest, ReadsEveryOption) {
    AppOptions o;
    std::string error;
    ASSERT_TRUE(ParseCommandLine({"--headless", "--scene", "title", "--frames", "3", "--fixed-dt", "0.02", "--data-dir",
                                  "/tmp/x", "--log-level", "warning", "--input", "in.json", "--dump", "out.json",
                                  "--resolution", "1920x1080", "--windowed", "--mobile"},
                                 o, error))
        << error;
    EXPECT_TRUE(o.config.headless);
    EXPECT_TRUE(o.config.mobile);
    EXPECT_EQ(o.scene, "title");
    EXPECT_EQ(o.config.frames, 3);
    EXPECT_FLOAT_EQ(o.config.fixedDt, 0.02f);
    EXPECT_EQ(o.config.dataDir, "/tmp/x");
    EXPECT_EQ(o.logLevel, LogLevel::Warning);
    EXPECT_EQ(o.inputFile, "in.json");
    EXPECT_EQ(o.dumpFile, "out.json");
    EXPECT_EQ(o.config.width, 1920);
    EXPECT_EQ(o.config.height, 1080);
    EXPECT_TRUE(o.config.windowedRequested);
}

TEST(CommandLineTest, RefusesBadValues) {
    // Each list is wrong in one way: a missing or unreadable value, a value out of range, an
    // unknown name, or two options that contradict each other though each is valid alone.
    const std::vector<std::vector<std::string>> cases = {
        {"--frames"},          {"--frames", "-1"},          {"--frames", "ten"},     {"--fixed-dt", "0"},
        {"--log-level", "x"},  {"--resolution", "big"},     {"--resolution", "1x1"}, {"--bogus"},
        {"--windowed", "--fullscreen"},
    };
    for (const auto& args : cases) {
        AppOptions o;
        std::string error;
        EXPECT_FALSE(ParseCommandLine(args, o, error)) << args[0];
        EXPECT_FALSE(error.empty());
    }
}

// Values that used to be taken in a way that changed what the run did without a word.
TEST(CommandLineTest, RefusesValuesThatWouldBeQuietlyChanged) {
    // The screenshot and headless pair appears in both orders, because the refusal must not depend
    // on which comes first.
    struct Case {
        std::vector<std::string> args;
        std::string named;  // the error names this
    } cases[] = {
        {{"--frames", "99999999999999999999999"}, "too large"},  // saturated: ran forever
        {{"--frames", "+5"}, "--frames"},
        {{"--fixed-dt", "1e-300"}, "--fixed-dt"},  // 0 as a float: wall-clock time
        {{"--fixed-dt", "0.00001"}, "--fixed-dt"},
        {{"--fixed-dt", "1e-400"}, "--fixed-dt"},
        {{"--fixed-dt", "nan"}, "--fixed-dt"},
        {{"--fixed-dt", "0.5s"}, "--fixed-dt"},
        {{"--data-dir", ""}, "--data-dir"},  // empty: the home folder's
        {{"--scene", ""}, "--scene"},
        {{"--headless", "--screenshot", "shot.png"}, "--screenshot"},  // nothing to read a frame from
        {{"--screenshot", "shot.png", "--headless"}, "--screenshot"},
        {{"--resolution", "99999999999999999999x720"}, "--resolution"},
    };
    for (const Case& c : cases) {
        AppOptions o;
        std::string error;
        EXPECT_FALSE(ParseCommandLine(c.args, o, error)) << c.args[0] << " " << (c.args.size() > 1 ? c.args[1] : "");
        EXPECT_NE(error.find(c.named), std::string::npos) << error;
    }
    // The other side of the limits: a step of 0.0001 and the largest signed 64-bit frame count
    // must still be accepted, and the step must stay above 0 as a float.
    AppOptions o;
    std::string error;
    ASSERT_TRUE(ParseCommandLine({"--fixed-dt", "0.0001", "--frames", "9223372036854775807"}, o, error)) << error;
    EXPECT_GT(o.config.fixedDt, 0.0f);
}

TEST(CommandLineTest, HelpListsEveryOptionOfTheTable) {
    AppOptions o;
    std::string error;
    ASSERT_TRUE(ParseCommandLine({"--version", "--list-scenes", "-h"}, o, error)) << error;
    EXPECT_TRUE(o.version && o.listScenes && o.help);
    std::string usage = UsageText();
    // The spaces on both sides make the whole name match, so an option that is only the beginning
    // of a longer one is not taken as listed.
    for (const CommandLineOption& option : CommandLineOptions())
        EXPECT_NE(usage.find(std::string("  ") + option.name + " "), std::string::npos) << option.name;
}

// The README's option table and the parser's table name the same options.
TEST(CommandLineTest, ReadmeListsTheSameOptions) {
    std::ifstream in(std::string(UNSEEN_TEST_FIXTURE_DIR) + "/../../README.md");
    ASSERT_TRUE(in) << "README.md";
    std::set<std::string> documented;
    const std::regex option("`(--[a-z-]+)");
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("| `--", 0) != 0) continue;
        // Searching from index 2 skips the row's opening bar. A row such as "| `--frames N` |
        // text" is cut to its first cell, so options mentioned in the description do not count.
        std::string firstCell = line.substr(0, line.find(" |", 2));
        for (std::sregex_iterator m(firstCell.begin(), firstCell.end(), option), end; m != end; ++m)
            documented.insert((*m)[1]);
    }
    std::set<std::string> parsed;
    for (const CommandLineOption& o : CommandLineOptions()) parsed.insert(o.name);
    for (const std::string& name : parsed) EXPECT_TRUE(documented.count(name)) << name << " is missing from the README";
    for (const std::string& name : documented) EXPECT_TRUE(parsed.count(name)) << name << " is in the README only";
}

}  // namespace
}  // namespace unseen
