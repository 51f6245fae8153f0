/*
 * Moves the progress record between memory and the save file. Save makes JSON text, enciphers it
 * and writes it; Load takes the same steps backwards. The steps are chained so that each runs only
 * if the one before it succeeded, and they share one error string, so the logged message comes
 * from the step that failed.
 */
#include "game/progression/SaveSystem.h"

#include <filesystem>

#include "engine/core/log.h"
#include "engine/platform/files.h"
#include "engine/platform/folders.h"
#include "game/progression/save_crypto.h"

namespace unseen {

std::string& SaveSystem::filePathSlot() {
    static std::string path;
    return path;
}

const std::string& SaveSystem::filePath() {
    std::string& path = filePathSlot();
    // An empty slot means the path is not worked out yet, which is what the test reset relies on.
    if (path.empty()) path = AppFolders::persistentDataPath() + "/playerData.dat";
    return path;
}

std::string_view SaveSystem::encryptionKey() { return UNSEEN_SAVE_PASSPHRASE; }

void SaveSystem::ResetFilePathForTests() { filePathSlot().clear(); }

bool SaveSystem::Save(const PlayerData& data) {
    const std::string& path = filePath();
    std::string json, cipherText, error;
    // The cipher text is complete in memory before the folder or the file is touched.
    bool saved = data.ToJsonText(json, error) && Encrypt(json, encryptionKey(), cipherText, error) &&
                 EnsureDirectory(std::filesystem::path(path).parent_path().string(), &error) &&
                 WriteFileAtomic(path, cipherText, &error);
    if (!saved) {
        Log::Error("Cannot save the player data to " + path + ": " + error);
        return false;
    }
    Log::Info("Datos guardados en : " + path);
    return true;
}

std::shared_ptr<PlayerData> SaveSystem::Load() {
    const std::string& path = filePath();
    if (!FileExists(path)) return nullptr;
    std::string text, json, error;
    auto record = std::make_shared<PlayerData>();
    bool loaded = ReadFileText(path, text, &error) && Decrypt(text, encryptionKey(), json, error);
    // Logged before parsing, so a text that then fails to parse can still be seen in the log.
    if (loaded) {
        // The record as read, cut to a few lines: a damaged or forged one may be megabytes.
        Log::Info("Los datos cargados son: " + ClippedText(json, kLoggedRecordBytes));
        loaded = PlayerData::FromJsonText(json, *record, error);
    }
    if (!loaded) {
        Log::Error("Error al cargar datos: " + path + ": " + error);
        return nullptr;
    }
    return record;
}

bool SaveSystem::Encrypt(std::string_view plainText, std::string_view key, std::string& cipherText, std::string& error) {
    std::string iv, cipher;
    // Each save draws a new initialization vector, so the same record gives a different file each
    // time. Hashing turns a pass phrase of any length into the 32-byte key.
    if (!save_crypto::RandomBytes(save_crypto::kAesBlockSize, iv, error) ||
        !save_crypto::AesCbcEncrypt(save_crypto::Sha256(key), iv, plainText, cipher, error))
        return false;
    // Decrypt needs the vector, so it travels in front. For 300 bytes of JSON the cipher gives
    // 304, the vector makes 320, and Base64 makes 428 characters.
    cipherText = save_crypto::Base64Encode(iv + cipher);
    return true;
}

bool SaveSystem::Decrypt(std::string_view cipherText, std::string_view key, std::string& plainText, std::string& error) {
    std::string bytes;
    if (!save_crypto::Base64Decode(cipherText, bytes, error)) return false;
    // Without this test the second substr below would throw on a shorter text. Exactly 16 bytes
    // pass here and are refused by AesCbcDecrypt as an empty ciphertext.
    if (bytes.size() < save_crypto::kAesBlockSize) {
        error = "the file holds " + std::to_string(bytes.size()) +
                " bytes, fewer than the 16-byte initialization vector";
        return false;
    }
    std::string_view all(bytes);
    std::string plain;
    if (!save_crypto::AesCbcDecrypt(save_crypto::Sha256(key), all.substr(0, save_crypto::kAesBlockSize),
                                    all.substr(save_crypto::kAesBlockSize), plain, error))
        return false;
    size_t bad = 0;
    // A wrong key can leave padding that looks right by chance; the garbage it gives is most
    // likely caught here.
    if (!save_crypto::IsValidUtf8(plain, &bad)) {
        error = "the deciphered text is not UTF-8 (byte " + std::to_string(bad) + ")";
        return false;
    }
    plainText = std::move(plain);
    return true;
}

}  // namespace unseen
