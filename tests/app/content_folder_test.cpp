// Where the game finds its content: the installed layout beside the executable, else the source
// tree of the build tree the executable lies in; a damaged install never falls back.
#include <gtest/gtest.h>

#include "engine/platform/folders.h"
#include "tests/support/temp_dir.h"

namespace unseen {
namespace {

TEST(ContentFolderTest, InstalledLayoutThenBuildTreeNeverAFallback) {
    test::TempDir t;
    const std::string list = "{\"scenes\": [\"title\"]}";
    t.write("usr/bin/unseen", "");
    // Installed content is expected at ../share/unseen/content from the executable's own folder,
    // so usr/bin/unseen leads to usr/share/unseen/content.
    t.write("usr/share/unseen/content/scenes/index.json", list);
    t.write("broken/bin/unseen", "");
    t.write("broken/share/unseen/content/textures/x.png", "");  // installed, but the scene list is gone
    t.write("build/app/unseen", "");
    // build2 begins with the same characters as build, so a plain prefix comparison of the paths
    // would wrongly accept it.
    t.write("build2/unseen", "");
    t.write("src/content/scenes/index.json", list);
    // No nolist/content is written, so this executable lies in its build tree but has no scene
    // list to use.
    t.write("nolist/build/app/unseen", "");
    const std::string src = t.file("src/content"), build = t.file("build");
    // The damaged install is given t.path() as its build tree, so the executable counts as inside
    // it and valid source content is at hand; it must be refused all the same. A build folder
    // named with a trailing slash must work just as it does without one.
    struct Case {
        const char* name;
        std::string exe, buildDir, sourceContent;
        std::string folder;  // expected; empty: refused
        std::string error;   // part of the message when refused
    } cases[] = {
        {"installed", t.file("usr/bin/unseen"), build, src, t.file("usr/share/unseen/content"), ""},
        {"installed through a relative step", t.file("usr/bin/../bin/unseen"), build, src, t.file("usr/share/unseen/content"), ""},
        {"installed without its scene list, even inside the build tree", t.file("broken/bin/unseen"), t.path(), src, "",
         "The scene list " + t.file("broken/share/unseen/content/scenes/index.json") + " is missing"},
        {"build tree", t.file("build/app/unseen"), build, src, src, ""},
        {"build tree named with a trailing slash", t.file("build/app/unseen"), build + "/", src, src, ""},
        {"a folder that only starts like the build tree", t.file("build2/unseen"), build, src, "", "Cannot find the game's content"},
        {"copied out of the build tree", t.file("usr/share/unseen/unseen"), build, src, "", "is not in the build tree"},
        {"build tree whose source content lost its list", t.file("nolist/build/app/unseen"), t.file("nolist/build"),
         t.file("nolist/content"), "", "scenes/index.json is missing"},
        {"no build tree compiled in", t.file("build/app/unseen"), "", src, "", "Cannot find the game's content"},
    };
    for (const Case& c : cases) {
        std::string folder, error;
        bool found = AppFolders::FindContentFolder(c.exe, c.buildDir, c.sourceContent, folder, error);
        // An empty expected folder marks a refusal, where the message is checked; otherwise the
        // exact folder is checked and the message only printed.
        if (c.folder.empty()) {
            EXPECT_FALSE(found) << c.name << ": " << folder;
            EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
        } else {
            EXPECT_TRUE(found) << c.name << ": " << error;
            EXPECT_EQ(folder, c.folder) << c.name;
        }
    }
}

}  // namespace
}  // namespace unseen
