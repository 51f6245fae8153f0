/*
 * Saves and loads player records through real files and checks the returned record, the log lines
 * and the bytes left on disk. Load tests encrypt JSON of their own with MakeSaveText and put it in
 * place with writeSave; save tests decipher what Save wrote with OpenSaveText and compare it as
 * text. The log gathers lines for the whole test, so the table tests clear it before each load and
 * can then demand an exact list. Failed saves are provoked with a process-wide file size limit
 * that must be lifted again before the test goes on.
 */
#include <sys/resource.h>

#include <csignal>
#include <filesystem>

#include "tests/progression/progression_fixture.h"

namespace unseen::test {
namespace {

using SaveSystemTest = ProgressionTest;

// Starts from a default record, which already holds the nine built-in keys as false. Setting one
// of those keeps its place in the order; a new key would be added to the record.
PlayerData RecordWith(std::initializer_list<std::pair<const char*, bool>> unlocks) {
    PlayerData data;
    for (auto& [key, value] : unlocks) data.gameAchievements[key] = value;
    return data;
}

TEST_F(SaveSystemTest, FreshRecordIsWrittenInTheExactLayoutAndLogsThePath) {
    ASSERT_TRUE(SaveSystem::Save(PlayerData()));
    std::string text = saveText();
    EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos) << "one line, no line break";
    // A comparison of text and not of parsed values, so key order, indentation and the missing
    // final line break are all part of the format.
    EXPECT_EQ(OpenSaveText(text), kFreshJson);
    // Comparing the whole list also proves that the save logs no second info line.
    EXPECT_EQ(log.texts(LogLevel::Info), std::vector<std::string>{"Datos guardados en : " + savePath()});
}

TEST_F(SaveSystemTest, TwoSavesOfOneRecordDifferAndLoadEqual) {
    PlayerData data = RecordWith({{"EndingB", true}, {"Cats", true}});
    // Sets a flag outside the achievement map as well, so the round trip covers both kinds of
    // member.
    data.achievementsSynced = true;
    ASSERT_TRUE(SaveSystem::Save(data));
    std::string first = saveText();
    auto a = SaveSystem::Load();
    ASSERT_TRUE(SaveSystem::Save(data));
    std::string second = saveText();
    auto b = SaveSystem::Load();
    EXPECT_NE(first, second) << "each save draws a fresh initialization vector";
    // 22 Base64 characters carry 132 bits: the 128 bits of the initialization vector and four bits
    // of the ciphertext.
    EXPECT_NE(first.substr(0, 22), second.substr(0, 22));
    ASSERT_TRUE(a && b);
    EXPECT_EQ(*a, data);
    EXPECT_EQ(*b, data);
}

TEST_F(SaveSystemTest, MissingFileGivesNoRecordAndNoLogLine) {
    // A missing file is the normal state before the first save, so it gives null without an error
    // line, unlike the damaged files below.
    EXPECT_EQ(SaveSystem::Load(), nullptr);
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(SaveSystem::GetLoadedData(), nullptr);
}

// One row of the load table: `json` is encrypted into the save file and loaded, `check` inspects
// the record, and the record may then be saved again to compare the output.
struct LoadCase {
    const char* name;
    std::string json;
    std::function<void(const PlayerData&)> check;
    std::string writtenBack;  // the JSON the next save writes; empty: not checked
};

TEST_F(SaveSystemTest, MembersOfTheFileApplyOverAFreshRecord) {
    const std::vector<LoadCase> cases = {
        {"missing Job keeps its place, false",
         R"({"gameAchievements": {"Bombardiro": true, "EndingA": true}, "saveDataVersion": 2})",
         [](const PlayerData& d) {
             // The file names Bombardiro first, yet it must stay last: the order comes from the
             // fresh record, and the file only changes values of keys that are already there.
             std::vector<std::string> keys;
             for (auto& [k, v] : d.gameAchievements) keys.push_back(k);
             EXPECT_EQ(keys, std::vector<std::string>(kAchievementKeys.begin(), kAchievementKeys.end()));
             EXPECT_FALSE(d.gameAchievements.at("Job"));
             EXPECT_TRUE(d.gameAchievements.at("Bombardiro"));
             EXPECT_TRUE(d.gameAchievements.at("EndingA"));
         },
         ""},
        {"extra keys go after Bombardiro in file order and are written back",
         R"({"gameAchievements": {"Zeta": true, "EndingC": true, "Extra": false}})",
         [](const PlayerData& d) {
             // Nine built-in keys plus Zeta and Extra make eleven. EndingC is already present, so
             // it takes the new value without a new place.
             ASSERT_EQ(d.gameAchievements.size(), 11u);
             EXPECT_EQ(std::next(d.gameAchievements.begin(), 8)->first, "Bombardiro");
             EXPECT_EQ(std::next(d.gameAchievements.begin(), 9)->first, "Zeta");
             EXPECT_EQ(std::next(d.gameAchievements.begin(), 10)->first, "Extra");
         },
         R"({
  "gameAchievements": {
    "EndingA": false,
    "EndingB": false,
    "EndingC": true,
    "ArtChallenge": false,
    "Eight": false,
    "Cats": false,
    "Caught": false,
    "Job": false,
    "Bombardiro": false,
    "Zeta": true,
    "Extra": false
  },
  "achievementsSynced": false,
  "allEndingsCompleted": false,
  "saveDataVersion": 2
})"},
        {"version 1 stays 1",
         R"({"gameAchievements": {}, "achievementsSynced": true, "allEndingsCompleted": true, "saveDataVersion": 1})",
         [](const PlayerData& d) {
             // The version in the file replaces the default of 2 and is written back unchanged, so
             // loading does not upgrade a record.
             EXPECT_EQ(d.saveDataVersion, 1);
             EXPECT_TRUE(d.achievementsSynced);
             EXPECT_TRUE(d.allEndingsCompleted);
             EXPECT_EQ(d.gameAchievements, PlayerData().gameAchievements);
         },
         R"({
  "gameAchievements": {
    "EndingA": false,
    "EndingB": false,
    "EndingC": false,
    "ArtChallenge": false,
    "Eight": false,
    "Cats": false,
    "Caught": false,
    "Job": false,
    "Bombardiro": false
  },
  "achievementsSynced": true,
  "allEndingsCompleted": true,
  "saveDataVersion": 1
})"},
        {"a repeated key keeps its first place and takes its last value, at both levels",
         R"({"gameAchievements": {"Zeta": false, "Cats": true, "Omega": true, "Zeta": true, "Cats": false},
             "saveDataVersion": 5, "gameAchievements": {"Zeta": true, "Job": true, "Omega": false}})",
         [](const PlayerData& d) {
             // The second "gameAchievements" replaces the first as a whole. Omega is true in the
             // first and false in the second, so false shows which one counted; Job occurs only in
             // the second. Zeta and Omega follow the nine built-in keys at positions 9 and 10.
             std::vector<std::string> keys;
             for (auto& [k, v] : d.gameAchievements) keys.push_back(k);
             ASSERT_EQ(keys.size(), 11u);
             EXPECT_EQ(keys[9], "Zeta");
             EXPECT_EQ(keys[10], "Omega");
             EXPECT_TRUE(d.gameAchievements.at("Job"));  // only the last "gameAchievements" counts
             EXPECT_FALSE(d.gameAchievements.at("Cats"));
             EXPECT_FALSE(d.gameAchievements.at("Omega"));
             EXPECT_EQ(d.saveDataVersion, 5);
         },
         ""},
        {"members with other names are ignored, absent ones keep the defaults",
         R"({"unknown": [1, 2], "gameAchievements": {"Eight": true}})",
         [](const PlayerData& d) {
             EXPECT_TRUE(d.gameAchievements.at("Eight"));
             EXPECT_EQ(d.saveDataVersion, 2);
             EXPECT_FALSE(d.achievementsSynced);
         },
         ""},
    };
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.name);
        writeSave(MakeSaveText(c.json));
        // Drops the lines of the previous row, whose optional save also logs at info level and
        // would break the exact comparison below.
        log.clear();
        auto record = SaveSystem::Load();
        ASSERT_TRUE(record);
        // The logged text is the deciphered JSON as it stood in the file, with repeated and
        // unknown members, and not the record written out again.
        EXPECT_EQ(log.texts(LogLevel::Info), std::vector<std::string>{"Los datos cargados son: " + c.json});
        c.check(*record);
        if (!c.writtenBack.empty()) {
            ASSERT_TRUE(SaveSystem::Save(*record));
            EXPECT_EQ(OpenSaveText(saveText()), c.writtenBack);
        }
    }
}

