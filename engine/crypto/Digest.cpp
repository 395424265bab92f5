/*
 * Computes digests in one call or piece by piece. digest() starts a context, feeds it once and
 * finishes it, while Sha1 keeps its context alive between update() calls. Both end in finish(),
 * which returns raw bytes that the public functions turn into text.
 */
#include <openssl/evp.h>

#include <array>
#include <stdexcept>

#include "engine/crypto/Crypto.h"

// MD5 and SHA-1 through the EVP digest interface. A digest can only fail when
// libcrypto itself is broken (no memory, no provider), so that is an exception.
namespace engine::crypto {
namespace {

struct MdCtxDeleter {
    void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};
using MdCtxPtr = std::unique_ptr<EVP_MD_CTX, MdCtxDeleter>;

MdCtxPtr newDigest(const EVP_MD* md) {
    MdCtxPtr ctx(EVP_MD_CTX_new());
    if (!ctx || EVP_DigestInit_ex(ctx.get(), md, nullptr) != 1) {
        throw std::runtime_error("libcrypto: cannot start a digest");
    }
    return ctx;
}

// The size is passed on because raw digests may contain zero bytes: MD5 gives 16 bytes and SHA-1
// gives 20.
std::string finish(EVP_MD_CTX* ctx) {
    std::array<unsigned char, EVP_MAX_MD_SIZE> out{};
    unsigned int size = 0;
    if (EVP_DigestFinal_ex(ctx, out.data(), &size) != 1) {
        throw std::runtime_error("libcrypto: cannot finish a digest");
    }
    return std::string(reinterpret_cast<const char*>(out.data()), size);
}

std::string digest(const EVP_MD* md, std::string_view bytes) {
    MdCtxPtr ctx = newDigest(md);
    if (EVP_DigestUpdate(ctx.get(), bytes.data(), bytes.size()) != 1) {
        throw std::runtime_error("libcrypto: cannot update a digest");
    }
    return finish(ctx.get());
}

}  // namespace

std::string md5Hex(std::string_view bytes) {
    static constexpr char kHex[] = "0123456789abcdef";
    const std::string raw = digest(EVP_md5(), bytes);
    std::string hex;
    hex.reserve(raw.size() * 2);
    // The unsigned type keeps the shift from giving a negative index; byte 0xaf becomes "af".
    for (unsigned char c : raw) {
        hex.push_back(kHex[c >> 4]);
        hex.push_back(kHex[c & 0x0f]);
    }
    return hex;
}

std::string sha1Base64(std::string_view bytes) {
    return base64Encode(digest(EVP_sha1(), bytes));
}

struct Sha1::Impl {
    MdCtxPtr ctx = newDigest(EVP_sha1());
};

Sha1::Sha1() : impl_(std::make_unique<Impl>()) {}

// Defined here because unique_ptr needs the complete Impl to delete it.
Sha1::~Sha1() = default;

void Sha1::update(const void* data, std::size_t size) {
    // An empty piece changes nothing, and data may then be null.
    if (size == 0) {
        return;
    }
    if (EVP_DigestUpdate(impl_->ctx.get(), data, size) != 1) {
        throw std::runtime_error("libcrypto: cannot update a digest");
    }
}

std::string Sha1::finishBase64() {
    std::string raw = finish(impl_->ctx.get());
    // Starts a new digest in the same context, after the old result was taken, so the next
    // update() belongs to a new message.
    if (EVP_DigestInit_ex(impl_->ctx.get(), EVP_sha1(), nullptr) != 1) {
        throw std::runtime_error("libcrypto: cannot restart a digest");
    }
    return base64Encode(raw);
}

}  // namespace engine::crypto
