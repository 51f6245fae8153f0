/*
 * Supplies the cipher, hash, random bytes, Base64 and UTF-8 check that the save file needs, with
 * strings used as plain byte containers. Encryption and decryption share RunCipher, and the
 * cipher, hash and random functions each run InitOpenSsl before their first OpenSSL call.
 * Functions that can fail build their result locally and assign out last, so a failed call leaves
 * it unchanged and explains itself in error.
 */
#include "game/progression/save_crypto.h"

#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cstdint>
#include <memory>

namespace unseen::save_crypto {

namespace {

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// OpenSSL set up once, before its first use, without the system's configuration file: the save
// needs only the built-in AES-256-CBC, SHA-256 and random generator, and parsing the file (and the
// providers it may name) costs resident memory and lets a broken system file stop the save.
void InitOpenSsl() {
    // A function-local static is initialized once, even with several threads, so calling this
    // before each operation costs little.
    static const bool ready = OPENSSL_init_crypto(OPENSSL_INIT_NO_LOAD_CONFIG, nullptr) == 1;
    (void)ready;
}

std::string OpenSslError(const char* what) {
    // Takes the oldest queued error and drops the rest, so that a later failure does not report a
    // stale one.
    unsigned long code = ERR_get_error();
    ERR_clear_error();
    if (code == 0) return what;
    char buffer[256];
    ERR_error_string_n(code, buffer, sizeof buffer);
    return std::string(what) + " (" + buffer + ")";
}

const unsigned char* Bytes(std::string_view s) { return reinterpret_cast<const unsigned char*>(s.data()); }

bool RunCipher(bool encrypt, std::string_view key, std::string_view iv, std::string_view input, std::string& out,
               std::string& error) {
    // OpenSSL gets bare pointers without lengths and would read past the end of a shorter key or
    // vector.
    if (key.size() != kAesKeySize || iv.size() != kAesBlockSize) {
        error = "the cipher needs a 32-byte key and a 16-byte initialization vector";
        return false;
    }
    InitOpenSsl();
    CipherContext ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    if (!ctx || EVP_CipherInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, Bytes(key), Bytes(iv), encrypt ? 1 : 0) != 1) {
        error = OpenSslError("cannot set up AES-256-CBC");
        return false;
    }
    // Padding adds 1 to 16 bytes, so one spare block is enough: 300 bytes grow to 304, and 304
    // grow to 320.
    std::string result(input.size() + kAesBlockSize, '\0');
    auto* dst = reinterpret_cast<unsigned char*>(result.data());
    int written = 0, last = 0;
    if (EVP_CipherUpdate(ctx.get(), dst, &written, Bytes(input), static_cast<int>(input.size())) != 1) {
        error = OpenSslError("AES-256-CBC failed");
        return false;
    }
    // Writes the last block behind what Update produced: for 300 bytes, 288 and then 16. When
    // deciphering, this is the step that checks the padding, so result is not handed out before it
    // passes.
    if (EVP_CipherFinal_ex(ctx.get(), dst + written, &last) != 1) {
        // Empties the error queue, since this message is fixed and the leftover entry would
        // otherwise turn up in a later OpenSslError.
        ERR_clear_error();
        error = encrypt ? "AES-256-CBC failed" : "bad padding: wrong pass phrase or damaged file";
        return false;
    }
    result.resize(static_cast<size_t>(written + last));
    out = std::move(result);
    return true;
}

int Base64Value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

bool IsSkippedSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

std::string Sha256(std::string_view bytes) {
    InitOpenSsl();
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_sha256(), nullptr);
    // These are 32 raw bytes, not hex text, which is the length RunCipher demands of its key.
    return std::string(reinterpret_cast<const char*>(digest), size);
}

bool RandomBytes(size_t count, std::string& out, std::string& error) {
    InitOpenSsl();
    std::string bytes(count, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), static_cast<int>(count)) != 1) {
        error = OpenSslError("no secure random bytes available");
        return false;
    }
    out = std::move(bytes);
    return true;
}

bool AesCbcEncrypt(std::string_view key, std::string_view iv, std::string_view plain, std::string& out, std::string& error) {
    return RunCipher(true, key, iv, plain, out, error);
}

bool AesCbcDecrypt(std::string_view key, std::string_view iv, std::string_view cipher, std::string& out, std::string& error) {
    // Zero is a multiple of 16, so empty input needs its own test. Real ciphertext is never empty,
    // as padding turns even an empty text into one block.
    if (cipher.empty() || cipher.size() % kAesBlockSize != 0) {
        error = "the ciphertext of " + std::to_string(cipher.size()) + " bytes is not a whole number of 16-byte blocks";
        return false;
    }
    return RunCipher(false, key, iv, cipher, out, error);
}

