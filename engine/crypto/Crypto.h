#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

// Digests, the resource cipher and Base64, on OpenSSL's libcrypto. Every
// function takes and returns bytes in std::string; texts are UTF-8.
namespace engine::crypto {

// MD5 of the bytes as 32 lower-case hexadecimal digits.
std::string md5Hex(std::string_view bytes);
// SHA-1 of the bytes, Base64-encoded (28 characters).
std::string sha1Base64(std::string_view bytes);

// SHA-1 computed piece by piece, for files streamed to disk.
class Sha1 {
public:
    Sha1();
    ~Sha1();
    Sha1(const Sha1&) = delete;
    Sha1& operator=(const Sha1&) = delete;
    // Adds `size` bytes to the digest.
    void update(const void* data, std::size_t size);
    // Ends the digest and returns it Base64-encoded; the object starts over afterwards.
    std::string finishBase64();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Standard Base64 with padding.
std::string base64Encode(std::string_view bytes);
// Decodes standard Base64 (whitespace ignored); nullopt when the text is not Base64.
std::optional<std::string> base64Decode(std::string_view text);

// AES-128-CBC with PKCS#7 padding. The key is the UTF-8 bytes of `keyText`
// copied into 16 zero bytes (longer keys are cut at 16); the IV equals the key.
std::string aesEncrypt(std::string_view plain, std::string_view keyText);
// The inverse of aesEncrypt; nullopt when the bytes do not decrypt (wrong key, bad length or padding).
std::optional<std::string> aesDecrypt(std::string_view cipher, std::string_view keyText);

}  // namespace engine::crypto
