// The game's content as a whole: every scene of the scene list loads with every module installed
// and runs a moment saying nothing but information, and every key of the language files is used by
// some scene or template (a LocalizedText, or an objective's progress message) or by the code.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "app/modules.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/module_context.h"
#include "tests/support/temp_dir.h"

namespace unseen::test {
namespace {

namespace fs = std::filesystem;

// Turns each entry of the scene index into a test that loads the scene in a fresh headless world,
// ticks it and then judges the captured log, and separately searches content and source text for
// every English language key. The scene names are read from disk when the parameterized suite is
// instantiated, before the test bodies run. A file that cannot be opened reads as an empty string
// here.
std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// With exceptions off, malformed or empty text gives a discarded value, for which is_object() is
// false; callers test that instead of catching.
Json ReadJson(const fs::path& path) { return Json::parse(Read(path), nullptr, false); }

// An index that is missing or not an object gives an empty list, and then no scene tests are
// generated.
std::vector<std::string> SceneNames() {
    std::vector<std::string> names;
    const Json list = ReadJson(fs::path(UNSEEN_TEST_CONTENT_DIR) / "scenes/index.json");
    if (list.is_object() && list.contains("scenes"))
        for (const Json& scene : list["scenes"]) names.push_back(scene.value("name", ""));
    return names;
}

class SceneLoads : public ::testing::TestWithParam<std::string> {};

TEST_P(SceneLoads, AndRunsWithoutAWarning) {
    TempDir data;
    TypeRegistry registry;
    AssetStore assets{UNSEEN_TEST_CONTENT_DIR};
    // Results live outside the block so that they are judged after the capture has ended and the
    // world is gone.
    std::vector<LogLine> lines;
    bool loaded = false;
    std::string error;
    {
        // Starts before type registration, so warnings from registering types and installing
        // modules count against the scene as well.
        LogCapture capture;
        RegisterAllTypes(registry);
        AppConfig config;
        config.headless = true;
        // Both paths point into a temporary directory, so files left by an earlier run cannot
        // affect the result.
        config.dataDir = config.configDir = data.path();
        config.contentDir = UNSEEN_TEST_CONTENT_DIR;
        auto world = std::make_unique<World>(registry, assets);
        world->time().fixedDeltaTime = 1.0f / 60.0f;
        auto modules = std::make_unique<ModuleContext>(*world, config);
        ASSERT_TRUE(world->sceneList().LoadFromFile(assets.fullPath("scenes/index.json"), error)) << error;
        InstallModules(*modules);
        loaded = world->LoadSceneNow(GetParam(), &error);
        // Half a second of game time. A failed load is ticked too; `loaded` is checked after
        // shutdown.
        for (int i = 0; i < 30; ++i) world->Tick(1.0f / 60.0f);
        // Copied before ShutDown, so messages logged while tearing down are not judged.
        lines = capture.lines();
        ShutDown(modules, world);
    }
    ASSERT_TRUE(loaded) << error;
    for (const LogLine& line : lines) EXPECT_EQ(line.level, LogLevel::Info) << LogLevelName(line.level) << ": " << line.text;
}

// The scene name becomes part of the test name, so GoogleTest needs it to be unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(EveryScene, SceneLoads, ::testing::ValuesIn(SceneNames()),
                         [](const auto& info) { return info.param; });

// (category, key) pairs a content file uses: its LocalizedTexts, and the progress message of each
// objective that notifies progress.
void CollectUses(const Json& node, std::set<std::pair<std::string, std::string>>& uses) {
    // Recurses through objects and arrays, so uses are found at any depth; plain values end the
    // walk.
    if (node.is_object()) {
        if (node.value("type", "") == "LocalizedText" && node.contains("key"))
            uses.insert({node.value("category", ""), node.value("key", "")});
        // The key is the objective's own name: one named X with sub-objectives and notifyProgress
        // set uses ("progressionMessages", "X").
        if (node.contains("subObjectives") && node.value("notifyProgress", false) && node.contains("name"))
            uses.insert({"progressionMessages", node.value("name", "")});
        for (const auto& [k, v] : node.items()) CollectUses(v, uses);
    } else if (node.is_array()) {
        for (const Json& v : node) CollectUses(v, uses);
    }
}

TEST(LanguageFiles, EveryKeyIsUsedBySomeSceneTemplateOrCode) {
    const fs::path content(UNSEEN_TEST_CONTENT_DIR);
    std::set<std::pair<std::string, std::string>> uses;
    for (const char* folder : {"scenes", "templates"})
        for (const auto& entry : fs::directory_iterator(content / folder))
            if (entry.path().extension() == ".json") CollectUses(ReadJson(entry.path()), uses);
    std::string code;
    for (const char* folder : {"app", "engine", "game"})
        for (const auto& entry : fs::recursive_directory_iterator(fs::path(UNSEEN_TEST_SOURCE_DIR) / folder))
            if (entry.path().extension() == ".cpp" || entry.path().extension() == ".h") code += Read(entry.path());

    const Json english = ReadJson(content / "languages/en.json");
    ASSERT_TRUE(english.is_object());
    int keys = 0;
    for (const auto& [category, texts] : english.items())
        for (const auto& [key, text] : texts.items()) {
            ++keys;
            // The quotes keep a key from matching inside a longer literal. The code search ignores
            // the category, so a literal equal to the key counts for every category that has it.
            const bool used = uses.contains({category, key}) || code.find('"' + key + '"') != std::string::npos;
            EXPECT_TRUE(used) << category << "." << key << " (\"" << text.get<std::string>() << "\") is used nowhere";
        }
    // Without keys the loops above would check nothing and pass, so a nearly empty file has to
    // fail here.
    EXPECT_GT(keys, 50);
}

}  // namespace
}  // namespace unseen::test
