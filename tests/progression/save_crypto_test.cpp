/*
 * Exercises the Base64, SHA-256, AES-CBC, random and UTF-8 helpers behind the save file against
 * fixed vectors, damaged input and a second AES implementation. The helpers that can fail return
 * false and leave a text in `error`, so the tests check the verdict and a fragment of the message.
 * One test repeats the whole round trip in a separate process, because its outcome depends on
 * state that OpenSSL sets up once per process.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "game/progression/save_crypto.h"
#include "tests/progression/reference_cipher.h"

namespace unseen::save_crypto {
namespace {

TEST(SaveCryptoTest, Base64MatchesTheStandardVectors) {
    // The last row needs the explicit length 3 to keep its zero byte. Its 24 bits split into 62,
    // 63, 60 and 0, which gives "+/8A" and so covers both symbols of the alphabet.
    const std::vector<std::pair<std::string, std::string>> vectors = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}, {std::string("\xfb\xff\x00", 3), "+/8A"}};
    for (const auto& [bytes, text] : vectors) {
        EXPECT_EQ(Base64Encode(bytes), text);
        std::string decoded, error;
        EXPECT_TRUE(Base64Decode(text, decoded, error)) << text << ": " << error;
        EXPECT_EQ(decoded, bytes) << text;
    }
}

TEST(SaveCryptoTest, Base64DecodingSkipsLineBreaksAndRefusesDamage) {
    std::string decoded, error;
    EXPECT_TRUE(Base64Decode("Zm9v\nYmFy\r\n", decoded, error)) << error;
    EXPECT_EQ(decoded, "foobar");

    // Offsets count characters from zero. "Zm9vYmF" has seven characters, three more than one
    // whole unit, and "Z===" fails at 1 because one character carries too few bits for a byte.
    const std::vector<std::pair<const char*, const char*>> bad = {
        {"Zm9v!mFy", "invalid Base64 character at offset 4"},
        {"Zm9vYmF", "not a whole number of 4-character units"},
        {"Z===", "misplaced Base64 padding at offset 1"},
        {"Zg=a", "after the padding at offset 3"},
        {"Zg==Zm9v", "after the padding at offset 4"},
        {"Zm9v-_==", "invalid Base64 character at offset 4"},  // the URL alphabet is not the file's
    };
    for (const auto& [text, reason] : bad) {
        // Without this, a reason left by the previous row could satisfy the search below.
        error.clear();
        EXPECT_FALSE(Base64Decode(text, decoded, error)) << text;
        EXPECT_NE(error.find(reason), std::string::npos) << text << ": " << error;
    }
}

TEST(SaveCryptoTest, AesRoundTripsAndMatchesAnIndependentImplementation) {
    // The hash gives the 32 bytes an AES-256 key needs. The fixed initialization vector makes the
    // ciphertext repeatable, so it can be compared byte for byte.
    std::string key = Sha256("pass phrase"), iv(16, '\x07'), cipher, plain, error;
    EXPECT_EQ(test::Hex(Sha256("abc")), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    for (std::string text : {std::string(), std::string("x"), std::string(16, 'a'), std::string(100, 'z')}) {
        ASSERT_TRUE(AesCbcEncrypt(key, iv, text, cipher, error)) << error;
        // An empty text gives 16 bytes, 16 characters give 32 and 100 give 112.
        EXPECT_EQ(cipher.size(), (text.size() / 16 + 1) * 16) << "PKCS #7 always pads";
        // The reference takes the pass phrase and not the hashed key, so equality covers the key
        // derivation too.
        EXPECT_EQ(cipher, test::AesCbc(true, "pass phrase", iv, text));
        ASSERT_TRUE(AesCbcDecrypt(key, iv, cipher, plain, error)) << error;
        EXPECT_EQ(plain, text);
    }
    // `cipher` still holds the 100-character text from the last pass. CBC carries no checksum, so
    // a wrong key shows up through the padding.
    EXPECT_FALSE(AesCbcDecrypt(Sha256("other phrase"), iv, cipher, plain, error));
    EXPECT_NE(error.find("bad padding"), std::string::npos);
}

// In a death test's own process: points OpenSSL at `conf`, then a save's round trip; 0 when it works.
int RoundTripUnderConfiguration(const std::string& conf) {
    setenv("OPENSSL_CONF", conf.c_str(), 1);
    std::string key = Sha256("pass phrase"), iv, cipher, plain, error;
    // The chain stops at the first failing step, so `error` keeps that step's message.
    bool ok = key.size() == kAesKeySize && RandomBytes(kAesBlockSize, iv, error) &&
              AesCbcEncrypt(key, iv, "progress", cipher, error) && AesCbcDecrypt(key, iv, cipher, plain, error) &&
              plain == "progress";
    if (!ok) std::fprintf(stderr, "save crypto failed: %s\n", error.c_str());
    return ok ? 0 : 1;
}

// The save uses only OpenSSL's built-in algorithms: a broken system configuration file (here one
// naming a provider that does not exist, which makes OpenSSL's default start fail) must not stop
// the player's save. Runs in a fresh process: OpenSSL reads its configuration once per process.
TEST(SaveCryptoTest, ABrokenSystemOpenSslConfigurationDoesNotStopTheSave) {
    // The threadsafe style starts the test binary again for the child instead of only forking, so
    // OpenSSL has not been initialized there by an earlier test.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string conf = ::testing::TempDir() + "unseen_broken_openssl.cnf";
    std::ofstream(conf) << "openssl_conf = openssl_init\nconfig_diagnostics = 1\n[openssl_init]\n"
                           "providers = provider_sect\n[provider_sect]\nnosuch = nosuch_sect\n[nosuch_sect]\nactivate = 1\n";
    EXPECT_EXIT(std::exit(RoundTripUnderConfiguration(conf)), ::testing::ExitedWithCode(0), "");
    std::remove(conf.c_str());
}

TEST(SaveCryptoTest, RandomBytesDiffer) {
    std::string a, b, error;
    ASSERT_TRUE(RandomBytes(16, a, error));
    ASSERT_TRUE(RandomBytes(16, b, error));
    EXPECT_EQ(a.size(), 16u);
    // Two equal 16-byte draws have a chance of 1 in 2^128, so this does not fail at random.
    EXPECT_NE(a, b);
}

TEST(SaveCryptoTest, Utf8Validation) {
    // The refused rows are a byte that never occurs in UTF-8, a cut two-byte sequence, an overlong
    // "/", the surrogate U+D800, U+110000 just past the last code point, and a stray continuation
    // byte.
    const std::vector<std::pair<std::string, bool>> cases = {
        {"plain", true},          {"Ñandú 猫 🐈", true},     {"\xff", false},
        {"\xc3", false},          {"\xc0\xaf", false},       {"\xed\xa0\x80", false},
        {"\xf4\x90\x80\x80", false}, {"ok\x80", false}};
    for (const auto& [text, valid] : cases) EXPECT_EQ(IsValidUtf8(text), valid) << test::Hex(text);
}

}  // namespace
}  // namespace unseen::save_crypto
