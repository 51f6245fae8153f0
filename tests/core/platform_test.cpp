/*
 * Covers the platform layer: stored preferences, atomic file writes and the mapping from locale to
 * language. File tests work in a temporary folder and often read the raw file back, so they check
 * what is on disk and not only what the object remembers. Preferences hold changes in memory,
 * write them when FlushIfDue finds enough time has passed, and write the rest on destruction.
 * Times are passed in as numbers, so the throttling test needs no real waiting.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/platform/files.h"
#include "engine/platform/preferences.h"
#include "engine/platform/screen.h"
#include "tests/support/temp_dir.h"

namespace unseen::test {
namespace {

TEST(PreferencesTest, ValuesPersistWithTheirTypesAndDefaults) {
    TempDir dir;
    std::string path = dir.file("cfg/preferences.json");
    {
        // The inner scope ends this object and thereby writes its values, so the second
        // Preferences has to load them from the file.
        Preferences p(path);
        p.SetInt("fpsSetting", 1);
        p.SetFloat("masterVolume", -6.5f);
        p.SetString("selectedLanguage", "Japanese");
    }
    Preferences p(path);
    EXPECT_EQ(p.GetInt("fpsSetting", 9), 1);
    EXPECT_FLOAT_EQ(p.GetFloat("masterVolume", 0), -6.5f);
    EXPECT_EQ(p.GetString("selectedLanguage"), "Japanese");
    EXPECT_EQ(p.GetInt("missing", 4), 4);
    EXPECT_FLOAT_EQ(p.GetFloat("fpsSetting", 2.5f), 2.5f) << "an int is not read as a float";
    p.DeleteKey("fpsSetting");
    EXPECT_FALSE(p.HasKey("fpsSetting"));
}

TEST(PreferencesTest, KindTellsAValueOfAnotherTypeFromAMissingOne) {
    TempDir dir;
    dir.write("preferences.json", R"({"i": 2, "f": 0.5, "t": "1920x1080", "o": [1], "n": null})");
    Preferences p(dir.file("preferences.json"));
    EXPECT_EQ(p.Kind("i"), PreferenceKind::Int);
    EXPECT_EQ(p.Kind("f"), PreferenceKind::Float);
    EXPECT_EQ(p.Kind("t"), PreferenceKind::Text);
    EXPECT_EQ(p.Kind("o"), PreferenceKind::Other);
    // A stored null counts as present with an unusable type; None is kept for keys that are not
    // there.
    EXPECT_EQ(p.Kind("n"), PreferenceKind::Other);
    EXPECT_EQ(p.Kind("missing"), PreferenceKind::None);
    EXPECT_EQ(p.GetInt("t", 7), 7) << "a text is not read as an integer";
}

TEST(PreferencesTest, ChangesAreWrittenBehindAtMostTwiceASecondAndAtTheEnd) {
    TempDir dir;
    const std::string path = dir.file("preferences.json");
    {
        Preferences p(path);
        p.SetFloat("masterVolume", 0.5f);
        EXPECT_FALSE(FileExists(path)) << "held in memory";
        // The first flush writes at once, as no earlier write holds it back.
        p.FlushIfDue(10.0);
        EXPECT_EQ(nlohmann::json::parse(dir.read("preferences.json"))["masterVolume"], 0.5);
        // Twenty steps at 60 per second end at 10.33 with the value 0.7, still inside the write
        // interval, so the file keeps 0.5.
        for (int step = 1; step <= 20; ++step) {  // a slider dragged for a third of a second
            p.SetFloat("masterVolume", 0.5f + 0.01f * static_cast<float>(step));
            p.FlushIfDue(10.0 + step / 60.0);
        }
        EXPECT_EQ(nlohmann::json::parse(dir.read("preferences.json"))["masterVolume"], 0.5) << "not yet: too soon after the last write";
        p.FlushIfDue(10.0 + Preferences::kWriteInterval);
        EXPECT_FLOAT_EQ(nlohmann::json::parse(dir.read("preferences.json"))["masterVolume"].get<float>(), 0.7f);
        // 0.7f widened to a double would print as 0.69999998..., so the number must be written
        // with float precision.
        EXPECT_EQ(dir.read("preferences.json").find("0.69999"), std::string::npos) << "a float's shortest form";
        // Left unflushed on purpose: the closing brace below must write it.
        p.SetInt("fpsSetting", 2);
        EXPECT_TRUE(p.dirty());
    }
    EXPECT_EQ(nlohmann::json::parse(dir.read("preferences.json"))["fpsSetting"], 2) << "what was pending is written at the end";
}

TEST(PreferencesTest, DamagedFileFallsBackToDefaultsAndIsKeptAside) {
    TempDir dir;
    dir.write("preferences.json", "{not json");
    // In place before the preferences are created, so a warning raised while loading is counted.
    LogCapture log;
    Preferences p(dir.file("preferences.json"));
    EXPECT_EQ(p.GetInt("fpsSetting", 3), 3);
    EXPECT_EQ(log.count(LogLevel::Warning), 1);
    EXPECT_EQ(dir.read("preferences.json.damaged"), "{not json");
}

TEST(FilesTest, AtomicWriteReplacesWholeFileAndFailureKeepsTheOld) {
    TempDir dir;
    std::string path = dir.file("save.dat");
    ASSERT_TRUE(WriteFileAtomic(path, "first"));
    ASSERT_TRUE(WriteFileAtomic(path, "second"));
    EXPECT_EQ(dir.read("save.dat"), "second");
    if (geteuid() != 0) {  // root writes through permissions
        // Without write permission on the folder no file can be created or renamed in it. The
        // existing save.dat stays writable itself, so an in-place overwrite would have succeeded
        // here.
        chmod(dir.path().c_str(), 0500);
        std::string error;
        EXPECT_FALSE(WriteFileAtomic(path, "third", &error));
        EXPECT_FALSE(error.empty());
        // Restored so that the folder can be cleaned up. The checks above are EXPECT and not
        // ASSERT, so a failure still reaches this line.
        chmod(dir.path().c_str(), 0700);
        EXPECT_EQ(dir.read("save.dat"), "second");
    }
    std::string error;
    // Missing parent folders are reported as an error here.
    EXPECT_FALSE(WriteFileAtomic(dir.file("no/such/folder/x"), "x", &error));
    EXPECT_EQ(dir.read("save.dat"), "second");
}

TEST(ScreenTest, LocalesMapToLanguageNames) {
    struct Case {
        const char* locale;
        const char* language;
    } cases[] = {{"ja_JP.UTF-8", "Japanese"}, {"pt_BR", "Portuguese"}, {"zh_CN.UTF-8", "ChineseSimplified"},
                 {"hi_IN", "Hindi"},          {"C", "English"},        {"xx_YY", "English"},
                 // Language tags as platforms report them, and Chinese by script, by region or neither.
                 {"de-AT", "German"},         {"sr@latin", "English"}, {"el_GR.UTF-8", "Greek"},
                 {"zh-Hans", "ChineseSimplified"}, {"zh_Hant_TW", "ChineseTraditional"}, {"zh-HK", "ChineseTraditional"},
                 {"zh_SG", "ChineseSimplified"}, {"zh", "Chinese"}, {"zh.UTF-8", "Chinese"}, {"", "English"}};
    // For Chinese, Hans, CN and SG give the simplified name, Hant and HK the traditional one, and
    // a bare "zh" plain "Chinese". Unknown or empty locales fall back to English.
    for (const auto& c : cases) EXPECT_EQ(LanguageFromLocale(c.locale), c.language) << c.locale;
}

}  // namespace
}  // namespace unseen::test
