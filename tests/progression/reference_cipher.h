#pragma once
// An independent AES-256-CBC save-file codec for the tests, written straight on EVP, so the game's
// own code is checked against something it does not share.
#include <openssl/evp.h>

#include <string>
#include <string_view>

namespace unseen::test {

inline std::string Sha256Of(std::string_view text) {
    unsigned char digest[32];
    unsigned int size = 0;
    EVP_Digest(text.data(), text.size(), digest, &size, EVP_sha256(), nullptr);
    return std::string(reinterpret_cast<char*>(digest), size);
}

inline std::string Hex(std::string_view bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

inline std::string ToBase64(std::string_view bytes) {
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                            reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    out.resize(n);
    return out;
}

// Decodes unbroken, padded Base64; returns false on bad text.
inline bool FromBase64(std::string_view text, std::string& out) {
    if (text.size() % 4 != 0) return false;
    out.assign(text.size() / 4 * 3 + 1, '\0');
    int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                            reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    if (n < 0) return false;
    size_t pad = text.ends_with("==") ? 2 : text.ends_with("=") ? 1 : 0;
    out.resize(static_cast<size_t>(n) - pad);
    return true;
}

inline std::string AesCbc(bool encrypt, std::string_view passPhrase, std::string_view iv, std::string_view input,
                          bool* ok = nullptr) {
    std::string key = Sha256Of(passPhrase);
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    std::string out(input.size() + 32, '\0');
    int a = 0, b = 0;
    bool good = EVP_CipherInit_ex(ctx, EVP_aes_256_cbc(), nullptr, reinterpret_cast<const unsigned char*>(key.data()),
                                  reinterpret_cast<const unsigned char*>(iv.data()), encrypt) == 1 &&
                EVP_CipherUpdate(ctx, reinterpret_cast<unsigned char*>(out.data()), &a,
                                 reinterpret_cast<const unsigned char*>(input.data()), static_cast<int>(input.size())) == 1 &&
                EVP_CipherFinal_ex(ctx, reinterpret_cast<unsigned char*>(out.data()) + a, &b) == 1;
    EVP_CIPHER_CTX_free(ctx);
    if (ok) *ok = good;
    out.resize(good ? static_cast<size_t>(a + b) : 0);
    return out;
}

// A whole save file's text for `json`, as another program would write it.
inline std::string MakeSaveText(std::string_view json, std::string_view passPhrase = UNSEEN_SAVE_PASSPHRASE,
                                std::string_view iv = "0123456789abcdef") {
    return ToBase64(std::string(iv) + AesCbc(true, passPhrase, iv, json));
}

// The JSON inside a save file's text; empty when it does not decipher.
inline std::string OpenSaveText(std::string_view text, std::string_view passPhrase = UNSEEN_SAVE_PASSPHRASE) {
    std::string bytes;
    if (!FromBase64(text, bytes) || bytes.size() < 32) return {};
    bool ok = false;
    std::string plain = AesCbc(false, passPhrase, std::string_view(bytes).substr(0, 16), std::string_view(bytes).substr(16), &ok);
    return ok ? plain : std::string();
}

}  // namespace unseen::test
