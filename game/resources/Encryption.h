#pragma once

#include <string>
#include <string_view>

// The cipher of the stored texts: AES-128-CBC with PKCS#7, the key's UTF-8
// bytes in 16 zero bytes, the IV equal to the key.
namespace arcroll::Encryption {

// Enciphers a whole buffer.
std::string Encrypt(std::string_view plainBytes, std::string_view key);
// Deciphers a whole buffer; throws std::runtime_error when it does not decrypt.
std::string Decrypt(std::string_view encryptedData, std::string_view key);

}  // namespace arcroll::Encryption