struct BadFile {
    const char* name;
    std::string text;
    const char* reason;  // part of the error line
    bool decrypts;       // "Los datos cargados son: " comes before the failure
};

TEST_F(SaveSystemTest, DamagedFilesGiveTheErrorLineNoRecordAndStayUntouched) {
    // Sixteen one-byte characters, exactly one initialization vector. Keeping it fixed makes the
    // row with the other pass phrase give the same bytes, and so the same padding error, on each
    // run.
    std::string iv = "fedcba9876543210";
    std::string goodCipher = MakeSaveText(kFreshJson, UNSEEN_SAVE_PASSPHRASE, iv);
    std::string bytes;
    ASSERT_TRUE(FromBase64(goodCipher, bytes));
    // The rows fail at successive stages: Base64, length, padding, UTF-8, JSON syntax, then the
    // members' types and ranges. "short file" is 10 bytes; the cut to 16 + 20 leaves one block and
    // four bytes over; 4294967296 is 2^32, which a plain cut to 32 bits would turn into 0.
    const std::vector<BadFile> cases = {
        {"another pass phrase", MakeSaveText(kFreshJson, "otherpass1234", iv), "bad padding", false},
        {"fewer than 16 bytes", ToBase64("short file"), "fewer than the 16-byte", false},
        {"empty file", "", "fewer than the 16-byte", false},
        {"only an initialization vector", ToBase64(iv), "not a whole number of 16-byte blocks", false},
        {"ciphertext not whole blocks", ToBase64(bytes.substr(0, 16 + 20)), "not a whole number of 16-byte blocks", false},
        {"damaged Base64 character", "#" + goodCipher.substr(1), "invalid Base64 character at offset 0", false},
        {"truncated Base64", goodCipher.substr(0, goodCipher.size() - 3), "4-character units", false},
        {"text that is not JSON", MakeSaveText("not json"), "parse error", true},
        {"JSON that is not a record", MakeSaveText("[true]"), "not a record", true},
        {"a flag of the wrong type", MakeSaveText(R"({"gameAchievements": {"Job": 1}})"), "gameAchievements.Job", true},
        {"a version out of range", MakeSaveText(R"({"saveDataVersion": 4294967296})"), "saveDataVersion", true},
        {"deciphered bytes that are not UTF-8", MakeSaveText("{\"gameAchievements\": {\"\xff\": true}}"), "not UTF-8", false},
    };
    for (const BadFile& c : cases) {
        SCOPED_TRACE(c.name);
        writeSave(c.text);
        log.clear();
        EXPECT_EQ(SaveSystem::Load(), nullptr);
        std::vector<std::string> errors = log.texts(LogLevel::Error);
        // Has to be an assertion that stops the test, because the next lines index the first
        // entry.
        ASSERT_EQ(errors.size(), 1u);
        // Searching backward from position 0 can only match at the start, so this is a prefix
        // test.
        EXPECT_EQ(errors[0].rfind("Error al cargar datos: " + savePath() + ": ", 0), 0u) << errors[0];
        EXPECT_NE(errors[0].find(c.reason), std::string::npos) << errors[0];
        // The row with bytes that are not UTF-8 deciphers with good padding but still expects
        // false: the text is checked before it is logged.
        EXPECT_EQ(log.contains(LogLevel::Info, "Los datos cargados son: "), c.decrypts);
        EXPECT_EQ(saveText(), c.text) << "a damaged file is left as it was";
    }
}

