#pragma once
// Writes and reads the enciphered save file "<persistent data folder>/playerData.dat": one line of
// Base64 text holding a 16-byte initialization vector and the AES-256-CBC ciphertext of the
// record's indented JSON. Class-level only: there is one save file per process.
#include <memory>
#include <string>
#include <string_view>

#include "game/progression/PlayerData.h"

namespace unseen {

class SaveSystem {
public:
    SaveSystem() = delete;

    // Fixed at first use from the persistent data folder.
    static const std::string& filePath();

    // Writes `data` over the save file (through a flushed temporary file and a rename, so an
    // interrupted save leaves the previous file whole). Logs "Datos guardados en : <path>" on
    // success. A failure is logged at error level and returned as false; the caller stops there.
    [[nodiscard]] static bool Save(const PlayerData& data);
    // The record as read is logged ("Los datos cargados son: ...") up to this many bytes.
    static constexpr size_t kLoggedRecordBytes = 2048;
    // The record in the save file; none when there is no file (nothing logged) or when reading,
    // deciphering or parsing fails ("Error al cargar datos: ..." logged, the file left untouched).
    static std::shared_ptr<PlayerData> Load();
    // A record slot nothing assigns: always none.
    static std::shared_ptr<PlayerData> GetLoadedData() { return currentData; }

    // Tests only: the next use takes filePath from the persistent data folder again.
    static void ResetFilePathForTests();

private:
    static bool Encrypt(std::string_view plainText, std::string_view key, std::string& cipherText, std::string& error);
    static bool Decrypt(std::string_view cipherText, std::string_view key, std::string& plainText, std::string& error);

    static std::string& filePathSlot();
    // The pass phrase the cipher key is derived from: a build setting, never logged.
    static std::string_view encryptionKey();
    inline static std::shared_ptr<PlayerData> currentData;
};

}  // namespace unseen
