#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <stdexcept>

#include "engine/crypto/Crypto.h"

// The resource cipher: AES-128-CBC with PKCS#7 padding, key and IV both the
// first 16 bytes of the key text padded with zeros. Decryption failures
// (length, padding) come back as nullopt so a damaged cache file never takes
// the game down.
namespace engine::crypto {
namespace {

constexpr std::size_t kBlock = 16;

struct CipherCtxDeleter {
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using CipherCtxPtr = std::unique_ptr<EVP_CIPHER_CTX, CipherCtxDeleter>;

std::array<unsigned char, kBlock> keyBytes(std::string_view keyText) {
    std::array<unsigned char, kBlock> key{};
    std::memcpy(key.data(), keyText.data(), std::min(keyText.size(), kBlock));
    return key;
}

// Runs the whole buffer through the cipher; false when libcrypto refuses it.
bool run(bool encrypt, std::string_view in, std::string_view keyText, std::string& out) {
    CipherCtxPtr ctx(EVP_CIPHER_CTX_new());
    if (!ctx) {
        throw std::runtime_error("libcrypto: cannot create a cipher context");
    }
    const auto key = keyBytes(keyText);
    if (EVP_CipherInit_ex(ctx.get(), EVP_aes_128_cbc(), nullptr, key.data(), key.data(), encrypt ? 1 : 0) !=
        1) {
        throw std::runtime_error("libcrypto: cannot start the cipher");
    }
    out.resize(in.size() + kBlock);
    auto* dst = reinterpret_cast<unsigned char*>(out.data());
    std::size_t written = 0;
    // EVP_CipherUpdate takes an int length, so big buffers go in slices.
    constexpr std::size_t kSlice = std::size_t{1} << 24;
    for (std::size_t pos = 0; pos < in.size(); pos += kSlice) {
        const std::size_t n = std::min(kSlice, in.size() - pos);
        int len = 0;
        if (EVP_CipherUpdate(ctx.get(), dst + written, &len,
                             reinterpret_cast<const unsigned char*>(in.data() + pos),
                             static_cast<int>(n)) != 1) {
            return false;
        }
        written += static_cast<std::size_t>(len);
    }
    int tail = 0;
    if (EVP_CipherFinal_ex(ctx.get(), dst + written, &tail) != 1) {
        return false;
    }
    out.resize(written + static_cast<std::size_t>(tail));
    return true;
}

}  // namespace

std::string aesEncrypt(std::string_view plain, std::string_view keyText) {
    std::string out;
    if (!run(true, plain, keyText, out)) {
        throw std::runtime_error("libcrypto: cannot encrypt");
    }
    return out;
}

std::optional<std::string> aesDecrypt(std::string_view cipher, std::string_view keyText) {
    if (cipher.empty() || cipher.size() % kBlock != 0) {
        return std::nullopt;
    }
    std::string out;
    if (!run(false, cipher, keyText, out)) {
        return std::nullopt;
    }
    return out;
}

}  // namespace engine::crypto