std::string Base64Encode(std::string_view bytes) {
    // EVP_EncodeBlock writes one unbroken line with padding, plus a terminating zero.
    std::string out((bytes.size() + 2) / 3 * 4 + 1, '\0');
    int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), Bytes(bytes), static_cast<int>(bytes.size()));
    // Drops the terminating zero, which n does not count: 320 bytes make 107 groups of three,
    // rounded up, so 428 of the 429 bytes stay.
    out.resize(static_cast<size_t>(n));
    return out;
}

// Gathers four characters into 24 bits and cuts these into up to three bytes. Spaces and line
// breaks are skipped wherever they stand, and empty text decodes to no bytes.
bool Base64Decode(std::string_view text, std::string& out, std::string& error) {
    std::string bytes;
    bytes.reserve(text.size() / 4 * 3);
    unsigned quad = 0;  // 6-bit groups gathered for the current 4-character unit
    int inQuad = 0, padding = 0;
    size_t symbols = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (IsSkippedSpace(c)) continue;
        ++symbols;
        if (c == '=') {
            // Only the last one or two characters of the last unit may be padding.
            if (inQuad < 2 || ++padding > 2) {
                error = "misplaced Base64 padding at offset " + std::to_string(i);
                return false;
            }
            // Padding counts as six zero bits, so the unit still fills up and the shifts below
            // stay the same.
            quad <<= 6;
            ++inQuad;
        } else {
            int v = Base64Value(c);
            // Also catches a character after padding within one unit, as in "TQ=A".
            if (v < 0 || padding > 0) {
                error = (v < 0 ? "invalid Base64 character at offset " : "Base64 text after the padding at offset ") +
                        std::to_string(i);
                return false;
            }
            quad = quad << 6 | static_cast<unsigned>(v);
            ++inQuad;
        }
        if (inQuad == 4) {
            // Each padding character drops one byte from the end: "TWE=" gathers 0x4D6100 and
            // gives the two bytes of "Ma", "TQ==" gives only "M".
            bytes += static_cast<char>(quad >> 16 & 0xFF);
            if (padding < 2) bytes += static_cast<char>(quad >> 8 & 0xFF);
            if (padding < 1) bytes += static_cast<char>(quad & 0xFF);
            quad = 0;
            inQuad = 0;
            // "TQ==" with a line feed after it is accepted; "TQ==TQ==" is refused at offset 4.
            if (padding > 0) {
                // Nothing may follow a padded unit.
                for (size_t j = i + 1; j < text.size(); ++j)
                    if (!IsSkippedSpace(text[j])) {
                        error = "Base64 text after the padding at offset " + std::to_string(j);
                        return false;
                    }
                break;
            }
        }
    }
    if (inQuad != 0) {
        error = "Base64 text of " + std::to_string(symbols) + " characters is not a whole number of 4-character units";
        return false;
    }
    out = std::move(bytes);
    return true;
}

bool IsValidUtf8(std::string_view text, size_t* badOffset) {
    size_t i = 0;
    while (i < text.size()) {
        auto c = static_cast<unsigned char>(text[i]);
        // The high bits of the lead byte give the length. A stray continuation byte, or one from
        // 0xF8 up, gives 0 and fails at once.
        size_t length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        bool ok = length > 0 && i + length <= text.size();
        uint32_t cp = length == 1 ? c : length == 2 ? (c & 0x1F) : length == 3 ? (c & 0x0F) : (c & 0x07);
        // The range test above has already made sure that text[i + k] exists. Each further byte
        // must begin with the bits 10 and adds six bits: 0xC3 0xA9 gives 0xE9.
        for (size_t k = 1; ok && k < length; ++k) {
            auto cc = static_cast<unsigned char>(text[i + k]);
            ok = (cc & 0xC0) == 0x80;
            cp = cp << 6 | (cc & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
        if (ok) {
            static constexpr uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
            // kMin is indexed by length and holds the smallest value that needs that many bytes:
            // 0xC0 0x80 decodes to 0, below 0x80, and is refused.
            ok = cp >= kMin[length] && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
        }
        if (!ok) {
            // Reports where the sequence starts, not the byte inside it that failed.
            if (badOffset) *badOffset = i;
            return false;
        }
        i += length;
    }
    return true;
}

}  // namespace unseen::save_crypto
