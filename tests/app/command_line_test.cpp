#include <gtest/gtest.h>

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

}  // namespace
}  // namespace unseen
