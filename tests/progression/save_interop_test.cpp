// The save file against the stock openssl command-line tool, both ways.
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "tests/progression/progression_fixture.h"

namespace unseen::test {
namespace {

// `status` stays -1 when the pipe cannot be opened; otherwise it is the wait status from pclose,
// where 0 means the command exited with code 0.
struct Shell {
    int status = -1;
    std::string output;
};

Shell RunShell(const std::string& command) {
    Shell r;
    // The redirection adds the last command's stderr to the output, so a tool's complaint appears
    // in the failure message.
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return r;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) r.output.append(buffer, n);
    r.status = pclose(pipe);
    return r;
}

class SaveInteropTest : public ProgressionTest {
protected:
    void SetUp() override {
        if (RunShell("command -v openssl").status != 0) GTEST_SKIP() << "the openssl tool is not installed";
    }
    // The tool's -K option takes the raw key in hex and skips its own pass phrase derivation, so
    // the hash is computed here.
    std::string keyHex() const { return Hex(Sha256Of(UNSEEN_SAVE_PASSPHRASE)); }
};

TEST_F(SaveInteropTest, OpensslDecryptsAFileTheGameWrote) {
    PlayerData data;
    data.gameAchievements["Caught"] = true;
    data.gameAchievements["Extra"] = true;
    ASSERT_TRUE(SaveSystem::Save(data));
    std::string text = saveText();
    std::string bytes;
    ASSERT_TRUE(FromBase64(text, bytes));
    // The smallest valid file is the 16-byte initialization vector plus one block, since padding
    // adds a block even to an empty text.
    ASSERT_GE(bytes.size(), 32u);
    EXPECT_EQ((bytes.size() - 16) % 16, 0u);
    // The tool gets the vector through -iv, so the input file must start at the ciphertext.
    dir.write("cipher.bin", bytes.substr(16));

    Shell r = RunShell("openssl enc -d -aes-256-cbc -K " + keyHex() + " -iv " + Hex(bytes.substr(0, 16)) + " -in " +
                       dir.file("cipher.bin"));
    ASSERT_EQ(r.status, 0) << r.output;
    std::string expected, error;
    ASSERT_TRUE(data.ToJsonText(expected, error)) << error;
    EXPECT_EQ(r.output, expected);
    // "Extra" is no built-in key, so it comes last, with no comma before the closing brace.
    EXPECT_NE(r.output.find("    \"Extra\": true\n  },"), std::string::npos) << r.output;
}

TEST_F(SaveInteropTest, AFileMadeWithOpensslLoadsInTheGame) {
    const std::string json = R"({"gameAchievements": {"EndingA": true, "Job": true}, "allEndingsCompleted": false, "saveDataVersion": 2})";
    dir.write("plain.json", json);
    // The vector starts with a zero byte, so without the explicit length the string would be
    // empty.
    const std::string iv("\x00\x11\x22\x33\x44\x55\x66\x77\x88\x99\xaa\xbb\xcc\xdd\xee\xff", 16);
    dir.write("iv.bin", iv);
    // IV bytes, then the ciphertext, as wrapped Base64 (openssl's default line length).
    Shell r = RunShell("cd " + dir.path() + " && openssl enc -aes-256-cbc -K " + keyHex() + " -iv " +
                       Hex(iv) +
                       " -in plain.json -out cipher.bin && cat iv.bin cipher.bin | openssl base64 > playerData.dat");
    ASSERT_EQ(r.status, 0) << r.output;
    // Makes sure the load below really meets line breaks inside the Base64.
    ASSERT_NE(saveText().find('\n'), std::string::npos) << "openssl wraps its Base64 output";

    auto record = SaveSystem::Load();
    ASSERT_TRUE(record) << (log.lines().empty() ? "" : log.lines().back().text);
    EXPECT_TRUE(record->gameAchievements.at("EndingA"));
    EXPECT_TRUE(record->gameAchievements.at("Job"));
    // "Cats" is absent from the JSON, so its entry comes from the defaults of a fresh record.
    EXPECT_FALSE(record->gameAchievements.at("Cats"));
    EXPECT_EQ(log.texts(LogLevel::Info), std::vector<std::string>{"Los datos cargados son: " + json});
}

}  // namespace
}  // namespace unseen::test
