// `cmake --install` of this build tree into a temporary prefix, then the installed game started
// from there: it plays its own copy of the content, and a damaged copy is refused, not replaced by
// the source tree's.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/run_game.h"
#include "tests/support/temp_dir.h"

namespace unseen::test {
namespace {

const int kIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256, 512};

// A PNG's size from its header; false when the file is no PNG.
bool PngSize(const std::string& text, int& w, int& h) {
    if (text.size() < 24 || text.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 || text.compare(12, 4, "IHDR") != 0) return false;
    auto be32 = [&](size_t at) {
        return static_cast<int>(static_cast<unsigned char>(text[at]) << 24 | static_cast<unsigned char>(text[at + 1]) << 16 |
                                static_cast<unsigned char>(text[at + 2]) << 8 | static_cast<unsigned char>(text[at + 3]));
    };
    w = be32(16);
    h = be32(20);
    return true;
}

bool OnPath(const std::string& tool) { return RunCommand("command -v " + tool + " >/dev/null").status == 0; }

TEST(InstallTest, InstalledGameRunsOnItsOwnContent) {
    TempDir prefix, data;
    RunResult install = RunCommand(std::string("\"") + UNSEEN_CMAKE_COMMAND + "\" --install \"" + UNSEEN_BUILD_DIR +
                                   "\" --prefix " + prefix.path() + " --component game");
    ASSERT_EQ(install.status, 0) << install.output;

    namespace fs = std::filesystem;
    for (const char* file : {"bin/unseen", "share/unseen/content/scenes/index.json", "share/unseen/content/scenes/title.json",
                             "share/applications/com.unseen.game.desktop", "share/metainfo/com.unseen.game.metainfo.xml"})
        EXPECT_TRUE(fs::is_regular_file(prefix.file(file))) << file;
    for (int size : kIconSizes) {
        std::string dims = std::to_string(size) + "x" + std::to_string(size);
        std::string icon = "share/icons/hicolor/" + dims + "/apps/com.unseen.game.png";
        int w = 0, h = 0;
        ASSERT_TRUE(PngSize(prefix.read(icon), w, h)) << icon;
        EXPECT_EQ(w, size) << icon;
        EXPECT_EQ(h, size) << icon;
    }

    // A scene only the installed copy lists: the installed game reads its own content.
    prefix.write("share/unseen/content/scenes/index.json",
                 R"({"scenes": [{"name": "title", "file": "scenes/title.json"},
                                {"name": "installed_only", "file": "scenes/title.json"}]})");
    const std::string game = prefix.file("bin/unseen");
    RunResult list = RunCommand(game + " --list-scenes");
    ASSERT_EQ(list.status, 0) << list.output;
    EXPECT_EQ(list.output, "0 title\n1 installed_only\n");
    RunResult run = RunCommand(game + " --headless --scene installed_only --frames 5 --fixed-dt 0.0167 --log-level warning --data-dir " +
                               data.path());
    EXPECT_EQ(run.status, 0) << run.output;

    // The scene list gone: refused with the missing file named, however near the source tree is.
    fs::remove(prefix.file("share/unseen/content/scenes/index.json"));
    RunResult broken = RunCommand(game + " --headless --frames 5 --fixed-dt 0.0167 --data-dir " + data.path());
    EXPECT_EQ(broken.status, 1) << broken.output;
    EXPECT_NE(broken.output.find("[error] The scene list " + prefix.file("share/unseen/content/scenes/index.json") + " is missing"),
              std::string::npos)
        << broken.output;
}

TEST(InstallTest, DesktopEntryAndMetainfoValidate) {
    const std::string dir = std::string(UNSEEN_TEST_FIXTURE_DIR) + "/../../packaging/";
    bool checked = false;
    if (OnPath("desktop-file-validate")) {
        RunResult r = RunCommand("desktop-file-validate " + dir + "com.unseen.game.desktop");
        EXPECT_EQ(r.status, 0) << r.output;
        EXPECT_EQ(r.output, "") << "hints and warnings count too";
        checked = true;
    }
    if (OnPath("appstreamcli")) {
        RunResult r = RunCommand("appstreamcli validate --no-net --pedantic " + dir + "com.unseen.game.metainfo.xml");
        EXPECT_EQ(r.status, 0) << r.output;
        checked = true;
    }
    if (!checked) GTEST_SKIP() << "desktop-file-validate and appstreamcli are missing (tools/install-deps installs them)";
}

}  // namespace
}  // namespace unseen::test
