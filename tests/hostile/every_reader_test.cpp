// Every reader of outside data, given a number the JSON reader cannot hold or a document nested far
// too deep, refuses it with one message that names the place, and throws nothing.
#include <gtest/gtest.h>

#include <functional>

#include "engine/anim/animation_clip.h"
#include "engine/bot/bot_route.h"
#include "engine/core/log.h"
#include "engine/core/scene_builder.h"
#include "engine/core/scripted_input.h"
#include "engine/core/world.h"
#include "engine/dialogue/dialogue_graph.h"
#include "engine/input/action_document.h"
#include "engine/platform/preferences.h"
#include "engine/services/local_achievement_service.h"
#include "engine/timeline/timeline_asset.h"
#include "game/progression/PlayerData.h"
#include "game/settings/language_file.h"
#include "tests/hostile/hostile_text.h"

namespace unseen::test {
namespace {

// One reader: false and its message (returned or logged) for `text`, written where it reads from.
using Reader = std::function<bool(const std::string& text, std::string& message)>;

// Gives every reader the same surroundings: a temporary folder to read from, a store over it and a
// world over both. Readers() wraps each one in the same call shape, so a test is a single loop
// over the table, and a new reader is covered by both tests once it has an entry there.
class EveryReaderTest : public ::testing::Test {
protected:
    // The loader is registered before any test body runs, because the timeline entry asks the
    // store for a TimelineAsset.
    EveryReaderTest() : assets(dir.path()), world(registry, assets) { RegisterTimelineLoader(assets, registry); }

    // Reads `relative` through `read`, which logs its failure.
    bool Logged(const std::string& relative, const std::string& text, std::string& message,
                const std::function<bool(const std::string& full)>& read) {
        dir.write(relative, text);
        // The capture begins after the file is written and ends with this call, so it holds only
        // what `read` logs.
        LogCapture log;
        bool ok = read(dir.file(relative));
        auto errors = log.texts(LogLevel::Error);
        EXPECT_LE(errors.size(), 1u);
        // With nothing logged, `message` stays as it was. The tests pass it in empty, so a reader
        // that fails silently is caught by their checks on the text.
        if (!errors.empty()) message = errors[0];
        return ok;
    }

    // Builds the table anew on each call. Many entries capture `this`, so they may be called only
    // while the fixture lives.
    std::vector<std::pair<const char*, Reader>> Readers() {
        return {
            {"scene", [this](const std::string& t, std::string& m) {
                 // The builder needs somewhere to put its objects; the tests look only at the
                 // result and the message.
                 std::vector<std::unique_ptr<GameObject>> built;
                 std::vector<GameObject*> roots;
                 return SceneBuilder(world).BuildFromText(t, "scenes/hostile.json", built, roots, m);
             }},
            {"template", [this](const std::string& t, std::string& m) {
                 dir.write("templates/hostile.json", t);
                 // The template is asked for by its bare name, without the folder or the extension
                 // it was written under.
                 return world.Instantiate("hostile", {}, {}, &m) != nullptr;
             }},
            {"scene list", [](const std::string& t, std::string& m) { return SceneList().LoadFromText(t, "index.json", m); }},
            {"input actions", [](const std::string& t, std::string& m) { return ReadActionDocument(t, "a.json", m) != nullptr; }},
            {"scripted input", [this](const std::string& t, std::string& m) {
                 return Logged("script.json", t, m, [](const std::string& f) { return ScriptedInput().Load(f); });
             }},
            {"animation clip", [this](const std::string& t, std::string& m) {
                 // A refused file still yields a clip object, so the `valid` flag decides and not
                 // the pointer.
                 return Logged("c.clip.json", t, m, [](const std::string& f) { return LoadAnimationClipFile(f)->valid; });
             }},
            {"timeline", [this](const std::string& t, std::string& m) {
                 // The full path goes unused because the store finds the file by its path relative
                 // to the folder.
                 return Logged("t.timeline.json", t, m, [this](const std::string&) {
                     // This text is dropped; the message under test is the one Logged takes from
                     // the log.
                     std::string e;
                     assets.Clear();  // read afresh each time, not from the store
                     auto timeline = assets.Load<TimelineAsset>("t.timeline.json", e);
                     // A null pointer and a timeline marked invalid both count as a refusal.
                     return timeline && timeline->valid;
                 });
             }},
            {"dialogue graph", [this](const std::string& t, std::string& m) {
                 dir.write("dialogues/d.json", t);
                 return LoadDialogueGraph(assets, "dialogues/d.json", m) != nullptr;
             }},
            {"language file", [](const std::string& t, std::string& m) {
                 StringTable table;
                 return ParseLanguageText(t, table, m);
             }},
            {"preferences", [](const std::string& t, std::string& m) {
                 nlohmann::json values;
                 return Preferences::Parse(t, values, m);
             }},
            {"save record", [](const std::string& t, std::string& m) {
                 PlayerData data;
                 return PlayerData::FromJsonText(t, data, m);
             }},
            {"achievement record", [](const std::string& t, std::string& m) {
                 std::vector<std::string> unlocked;
                 return LocalAchievementService::ParseRecord(t, unlocked, m);
             }},
            {"bot route", [this](const std::string& t, std::string& m) {
                 dir.write("r.route.json", t);
                 BotRoute route;
                 return LoadBotRoute(dir.file("r.route.json"), route, m);
             }},
        };
    }

    TempDir dir;
    TypeRegistry registry;
    AssetStore assets;
    World world;
};

TEST_F(EveryReaderTest, ANumberBeyondADoubleIsRefusedWithItsPlace) {
    // Where each reader would first meet a number, 1e400 stands on the second line.
    const std::string text = "{\"a\":\n 1e400}";
    // The table is a temporary, which the range-for keeps alive until the loop ends.
    for (auto& [name, read] : Readers()) {
        SCOPED_TRACE(name);
        std::string message;
        // Starts as true, so a reader that throws before returning fails the EXPECT_FALSE as well.
        bool ok = true;
        EXPECT_NO_THROW(ok = read(text, message));
        EXPECT_FALSE(ok);
        // The second line opens with one space, which puts the number in column 2.
        EXPECT_NE(message.find("line 2, column 2"), std::string::npos) << message;
        EXPECT_NE(message.find("1e400"), std::string::npos) << message;
    }
}

TEST_F(EveryReaderTest, NestingAHundredThousandDeepIsRefusedWithoutOverflowingTheStack) {
    // The lists sit under a key of an outer object, so this text is one level deeper than the
    // count given, 100,001 in all.
    const std::string lists = "{\"objects\": " + Nested(100000, '[', ']') + "}";
    const std::string objects = NestedObjects(100000);
    for (auto& [name, read] : Readers()) {
        SCOPED_TRACE(name);
        // Pointers keep the two long texts from being copied into the initializer list for every
        // reader.
        for (const std::string* text : {&lists, &objects}) {
            std::string message;
            bool ok = true;
            EXPECT_NO_THROW(ok = read(*text, message));
            EXPECT_FALSE(ok);
            // A language file holds two levels and refuses the third by its shape, before any cap.
            if (std::string(name) != "language file")
                EXPECT_NE(message.find("nested deeper than"), std::string::npos) << message.substr(0, 300);
            EXPECT_FALSE(message.empty());
            // The list text alone is 200,013 characters long, so a message that quoted its input
            // whole would be far over this limit.
            EXPECT_LT(message.size(), 400u) << "the message quotes no more than a snippet";
        }
    }
}

}  // namespace
}  // namespace unseen::test