TEST_F(SaveSystemTest, ThePassPhraseAppearsInNoLogLine) {
    ASSERT_TRUE(SaveSystem::Save(PlayerData()));
    SaveSystem::Load();
    // Together with the save and the good load above, this covers the third path, a file that
    // fails to decipher.
    writeSave(MakeSaveText(kFreshJson, "otherpass1234"));
    SaveSystem::Load();
    // Keeps the loop below from passing on an empty log: the save, the load and the failed load
    // each leave a line.
    ASSERT_GE(log.lines().size(), 3u);
    for (const LogLine& line : log.lines()) EXPECT_EQ(line.text.find(UNSEEN_SAVE_PASSPHRASE), std::string::npos) << line.text;
}

// Caps the size of files this process may write, so a save fails part-way through its data.
class FileSizeCap {
public:
    explicit FileSizeCap(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        // By default SIGXFSZ ends the process. When it is ignored, the write returns an error
        // instead, and Save can report it.
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit cap = saved_;
        // Lowers only the soft limit. The hard limit stays as it was, so the destructor may raise
        // the soft one again without special rights.
        cap.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &cap);
    }
    ~FileSizeCap() {
        // Lifts the limit before the old handler returns, so no write can meet the cap while the
        // signal is deadly again.
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previousHandler_);
    }

