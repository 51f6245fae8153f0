#pragma once
// The save file's building blocks on OpenSSL's libcrypto: SHA-256, secure random bytes,
// AES-256-CBC with PKCS #7 padding and standard Base64. Byte strings travel as std::string.
#include <string>
#include <string_view>

namespace unseen::save_crypto {

inline constexpr size_t kAesBlockSize = 16;
inline constexpr size_t kAesKeySize = 32;

// 32 bytes.
std::string Sha256(std::string_view bytes);
bool RandomBytes(size_t count, std::string& out, std::string& error);

// `key` is 32 bytes, `iv` 16 bytes.
bool AesCbcEncrypt(std::string_view key, std::string_view iv, std::string_view plain, std::string& out, std::string& error);
// Fails on a ciphertext that is empty or not a whole number of blocks, and on bad padding.
bool AesCbcDecrypt(std::string_view key, std::string_view iv, std::string_view cipher, std::string& out, std::string& error);

// RFC 4648 standard alphabet with "=" padding, one line.
std::string Base64Encode(std::string_view bytes);
// Strict about the alphabet, the length and the padding; spaces and line breaks are skipped, as
// text tools wrap long Base64 lines.
bool Base64Decode(std::string_view text, std::string& out, std::string& error);

bool IsValidUtf8(std::string_view text, size_t* badOffset = nullptr);

}  // namespace unseen::save_crypto
