// The save file's decoder. The first byte picks what the rest is: even, the file's bytes as they
// lie on disk (Base64, initialization vector, cipher); odd, the record's text, enciphered here with
// the game's key so the fuzzer reaches the record reader behind the cipher.
#include "fuzz/fuzz_support.h"
#include "game/progression/SaveSystem.h"
#include "game/progression/save_crypto.h"

using namespace unseen;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Prepare();
    if (size == 0) return 0;
    std::string_view body = fuzz::AsText(data + 1, size - 1);
    std::string file(body);
    if (data[0] & 1) {
        std::string cipher, error;
        const std::string iv(save_crypto::kAesBlockSize, '\x5a');
        if (!save_crypto::AesCbcEncrypt(save_crypto::Sha256(UNSEEN_SAVE_PASSPHRASE), iv, body, cipher, error)) return 0;
        file = save_crypto::Base64Encode(iv + cipher);
    }
    if (!fuzz::WriteFile(SaveSystem::filePath(), file)) return 0;
    if (auto record = SaveSystem::Load()) {
        std::string text, error;
        (void)record->ToJsonText(text, error);
    }
    return 0;
}