private:
    rlimit saved_{};
    void (*previousHandler_)(int) = nullptr;
};

TEST_F(SaveSystemTest, AnInterruptedSaveLeavesThePreviousFileLoadable) {
    PlayerData before = RecordWith({{"EndingA", true}});
    ASSERT_TRUE(SaveSystem::Save(before));
    std::string previous = saveText();
    // A crash after writing the temporary file and before the rename leaves a stray file behind.
    dir.write(".playerData.dat.tmpAb12Cd", "half a save");

    PlayerData after = RecordWith({{"EndingA", true}, {"EndingB", true}});
    log.clear();
    // Starts as true so that the false expected below can only come from Save.
    bool saved = true;
    {
        // The limit holds for each file the process writes, so the block ends right after the save
        // and before anything else is written.
        FileSizeCap cap(10);  // the write stops after 10 bytes, as a power loss would
        saved = SaveSystem::Save(after);
    }
    EXPECT_FALSE(saved) << "the failure reaches the caller";
    ASSERT_EQ(log.count(LogLevel::Error), 1);
    EXPECT_FALSE(log.contains("Datos guardados en : "));
    // The new data never touched the real file; the rename that would replace it was not reached.
    EXPECT_EQ(saveText(), previous);
    auto loaded = SaveSystem::Load();
    ASSERT_TRUE(loaded);
    EXPECT_EQ(*loaded, before);

    // Neither the stray temporary file nor the failed attempt may stand in the way of the next
    // save.
    ASSERT_TRUE(SaveSystem::Save(after));
    loaded = SaveSystem::Load();
    ASSERT_TRUE(loaded);
    EXPECT_EQ(*loaded, after);
}

TEST_F(SaveSystemTest, FilePathIsFixedAtFirstUse) {
    // This call fixes the path, so it has to come before the folders are changed below.
    const std::string first = SaveSystem::filePath();
    EXPECT_EQ(first, dir.path() + "/playerData.dat");
    TempDir other;
    AppFolders::Set(other.path(), other.path(), AppFolders::streamingAssetsPath());
    EXPECT_EQ(SaveSystem::filePath(), first);
    ASSERT_TRUE(SaveSystem::Save(PlayerData()));
    EXPECT_TRUE(std::filesystem::exists(first));
    EXPECT_FALSE(std::filesystem::exists(other.file("playerData.dat")));
}

TEST_F(SaveSystemTest, AHugeRecordIsLoggedOnlyInPart) {
    // 50 MB in the field would be 50 MB of log; a few hundred kilobytes show the same.
    std::string record = R"({"gameAchievements": {"Job": true}, "padding": ")" + std::string(300000, 'x') + "\"}";
    writeSave(MakeSaveText(record));
    auto loaded = SaveSystem::Load();
    ASSERT_NE(loaded, nullptr);
    auto info = log.texts(LogLevel::Info);
    ASSERT_EQ(info.size(), 1u);
    EXPECT_EQ(info[0].rfind("Los datos cargados son: {\"gameAchievements\": {\"Job\": true}, \"padding\": \"xxx", 0), 0u);
    // The extra 64 bytes leave room for the 24-character prefix and the three dots.
    EXPECT_LE(info[0].size(), SaveSystem::kLoggedRecordBytes + 64);
    EXPECT_TRUE(info[0].ends_with("..."));
}

}  // namespace
}  // namespace unseen::test
