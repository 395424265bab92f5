/*
 * Wraps the engine's AES calls for whole buffers; a decryption that yields no result becomes a
 * std::runtime_error, so callers of Decrypt must be ready to catch it.
 */
#include "game/resources/Encryption.h"

#include <stdexcept>

#include "engine/crypto/Crypto.h"

namespace arcroll::Encryption {

std::string Encrypt(std::string_view plainBytes, std::string_view key) {
    return engine::crypto::aesEncrypt(plainBytes, key);
}

std::string Decrypt(std::string_view encryptedData, std::string_view key) {
    auto plain = engine::crypto::aesDecrypt(encryptedData, key);
    if (!plain) {
        throw std::runtime_error("Padding is invalid and cannot be removed.");
    }
    return *plain;
}

}  // namespace arcroll::Encryption
