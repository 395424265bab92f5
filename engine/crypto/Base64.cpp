#include <openssl/evp.h>

#include <algorithm>

#include "engine/crypto/Crypto.h"

// Base64 through libcrypto's block coder. Its decoder is lenient (it skips
// some characters and keeps padding as zero bytes), so the text is checked and
// cleaned here first: only the standard alphabet, whitespace anywhere, and one
// or two '=' at the very end of a length that is a multiple of four.
namespace engine::crypto {
namespace {

bool isBase64Char(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

}  // namespace

std::string base64Encode(std::string_view bytes) {
    std::string out(4 * ((bytes.size() + 2) / 3), '\0');
    // EVP_EncodeBlock takes an int length; encode in slices so huge buffers work too.
    constexpr std::size_t kSlice = 3 * 1024 * 1024;
    std::size_t written = 0;
    for (std::size_t pos = 0; pos < bytes.size(); pos += kSlice) {
        const std::size_t n = std::min(kSlice, bytes.size() - pos);
        written += static_cast<std::size_t>(
            EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data() + written),
                            reinterpret_cast<const unsigned char*>(bytes.data() + pos), static_cast<int>(n)));
    }
    out.resize(written);
    return out;
}

std::optional<std::string> base64Decode(std::string_view text) {
    std::string clean;
    clean.reserve(text.size());
    std::size_t padding = 0;
    for (char c : text) {
        if (isSpace(c)) {
            continue;
        }
        if (c == '=') {
            ++padding;
        } else if (!isBase64Char(c) || padding > 0) {
            return std::nullopt;  // a foreign character, or data after the padding
        }
        clean.push_back(c);
    }
    if (clean.size() % 4 != 0 || padding > 2) {
        return std::nullopt;
    }
    if (clean.empty()) {
        return std::string();
    }
    std::string out(clean.size() / 4 * 3, '\0');
    constexpr std::size_t kSlice = 4 * 1024 * 1024;  // a multiple of four
    std::size_t written = 0;
    for (std::size_t pos = 0; pos < clean.size(); pos += kSlice) {
        const std::size_t n = std::min(kSlice, clean.size() - pos);
        const int got =
            EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data() + written),
                            reinterpret_cast<const unsigned char*>(clean.data() + pos), static_cast<int>(n));
        if (got < 0) {
            return std::nullopt;
        }
        written += static_cast<std::size_t>(got);
    }
    out.resize(written - padding);
    return out;
}

}  // namespace engine::crypto
